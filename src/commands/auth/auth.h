#pragma once

#include <optional>
#include <string>

#include "config/config.h"
#include "error/result.h"

// The three steps of the `auth` command; auth::handle (commands/handlers.h) picks one.
namespace auth {

// Signs in with the given e-mail and password, asking on the terminal for what is missing,
// and keeps the token, its expiry and the e-mail in the configuration.
Status login(const std::optional<std::string>& email, const std::optional<std::string>& password,
             Config& config);

// Shows the signed-in user as the service knows them.
Status whoami(const Config& config);

// Signs out at the service (whatever it answers) and forgets the token locally.
Status logout(Config& config);

}  // namespace auth
