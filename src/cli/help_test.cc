/*
 * Checks the help, usage, version and wrapping functions, mostly against the real grammar from
 * Cli::build_command. Whole texts are compared character by character, so a change to a command's
 * wording, to the order of options or to the column layout shows up here and needs the expected
 * text changed with it. Tests that pick out a command through sub keep the root in a local
 * variable, because the reference leads into that tree.
 */
#include "cli/help.h"

#include <gtest/gtest.h>

#include "cli/commands.h"

namespace cli {
namespace {

// The result refers into `command`, which must outlive it. Chained calls walk down a path, one
// name at a time.
const Command& sub(const Command& command, const std::string& name) {
  const Command* found = command.find_subcommand(name);
  EXPECT_NE(found, nullptr) << name;
  return *found;
}

// The "help" row comes last although it is not part of the tree. The longest names have 8 letters,
// so the descriptions start at column 2 + 8 + 2 = 12.
TEST(HelpTest, RootHelpListsCommandsThenOptions) {
  EXPECT_EQ(render_help(Cli::build_command(), "brivolt"),
            "Official CLI client for Brivolt - Enterprise Code Generator\n"
            "\n"
            "Usage: brivolt [OPTIONS] <COMMAND>\n"
            "\n"
            "Commands:\n"
            "  auth      Authentication commands\n"
            "  project   Project management\n"
            "  database  Database/schema management\n"
            "  template  Template management\n"
            "  generate  Code generation\n"
            "  config    Configuration management\n"
            "  ftp-test  Test FTP/SSH connection for a project\n"
            "  help      Print this message or the help of the given subcommand(s)\n"
            "\n"
            "Options:\n"
            "      --api-url <API_URL>  API base URL (overrides config)\n"
            "  -v, --verbose            Verbose output\n"
            "  -h, --help               Print help\n"
            "  -V, --version            Print version\n");
}

// A command without subcommands has no Commands section, and one without positionals has no
// Arguments section.
TEST(HelpTest, SubcommandHelpHasArgumentsAndOwnOptionsFirst) {
  const Command root = Cli::build_command();
  EXPECT_EQ(render_help(sub(sub(root, "project"), "show"), "brivolt project show"),
            "Show project details\n"
            "\n"
            "Usage: brivolt project show [OPTIONS] <ID>\n"
            "\n"
            "Arguments:\n"
            "  <ID>  Project ID\n"
            "\n"
            "Options:\n"
            "      --api-url <API_URL>  API base URL (overrides config)\n"
            "  -v, --verbose            Verbose output\n"
            "  -h, --help               Print help\n"
            "  -V, --version            Print version\n");
  // The made-up "dv" shows that the usage repeats the path it is given instead of the command's
  // name. Only --schema-id is spelled out there, because both version options are optional.
  EXPECT_EQ(render_help(sub(sub(root, "database"), "delete-version"), "brivolt database dv"),
            "Delete schema version (permanently!)\n"
            "\n"
            "Usage: brivolt database dv [OPTIONS] --schema-id <SCHEMA_ID>\n"
            "\n"
            "Options:\n"
            "  -s, --schema-id <SCHEMA_ID>    Schema ID\n"
            "      --version-id <VERSION_ID>  Version ID (use either this OR version-no)\n"
            "      --version-no <VERSION_NO>  Version number (use either this OR version-id)\n"
            "      --api-url <API_URL>        API base URL (overrides config)\n"
            "  -v, --verbose                  Verbose output\n"
            "  -h, --help                     Print help\n"
            "  -V, --version                  Print version\n");
}

TEST(HelpTest, UsageLinesShowRequiredArgumentsAndSubcommands) {
  const Command root = Cli::build_command();
  EXPECT_EQ(usage_line(sub(root, "project"), "brivolt project"),
            "brivolt project [OPTIONS] <COMMAND>");
  EXPECT_EQ(usage_line(sub(root, "generate"), "b generate"),
            "b generate [OPTIONS] --project-id <PROJECT_ID> --template-id <TEMPLATE_ID>");
  EXPECT_EQ(usage_line(sub(sub(root, "config"), "set-url"), "b config set-url"),
            "b config set-url [OPTIONS] <URL>");
  // The help subcommand takes no options, so "[OPTIONS]" is absent.
  EXPECT_EQ(usage_line(help_subcommand(), "brivolt help"), "brivolt help [COMMAND]...");
}

TEST(HelpTest, DefaultIsShownAndLongHelpWrapsInItsColumn) {
  const Command root = Cli::build_command();
  std::string generate = render_help(sub(root, "generate"), "brivolt generate");
  EXPECT_NE(generate.find("  -o, --output <OUTPUT>            Output directory [default: .]\n"),
            std::string::npos)
      << generate;
  std::string import = render_help(sub(sub(root, "database"), "import"), "brivolt database import");
  // The widest entry has 37 characters, so help starts at column 41 and has 59 left. The text up
  // to "new" takes 58; adding " version" would make 66, so it moves to the next line.
  EXPECT_NE(import.find("      --schema-version <SCHEMA_VERSION>  Import into specific schema "
                        "version (optional, creates new\n"
                        "                                         version if not specified)\n"),
            std::string::npos)
      << import;
  // Measures each line without its line break. The help ends with a line break, so the last line
  // is checked too.
  for (std::size_t start = 0, end; (end = import.find('\n', start)) != std::string::npos;
       start = end + 1)
    EXPECT_LE(end - start, 100u) << import.substr(start, end - start);
}

TEST(HelpTest, WrapBreaksBetweenWordsAndKeepsLongWordsWhole) {
  // "aa bb" fills the width of 5 exactly, which must not cause a break; the indent goes only
  // before the continuation line.
  EXPECT_EQ(wrap("aa bb cc", 5, 2), "aa bb\n  cc");
  EXPECT_EQ(wrap("aa bb cc", 100, 2), "aa bb cc");
  // A word wider than the line gets no empty line before it, and the word after it starts a new
  // one.
  EXPECT_EQ(wrap("abcdefgh ij", 4, 0), "abcdefgh\nij");
  EXPECT_EQ(wrap("", 10, 4), "");
}

// The number must follow BRIVOLT_VERSION. The second check shows that a nested command carries the
// root's version.
TEST(HelpTest, VersionNamesTheCommandPath) {
  const Command root = Cli::build_command();
  EXPECT_EQ(version_text(root, "brivolt"), "brivolt 1.0.0\n");
  EXPECT_EQ(version_text(sub(sub(root, "project"), "list"), "brivolt-project-list"),
            "brivolt-project-list 1.0.0\n");
}

}  // namespace
}  // namespace cli
