#pragma once

#include <cstdint>

#include "config/config.h"
#include "error/result.h"

// The four steps of the `template` command; template_::handle (commands/handlers.h) picks
// one. Each makes exactly one request, with a spinner while it runs.
namespace template_ {

// The templates the service offers to the signed-in user, as a table.
Status list(const Config& config);

// One template with its detail lines and its files.
Status show(std::uint64_t id, const Config& config);

// Attaches the template to the project, or detaches it. A refusal that the service reports
// with `success` false is printed and counts as handled.
Status link(std::uint64_t template_id, std::uint64_t project_id, const Config& config);
Status unlink(std::uint64_t template_id, std::uint64_t project_id, const Config& config);

}  // namespace template_
