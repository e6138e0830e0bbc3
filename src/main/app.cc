/*
 * Runs one command from start to exit code. The command line is parsed first, then the stored
 * configuration is loaded and adjusted, and the command goes to its handler together with that one
 * Config. An error comes back as a Status, is printed here once and turns into exit code 1.
 */
#include "main/app.h"

#include <type_traits>

#include "cli/commands.h"
#include "commands/handlers.h"
#include "config/config.h"
#include "ui/output.h"
#include "ui/style.h"

namespace {

// Joins several lambdas into one object, and std::visit picks the call operator by the command's
// type. A command type that no lambda accepts fails to compile.
template <class... Fs>
struct Overload : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overload(Fs...) -> Overload<Fs...>;

Status dispatch(const Commands::Value& command, Config& config) {
  return std::visit(
      Overload{
          [&](const Commands::Auth& c) { return auth::handle(c.command, config); },
          [&](const Commands::Project& c) { return project::handle(c.command, config); },
          [&](const Commands::Database& c) { return database::handle(c.command, config); },
          [&](const Commands::Template& c) { return template_::handle(c.command, config); },
          [&](const Commands::Generate& c) { return generate::handle(c, config); },
          [&](const Commands::Config& c) { return config::handle(c.command, config); },
          [&](const Commands::FtpTest& c) { return ftp::test_connection(c, config); },
      },
      command);
}

// The report of the error that ended the command, written in one piece.
void report(const CliError& error) {
  ui::Style red_bold;
  red_bold.bold = true;
  red_bold.color = ui::Color::Red;
  ui::write_err("\n" + ui::paint("Error:", red_bold) + " " + error.message() + "\n");
}

}  // namespace

int async_main(int argc, char** argv) {
  Cli cli = Cli::parse(argc, argv);
  Config config = config::load_config();
  // Must follow load_config, so that the address from the command line wins over the stored one.
  // Only the Config in memory changes here.
  if (cli.api_url) config.api_url = *cli.api_url;
  Status status = dispatch(cli.command, config);
  if (!status.ok()) {
    report(status.error());
    return 1;
  }
  return 0;
}
