#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/config.h"
#include "error/result.h"

// The four steps of the `project` command; project::handle (commands/handlers.h) picks one.
namespace project {

// The projects the signed-in user can see, as a table.
Status list(const Config& config);

// One project in detail: owner, flags, counts, schemas and templates.
Status show(std::uint64_t id, const Config& config);

// Creates a project, asking on the terminal for the name and description not given. A name
// given here that breaks the rule is reported and nothing more happens.
Status create(const std::optional<std::string>& name, const std::optional<std::string>& description,
              const Config& config);

// Deletes a project for good after the user has confirmed it.
Status delete_(std::uint64_t id, const Config& config);

}  // namespace project
