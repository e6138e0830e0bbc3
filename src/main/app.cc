#include "main/app.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <variant>
#include <vector>

#include "cli/cli.h"
#include "cli/commands.h"
#include "commands/handlers.h"
#include "config/config.h"
#include "platform/os_error.h"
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
  std::string head = "\n" + ui::paint("Error:", red_bold) + " ";
  head += error.prefix();
  ui::write_err_pieces({head, error.detail(), "\n"});
}

// What a shell reports for a program ended by a closed pipe, so that `set -o pipefail`
// scripts see the same whether or not SIGPIPE is ignored.
constexpr int kClosedPipeStatus = 128 + SIGPIPE;

// Standard output that failed ends a run that would otherwise succeed: quietly for a reader
// that has gone away, with a report for anything else (a full disk, a device error).
int status_after_output(int status) {
  int error = ui::stdout_failure();
  if (status != 0 || error == 0) return status;
  if (error == EPIPE) return kClosedPipeStatus;
  report(CliError::Other("Failed to write to standard output: " + os_error_text(error)));
  return 1;
}

// The command's own error is told first: it is what went wrong, the output may only have
// followed. Everything the command did before stays as it is.
int finish(const Status& status) {
  if (status.ok()) return status_after_output(0);
  report(status.error());
  return 1;
}

// Help, version or a rejected command line, printed as the parser decided.
int show_parser_exit(const cli::Exit& exit) {
  if (exit.to_stderr)
    ui::write_err(exit.text);
  else
    ui::write_out(exit.text);
  return status_after_output(exit.status);
}

}  // namespace

int async_main(int argc, char** argv) {
  std::variant<Cli, cli::Exit> parsed =
      cli::parse_command_line(std::vector<std::string>(argv, argv + argc));
  if (const cli::Exit* exit = std::get_if<cli::Exit>(&parsed)) return show_parser_exit(*exit);
  Cli& cli = std::get<Cli>(parsed);
  Config config = config::load_config();
  if (cli.api_url) config.api_url = *cli.api_url;
  return finish(dispatch(cli.command, config));
}
