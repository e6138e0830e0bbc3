/*
 * Declares the functions that carry out the parsed commands. Most share the name `handle` and are
 * told apart by namespace and command type.
 */
#pragma once

#include <string>

#include "cli/commands.h"
#include "config/config.h"
#include "error/result.h"

// The command handlers, one per command; each returns success or the CliError that ends it.
namespace auth {
// The one handler given a Config it can change; the others take it const.
Status handle(const AuthCommands::Value& command, Config& config);
}
namespace project {
Status handle(const ProjectCommands::Value& command, const Config& config);
}
namespace database {
Status handle(const DatabaseCommands::Value& command, const Config& config);
}
namespace template_ {
// `template` is a C++ keyword, hence the underscore.
Status handle(const TemplateCommands::Value& command, const Config& config);
}
namespace generate {
Status handle(const Commands::Generate& command, const Config& config);
}
namespace ftp {
Status test_connection(const Commands::FtpTest& command, const Config& config);
}
namespace config {
Status handle(const ConfigCommands::Value& command, const Config& config);
}
