#pragma once

#include <cstdint>
#include <string>

#include "api/models/models.h"
#include "commands/ftp/deployment.h"
#include "error/result.h"
#include "platform/ftp/client.h"

namespace ftp {

// Connects, reads the greeting, logs in and selects the image type. Each failure is
// CliError::Ftp with the text of its step.
Result<ftpc::Client> connect_ftp(const Login& login);

}  // namespace ftp
