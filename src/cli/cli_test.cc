/*
 * Tests the path from words to `Cli` or `Exit`, and the agreement between the grammar and the
 * structs behind it. Tables of cases go through `run`, which adds the program name and calls
 * `parse_command_line`; they cover accepted lines, help and version output, and rejections. Two
 * walks over the grammar from `Cli::build_command` then check that its commands and arguments
 * reach a struct, one through the parser and one by calling `take_over` directly. A new command or
 * argument is thus picked up by the walks, while the tables and the counts need editing by hand.
 */
#include "cli/cli.h"

#include <gtest/gtest.h>

#include "cli/help.h"
#include "cli/take_over.h"

namespace cli {
namespace {

using Words = std::vector<std::string>;

// Takes the words by value, so the insertion leaves the caller's case unchanged for later
// messages.
std::variant<Cli, Exit> run(Words args) {
  args.insert(args.begin(), "brivolt");
  return parse_command_line(args);
}

// Gives status and text in one string, for exact comparisons and for failure messages. A
// successful parse yields just "parsed".
std::string describe(const std::variant<Cli, Exit>& result) {
  if (const Exit* exit = std::get_if<Exit>(&result))
    return "exit " + std::to_string(exit->status) + ": " + exit->text;
  return "parsed";
}

// Follows the names down from `root`; an empty path gives `root` itself. The path must name
// existing subcommands, and `root` must stay alive while the result is used.
const Command& at(const Command& root, const Words& path) {
  const Command* command = &root;
  for (const std::string& name : path) command = command->find_subcommand(name);
  return *command;
}

// Puts a space before each word, so the result starts with one unless the list is empty. It serves
// messages only and quotes nothing: an empty word shows as a bare space.
std::string joined(const Words& words) {
  std::string out;
  for (const std::string& word : words) out += " " + word;
  return out;
}

struct ParseCase {
  Words args;
  Commands::Value command;
  // The defaults let a row leave out the global options; a row that expects `verbose` has to write
  // `std::nullopt` here first.
  std::optional<std::string> api_url = std::nullopt;
  bool verbose = false;
};

using A = AuthCommands;
using P = ProjectCommands;
using D = DatabaseCommands;
using T = TemplateCommands;
using C = ConfigCommands;

// Compares the whole `Cli`, so a row also proves that the options it does not mention stayed at
// their defaults. Global options may stand before, between or after the subcommands. When
// `--api-url` is given at two levels the inner one wins (A, then B, gives B), and `-v` may be
// repeated across levels.
TEST(CliTest, CommandLinesGiveTheirValues) {
  // Some rows rest on fine points of the syntax. `-p=6` drops the equals sign, while `--email=a=b`
  // splits at the first one and keeps "a=b". `-up1` is the flag `-u` followed by `-p` with value
  // 1. After `--`, "-x" is a plain value. `--output=` gives an empty string, not the default ".".
  // `--version-no=0` is a present zero, different from no value. The large numbers are the highest
  // that 64 and 32 bits can hold.
  const ParseCase cases[] = {
      {{"project", "list"}, Commands::Project{P::List{}}},
      {{"project", "list", "--api-url", "X"}, Commands::Project{P::List{}}, "X"},
      {{"--api-url", "X", "project", "list"}, Commands::Project{P::List{}}, "X"},
      {{"project", "--api-url=X", "list"}, Commands::Project{P::List{}}, "X"},
      {{"--api-url", "A", "project", "list", "--api-url", "B"}, Commands::Project{P::List{}}, "B"},
      {{"-v", "auth", "whoami"}, Commands::Auth{A::Whoami{}}, std::nullopt, true},
      {{"auth", "logout", "--verbose"}, Commands::Auth{A::Logout{}}, std::nullopt, true},
      {{"-v", "project", "-v", "list", "-v"}, Commands::Project{P::List{}}, std::nullopt, true},
      {{"auth", "login"}, Commands::Auth{A::Login{}}},
      {{"auth", "login", "-e", "a@b.c", "-pS3cret"}, Commands::Auth{A::Login{"a@b.c", "S3cret"}}},
      {{"auth", "login", "--email=a=b", "--password", " sp "},
       Commands::Auth{A::Login{"a=b", " sp "}}},
      {{"project", "show", "+5"}, Commands::Project{P::Show{5}}},
      {{"project", "show", "18446744073709551615"},
       Commands::Project{P::Show{18446744073709551615ull}}},
      {{"project", "show", "--", "7"}, Commands::Project{P::Show{7}}},
      {{"project", "create", "--name", ""}, Commands::Project{P::Create{"", std::nullopt}}},
      {{"project", "create", "-d", "Dé"}, Commands::Project{P::Create{std::nullopt, "Dé"}}},
      {{"project", "delete", "3"}, Commands::Project{P::Delete{3}}},
      {{"database", "list", "-p5"}, Commands::Database{D::List{5}}},
      {{"database", "list", "-p=6"}, Commands::Database{D::List{6}}},
      {{"database", "create", "-p", "1", "-n", "s", "-d", "d"},
       Commands::Database{D::Create{1, "s", "d"}}},
      {{"database", "import", "-s", "1", "-f", "a.sql", "--schema-version", "4294967295"},
       Commands::Database{D::Import{1, "a.sql", 4294967295u}}},
      {{"database", "import", "--file", "-", "-s", "2"},
       Commands::Database{D::Import{2, "-", std::nullopt}}},
      {{"database", "structure", "3"}, Commands::Database{D::Structure{3}}},
      {{"database", "versions", "-s", "4"}, Commands::Database{D::Versions{4}}},
      {{"database", "delete", "5"}, Commands::Database{D::Delete{5}}},
      {{"database", "delete-version", "-s", "1"},
       Commands::Database{D::DeleteVersion{1, std::nullopt, std::nullopt}}},
      {{"database", "delete-version", "-s", "1", "--version-no=0"},
       Commands::Database{D::DeleteVersion{1, std::nullopt, 0u}}},
      {{"database", "delete-version", "--version-id", "9", "-s", "1"},
       Commands::Database{D::DeleteVersion{1, 9u, std::nullopt}}},
      {{"template", "list"}, Commands::Template{T::List{}}},
      {{"template", "show", "8"}, Commands::Template{T::Show{8}}},
      {{"template", "link", "-t", "1", "-p", "2"}, Commands::Template{T::Link{1, 2}}},
      {{"template", "unlink", "--project-id", "2", "--template-id", "1"},
       Commands::Template{T::Unlink{1, 2}}},
      {{"generate", "-p", "1", "-t", "2"}, Commands::Generate{1, 2, ".", false}},
      {{"generate", "-up1", "-t", "2", "-o", "out"}, Commands::Generate{1, 2, "out", true}},
      {{"generate", "-p", "1", "-t", "2", "--output="}, Commands::Generate{1, 2, "", false}},
      {{"config", "show"}, Commands::Config{C::Show{}}},
      {{"config", "url"}, Commands::Config{C::Url{}}},
      {{"config", "path"}, Commands::Config{C::Path{}}},
      {{"config", "set-url", "not a url"}, Commands::Config{C::SetUrl{"not a url"}}},
      {{"config", "set-url", "--", "-x"}, Commands::Config{C::SetUrl{"-x"}}},
      {{"config", "reset"}, Commands::Config{C::Reset{}}},
      {{"ftp-test", "--project-id", "9"}, Commands::FtpTest{9}},
  };
  for (const ParseCase& c : cases) {
    std::variant<Cli, Exit> result = run(c.args);
    const Cli* cli = std::get_if<Cli>(&result);
    // ASSERT stops the test on a rejected line, because the pointer is dereferenced next.
    ASSERT_NE(cli, nullptr) << joined(c.args) << " -> " << describe(result);
    EXPECT_TRUE(*cli == (Cli{c.command, c.api_url, c.verbose})) << joined(c.args);
  }
}

// Every subcommand the grammar declares reaches its own struct, given its required values.
TEST(CliTest, EveryCommandOfTheGrammarIsTakenOver) {
  const Command root = Cli::build_command();
  std::size_t leaves = 0;
  // Stack of commands still to visit, with the words that lead to them. The pointers refer into
  // `root`, which therefore must not change during the walk.
  std::vector<std::pair<const Command*, Words>> todo = {{&root, {}}};
  while (!todo.empty()) {
    // `auto` copies the entry, so it survives the `pop_back` and the later `emplace_back`, either
    // of which would invalidate a reference.
    auto [command, path] = todo.back();
    todo.pop_back();
    for (const Command& sub : command->subcommands) {
      Words longer = path;
      longer.push_back(sub.name);
      todo.emplace_back(&sub, longer);
    }
    // Groups cannot run by themselves and are not counted. The comparison with `root` keeps a
    // grammar without subcommands from counting as one leaf.
    if (!command->subcommands.empty() || command == &root) continue;
    ++leaves;
    Words args = path;
    // Adds just what is required: `database list` becomes `database list --project-id 1`. The
    // value "1" is valid both as text and as a number. Leaving out the optional arguments also
    // avoids those that exclude each other, such as `--version-id` and `--version-no`.
    for (const Arg& arg : command->args) {
      if (!arg.required) continue;
      if (!arg.positional()) args.push_back("--" + arg.long_name);
      args.push_back("1");
    }
    EXPECT_TRUE(std::holds_alternative<Cli>(run(args))) << joined(args);
  }
  // 3 auth, 4 project, 7 database, 4 template and 5 config commands, plus `generate` and
  // `ftp-test`. The number guards against a walk that visits too little, and must be raised with
  // each new command.
  EXPECT_EQ(leaves, 25u);
}

struct ExitCase {
  Words args;
  int status;
  bool to_stderr;
  // Empty means that the text is not compared.
  std::string text;
};

// Help that was asked for goes to stdout with status 0; the same help shown because a subcommand
// is missing goes to stderr with status 2. In `-v project` nothing follows `project`, so its help
// is shown, whereas `project -v` gets the error report tested further below.
TEST(CliTest, HelpAndVersionRouting) {
  const Command root = Cli::build_command();
  const std::string root_help = render_help(root, "brivolt");
  const std::string project_help = render_help(at(root, {"project"}), "brivolt project");
  const std::string database_help = render_help(at(root, {"database"}), "brivolt database");
  const std::string show_help = render_help(at(root, {"project", "show"}), "brivolt project show");
  // Words are handled from left to right: in `project show -vh x` the help request ends parsing
  // before "x" is tried as an id. A version line names the command at which the option stood, its
  // path joined by hyphens, so `-V project` reports plain "brivolt".
  const ExitCase cases[] = {
      {{}, 2, true, root_help},
      {{"project"}, 2, true, project_help},
      {{"-v", "project"}, 2, true, project_help},
      {{"--help"}, 0, false, root_help},
      {{"-h"}, 0, false, root_help},
      {{"help"}, 0, false, root_help},
      {{"help", "database"}, 0, false, database_help},
      {{"database", "--help"}, 0, false, database_help},
      {{"project", "help", "show"}, 0, false, show_help},
      {{"help", "project", "show"}, 0, false, show_help},
      {{"project", "show", "--help"}, 0, false, show_help},
      {{"project", "show", "x", "-vh"}, 2, true, ""},  // the bad id comes first
      {{"project", "show", "-vh", "x"}, 0, false, show_help},
      {{"--version"}, 0, false, "brivolt 1.0.0\n"},
      {{"-V", "project"}, 0, false, "brivolt 1.0.0\n"},
      {{"project", "list", "--version"}, 0, false, "brivolt-project-list 1.0.0\n"},
      {{"database", "-V"}, 0, false, "brivolt-database 1.0.0\n"},
      {{"database", "delete-version", "-V"}, 0, false, "brivolt-database-delete-version 1.0.0\n"},
      {{"ftp-test", "-V"}, 0, false, "brivolt-ftp-test 1.0.0\n"},
  };
  for (const ExitCase& c : cases) {
    std::variant<Cli, Exit> result = run(c.args);
    const Exit* exit = std::get_if<Exit>(&result);
    ASSERT_NE(exit, nullptr) << joined(c.args);
    EXPECT_EQ(exit->status, c.status) << joined(c.args);
    EXPECT_EQ(exit->to_stderr, c.to_stderr) << joined(c.args);
    if (!c.text.empty()) {
      EXPECT_EQ(exit->text, c.text) << joined(c.args);
    }
  }
}

// Compares three complete reports, blank lines included, where the table in RejectedCommandLines
// checks only parts. The usage line changes with the case: a required option is written out after
// `[OPTIONS]`.
TEST(CliTest, ErrorReportsCarryMessageUsageAndHint) {
  EXPECT_EQ(describe(run({"project", "-v"})),
            "exit 2: error: 'brivolt project' requires a subcommand but one was not provided\n"
            "  [subcommands: list, show, create, delete, help]\n"
            "\n"
            "Usage: brivolt project [OPTIONS] <COMMAND>\n"
            "\n"
            "For more information, try '--help'.\n");
  EXPECT_EQ(describe(run({"database", "list"})),
            "exit 2: error: the following required arguments were not provided:\n"
            "  --project-id <PROJECT_ID>\n"
            "\n"
            "Usage: brivolt database list [OPTIONS] --project-id <PROJECT_ID>\n"
            "\n"
            "For more information, try '--help'.\n");
  EXPECT_EQ(describe(run({"project", "lst"})),
            "exit 2: error: unrecognized subcommand 'lst'\n"
            "\n"
            "  tip: a similar subcommand exists: 'list'\n"
            "\n"
            "Usage: brivolt project [OPTIONS] <COMMAND>\n"
            "\n"
            "For more information, try '--help'.\n");
}

struct ErrorCase {
  Words args;
  // Without the leading "error: ", which the comparison adds.
  std::string first_line;
  // Empty means that no tip is checked, not that the report must be without one.
  std::string tip = "";
};

// All rows must end with status 2 on stderr and carry a usage line and the closing hint; they
// differ in message and tip.
TEST(CliTest, RejectedCommandLines) {
  // Of two conflicting options, the one given first is named first. A negative number is read as a
  // value after an equals sign but as an unknown argument when it stands alone. The limits are
  // exceeded by exactly one: 18446744073709551616 for 64 bits, 4294967296 for 32, and the two
  // kinds word their errors differently. Bytes that are not UTF-8 are refused outright in a text
  // option, while for an id they are shown as the replacement character U+FFFD and fail as a bad
  // digit.
  const ErrorCase cases[] = {
      {{"database", "delete-version", "-s", "1", "--version-id", "2", "--version-no", "3"},
       "the argument '--version-id <VERSION_ID>' cannot be used with '--version-no <VERSION_NO>'"},
      {{"database", "delete-version", "--version-no", "3", "--version-id", "2", "-s", "1"},
       "the argument '--version-no <VERSION_NO>' cannot be used with '--version-id <VERSION_ID>'"},
      {{"project", "create", "--name", "a", "--name", "b"},
       "the argument '--name <NAME>' cannot be used multiple times"},
      {{"project", "create", "-n", "a", "--name=b"},
       "the argument '--name <NAME>' cannot be used multiple times"},
      {{"generate", "-p", "1", "-t", "2", "-uu"},
       "the argument '--upload' cannot be used multiple times"},
      {{"prject", "list"},
       "unrecognized subcommand 'prject'",
       "a similar subcommand exists: 'project'"},
      {{"nothing-like-it"}, "unrecognized subcommand 'nothing-like-it'"},
      {{"project", "create", "--nme", "x"},
       "unexpected argument '--nme' found",
       "a similar argument exists: '--name'"},
      {{"project", "create", "--nme=x"},
       "unexpected argument '--nme' found",
       "a similar argument exists: '--name'"},
      {{"database", "list", "--project-id=-1"},
       "invalid value '-1' for '--project-id <PROJECT_ID>': invalid digit found in string"},
      {{"database", "list", "--project-id", "-1"}, "unexpected argument '-1' found"},
      {{"project", "show", "-1"},
       "unexpected argument '-1' found",
       "to pass '-1' as a value, use '-- -1'"},
      {{"database", "list", "-p", "18446744073709551616"},
       "invalid value '18446744073709551616' for '--project-id <PROJECT_ID>': number too large "
       "to fit in target type"},
      {{"database", "delete-version", "-s", "1", "--version-no=-1"},
       "invalid value '-1' for '--version-no <VERSION_NO>': -1 is not in 0..=4294967295"},
      {{"database", "import", "-s", "1", "-f", "x", "--schema-version", "4294967296"},
       "invalid value '4294967296' for '--schema-version <SCHEMA_VERSION>': 4294967296 is not in "
       "0..=4294967295"},
      {{"project", "show", "1.5"}, "invalid value '1.5' for '<ID>': invalid digit found in string"},
      {{"database", "list", "-p", ""},
       "invalid value '' for '--project-id <PROJECT_ID>': cannot parse integer from empty string"},
      {{"project", "create", "--name"},
       "a value is required for '--name <NAME>' but none was supplied"},
      {{"project", "create", "--name", "-v"},
       "a value is required for '--name <NAME>' but none was supplied"},
      {{"project", "create", "-n", "--", "x"},
       "a value is required for '--name <NAME>' but none was supplied"},
      {{"project", "list", "extra"}, "unexpected argument 'extra' found"},
      {{"project", "show", "1", "2"}, "unexpected argument '2' found"},
      {{"generate", "help"}, "unexpected argument 'help' found"},
      {{"project", "list", "--verbose=yes"},
       "unexpected value 'yes' for '--verbose' found; no more were expected"},
      {{"project", "create", "--name", "\xFF"},
       "invalid UTF-8 was detected in one or more arguments"},
      {{"project", "create", "-n\xC3"}, "invalid UTF-8 was detected in one or more arguments"},
      {{"project", "show", "\xFF"},
       "invalid value '\xEF\xBF\xBD' for '<ID>': invalid digit found in string"},
      {{"help", "nope"}, "unrecognized subcommand 'nope'"},
      {{"help", "project", "nope"}, "unrecognized subcommand 'nope'"},
      {{"-v"}, "'brivolt' requires a subcommand but one was not provided"},
  };
  const std::string hint = "\n\nFor more information, try '--help'.\n";
  for (const ErrorCase& c : cases) {
    std::variant<Cli, Exit> result = run(c.args);
    const Exit* exit = std::get_if<Exit>(&result);
    ASSERT_NE(exit, nullptr) << joined(c.args);
    EXPECT_EQ(exit->status, 2) << joined(c.args);
    EXPECT_TRUE(exit->to_stderr) << joined(c.args);
    // Cuts at the first line break; without one, `find` gives npos and the whole text is compared.
    EXPECT_EQ(exit->text.substr(0, exit->text.find('\n')), "error: " + c.first_line)
        << joined(c.args);
    if (!c.tip.empty()) {
      // The line breaks on both sides make the tip match as a full line, so a longer suggestion
      // that merely contains it does not pass.
      EXPECT_NE(exit->text.find("\n  tip: " + c.tip + "\n"), std::string::npos) << exit->text;
    }
    EXPECT_NE(exit->text.find("\n\nUsage: brivolt"), std::string::npos) << exit->text;
    // `std::min` keeps the start at 0 when the text is shorter than the hint. The unsigned
    // subtraction would otherwise wrap and `substr` would throw instead of letting the check fail.
    EXPECT_EQ(exit->text.substr(exit->text.size() - std::min(exit->text.size(), hint.size())), hint)
        << joined(c.args);
  }
}

// Usage lines follow the file name of the program path, so a renamed binary shows its new name.
// Version lines keep the fixed name "brivolt".
TEST(CliTest, UsageUsesTheProgramFileName) {
  std::variant<Cli, Exit> result = parse_command_line({"/opt/tools/brivolt-dev", "project"});
  ASSERT_TRUE(std::holds_alternative<Exit>(result));
  EXPECT_NE(std::get<Exit>(result).text.find("Usage: brivolt-dev project [OPTIONS] <COMMAND>\n"),
            std::string::npos);
  result = parse_command_line({"/opt/tools/brivolt-dev", "project", "list", "-V"});
  EXPECT_EQ(std::get<Exit>(result).text, "brivolt-project-list 1.0.0\n");
  // With no words at all there is no path to take a name from, so the fixed one is used.
  EXPECT_EQ(program_name({}), "brivolt");
}

// Builds `Matches` by hand, in states that the parser does not let through, to reach the checks of
// `take_over` itself.
TEST(CliTest, TakeOverGuardsAgainstGrammarAndStructsDisagreeing) {
  EXPECT_EQ(std::get<std::string>(take_over(Matches{{"ftp-test"}, {}})),
            "the following required argument was not provided: project_id");
  // `project` is a group, so a path that ends there selects no struct.
  EXPECT_EQ(std::get<std::string>(take_over(Matches{{"project"}, {}})),
            "a subcommand is required but one was not provided");
  // `project list` has no use for a project id. The leftover value is an error, so an argument
  // added to the grammar alone cannot be dropped silently.
  EXPECT_EQ(std::get<std::string>(
                take_over(Matches{{"project", "list"}, {{"project_id", std::uint64_t{1}}}})),
            "the argument was not taken over: project_id");
}

// A value of the argument's kind, as the parser would store it.
Value sample_value(const Arg& arg) {
  // The types are written out so that the value has exactly the type of its kind; a bare 1 would
  // be an int and a bare "x" a character pointer. The switch has no default, which lets compilers
  // warn when a new kind is not handled.
  switch (arg.kind) {
    case ValueKind::Flag:
      return true;
    case ValueKind::Text:
      return std::string("x");
    case ValueKind::U64:
      return std::uint64_t{1};
    case ValueKind::U32:
      return std::uint32_t{1};
  }
  // Reached only if `kind` holds none of the listed values.
  return false;
}

// Every command the grammar can match, with all of its arguments given, becomes a Cli that
// took every value: a field named differently in the grammar and the conversion fails here.
void expect_every_leaf_taken_over(const Command& command, const Words& path) {
  if (command.subcommands.empty()) {
    Matches matches{path, {}};
    // Fills in every argument, even `--version-id` together with `--version-no`, which the parser
    // would refuse. That is why the matches go straight to `take_over`.
    for (const Arg& arg : command.args) matches.values[arg.field] = sample_value(arg);
    std::variant<Cli, std::string> taken = take_over(matches);
    // The message is evaluated only on failure, when `taken` does hold a string; after a success
    // `std::get` would throw.
    EXPECT_TRUE(std::holds_alternative<Cli>(taken))
        << joined(path) << ": " << std::get<std::string>(taken);
    return;
  }
  for (const Command& sub : command.subcommands) {
    // A help command is answered during parsing and has no struct to be taken over into.
    if (sub.name == help_subcommand().name) continue;
    // A fresh copy per subcommand, so that siblings do not inherit each other's names.
    Words deeper = path;
    deeper.push_back(sub.name);
    expect_every_leaf_taken_over(sub, deeper);
  }
}

// Covers the optional arguments, which EveryCommandOfTheGrammarIsTakenOver leaves out.
TEST(CliTest, EveryArgumentOfTheGrammarIsTakenOver) {
  expect_every_leaf_taken_over(Cli::build_command(), {});
}

// `parse_command_line` may build the grammar twice in one call, so both builds have to describe
// the same commands. Equal root help stands in for a full comparison.
TEST(CliTest, BuildingTheGrammarIsPure) {
  const Command a = Cli::build_command();
  const Command b = Cli::build_command();
  EXPECT_EQ(render_help(a, "brivolt"), render_help(b, "brivolt"));
  EXPECT_EQ(a.subcommands.size(), 7u);
  // Also fixes `database` as the third subcommand, at index 2; reordering the groups can break
  // this line.
  EXPECT_EQ(at(a, {"database"}).subcommands.size(), b.subcommands[2].subcommands.size());
}

}  // namespace
}  // namespace cli
