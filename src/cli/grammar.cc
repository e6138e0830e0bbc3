/*
 * Builds the command-line grammar from constant tables. Cli::build_command creates the root, and
 * add_commands extends it in a fixed order: commands, then their arguments, conflicts and
 * defaults, with each row finding its command by a path of names. Options shared by all levels are
 * not copied into the commands; they live in function-local statics that all_args appends to a
 * command's own arguments, so the parser and the help work from the same list. The finished tree
 * owns its commands by value, so pointers into it hold only while it lives and its vectors do not
 * grow.
 */
#include "cli/grammar.h"

#include <algorithm>

#include "cli/commands.h"
#include "config/config.h"

namespace cli {

namespace {

// One row per command or subcommand; `parent` is empty for the seven commands.
struct CommandRow {
  // Looked up while the tree is being filled, so the parent's own row must come earlier in the
  // table.
  const char* parent;
  const char* name;
  const char* about;
  // Chooses between "<COMMAND>" and "[COMMAND]" in the usage line. The parser goes by whether
  // subcommands exist, not by this flag.
  bool needs_subcommand;
};

// One row per argument; `command` is the path below the root, e.g. "database import".
struct ArgRow {
  const char* command;
  // Key of the parsed value. It must be unique within a command and differ from the global
  // "api_url" and "verbose", because the values of all levels end up in one map.
  const char* field;
  char short_name;
  const char* long_name;  // "" for a positional argument
  const char* value_name;
  ValueKind kind;
  bool required;
  // Owned, unlike the other columns, because the "config set-url" row joins its text at run time
  // and a pointer into that temporary would dangle.
  std::string help;
};

struct ConflictRow {
  // Both names must be fields of arguments of this command. Their order does not matter, since the
  // parser names them in the order in which they were given.
  const char* command;
  const char* first;
  const char* second;
};

constexpr ValueKind kText = ValueKind::Text;
constexpr ValueKind kU64 = ValueKind::U64;
constexpr ValueKind kU32 = ValueKind::U32;
constexpr ValueKind kFlag = ValueKind::Flag;

// Row order counts twice. A group must precede its subcommands, since "auth login" can be attached
// only once "auth" is in the tree, and rows with the same parent appear in the help in this order.
const CommandRow kCommands[] = {
    {"", "auth", "Authentication commands", true},
    {"", "project", "Project management", true},
    {"", "database", "Database/schema management", true},
    {"", "template", "Template management", true},
    {"", "generate", "Code generation", false},
    {"", "config", "Configuration management", true},
    {"", "ftp-test", "Test FTP/SSH connection for a project", false},
    {"auth", "login", "Login to Brivolt", false},
    {"auth", "whoami", "Show current user info", false},
    {"auth", "logout", "Logout from Brivolt", false},
    {"project", "list", "List all projects", false},
    {"project", "show", "Show project details", false},
    {"project", "create", "Create a new project", false},
    {"project", "delete", "Delete project (permanently!)", false},
    {"database", "list", "List databases/schemas", false},
    {"database", "create", "Create empty schema", false},
    {"database", "import", "Import SQL file", false},
    {"database", "structure", "Show schema structure", false},
    {"database", "versions", "List all versions of a schema", false},
    {"database", "delete", "Delete schema (permanently!)", false},
    {"database", "delete-version", "Delete schema version (permanently!)", false},
    {"template", "list", "List all templates", false},
    {"template", "show", "Show template details", false},
    {"template", "link", "Link template to project", false},
    {"template", "unlink", "Unlink template from project", false},
    {"config", "show", "Show all configuration", false},
    {"config", "url", "Show API URL only", false},
    {"config", "path", "Show config file path", false},
    {"config", "set-url", "Set API URL", false},
    {"config", "reset", "Reset config to defaults", false},
};

// Built on each call: one help text depends on the built-in service address.
std::vector<ArgRow> arg_rows() {
  // Rows of one command keep their order in Command::args, which sets the order of the help, of
  // the missing-argument list and of the slots that positional words fill. A row with neither a
  // short nor a long name is positional. Avoid the short names 'v', 'h' and 'V': own arguments are
  // searched before the shared ones and would hide them.
  return {
      {"auth login", "email", 'e', "email", "EMAIL", kText, false, "Email address"},
      {"auth login", "password", 'p', "password", "PASSWORD", kText, false,
       "Password (will prompt if not provided)"},
      {"project show", "id", 0, "", "ID", kU64, true, "Project ID"},
      {"project create", "name", 'n', "name", "NAME", kText, false, "Project name"},
      {"project create", "description", 'd', "description", "DESCRIPTION", kText, false,
       "Project description"},
      {"project delete", "id", 0, "", "ID", kU64, true, "Project ID"},
      {"database list", "project_id", 'p', "project-id", "PROJECT_ID", kU64, true, "Project ID"},
      {"database create", "project_id", 'p', "project-id", "PROJECT_ID", kU64, true, "Project ID"},
      {"database create", "name", 'n', "name", "NAME", kText, false, "Schema name"},
      {"database create", "description", 'd', "description", "DESCRIPTION", kText, false,
       "Description (optional)"},
      {"database import", "schema_id", 's', "schema-id", "SCHEMA_ID", kU64, true, "Schema ID"},
      {"database import", "file", 'f', "file", "FILE", kText, true, "SQL file path"},
      {"database import", "schema_version", 0, "schema-version", "SCHEMA_VERSION", kU32, false,
       "Import into specific schema version (optional, creates new version if not specified)"},
      {"database structure", "id", 0, "", "ID", kU64, true, "Schema ID"},
      {"database versions", "schema_id", 's', "schema-id", "SCHEMA_ID", kU64, true, "Schema ID"},
      {"database delete", "id", 0, "", "ID", kU64, true, "Schema ID"},
      {"database delete-version", "schema_id", 's', "schema-id", "SCHEMA_ID", kU64, true,
       "Schema ID"},
      {"database delete-version", "version_id", 0, "version-id", "VERSION_ID", kU64, false,
       "Version ID (use either this OR version-no)"},
      {"database delete-version", "version_no", 0, "version-no", "VERSION_NO", kU32, false,
       "Version number (use either this OR version-id)"},
      {"template show", "id", 0, "", "ID", kU64, true, "Template ID"},
      {"template link", "template_id", 't', "template-id", "TEMPLATE_ID", kU64, true,
       "Template ID"},
      {"template link", "project_id", 'p', "project-id", "PROJECT_ID", kU64, true, "Project ID"},
      {"template unlink", "template_id", 't', "template-id", "TEMPLATE_ID", kU64, true,
       "Template ID"},
      {"template unlink", "project_id", 'p', "project-id", "PROJECT_ID", kU64, true, "Project ID"},
      {"generate", "project_id", 'p', "project-id", "PROJECT_ID", kU64, true, "Project ID"},
      {"generate", "template_id", 't', "template-id", "TEMPLATE_ID", kU64, true, "Template ID"},
      {"generate", "output", 'o', "output", "OUTPUT", kText, false, "Output directory"},
      {"generate", "upload", 'u', "upload", "", kFlag, false,
       "Upload to FTP/SSH after generation (uses project's FTP settings)"},
      {"config set-url", "url", 0, "", "URL", kText, true,
       "The new API URL (e.g., " + config::default_api_url() + ")"},
      {"ftp-test", "project_id", 'p', "project-id", "PROJECT_ID", kU64, true, "Project ID"},
  };
}

const ConflictRow kConflicts[] = {
    {"database delete-version", "version_id", "version_no"},
};

struct DefaultRow {
  const char* command;
  const char* field;
  const char* value;
};

// The parser stores a default as text, without converting it to the argument's kind, so a row here
// suits only arguments of kind Text.
const DefaultRow kDefaults[] = {
    {"generate", "output", "."},
};

// Rows of the tables name only declared fields (the grammar tests build every command).
Arg& arg_of(Command& command, const std::string& field) {
  for (Arg& arg : command.args)
    if (arg.field == field) return arg;
  // Keeps the function total for the compiler. A row must not rely on it, as its default would
  // land on the first argument.
  return command.args.front();
}

// Leaves action, multiple and default_value at their initial values (Store, false, none); callers
// that need others set them afterwards. The row's command is not copied, since it only tells where
// the Arg belongs.
Arg make_arg(const ArgRow& row) {
  Arg arg;
  arg.field = row.field;
  arg.short_name = row.short_name;
  arg.long_name = row.long_name;
  arg.value_name = row.value_name;
  arg.kind = row.kind;
  arg.required = row.required;
  arg.help = row.help;
  return arg;
}

Arg built_in(const ArgRow& row, ArgAction action) {
  Arg arg = make_arg(row);
  arg.action = action;
  return arg;
}

// The pointer leads into command.subcommands and is lost when that vector grows, so use it before
// adding a command there.
Command* child(Command& command, const std::string& name) {
  for (Command& sub : command.subcommands)
    if (sub.name == name) return &sub;
  return nullptr;
}

// The command at a path of names below the root ("" is the root itself).
Command* find_mutable(Command& root, const std::string& path) {
  Command* at = &root;
  // For "database import", 15 characters long, the first pass finds the blank at 8, takes
  // "database" and sets start to 9. The second finds no blank, so min turns npos into 15; it takes
  // "import", and start = 16 ends the loop. An empty path skips the loop and yields the root; an
  // unknown name makes `at` null and stops the walk.
  for (std::size_t start = 0; at && start < path.size();) {
    std::size_t end = std::min(path.find(' ', start), path.size());
    at = child(*at, path.substr(start, end - start));
    start = end + 1;
  }
  return at;
}

// The order of the loops matters: arguments, conflicts and defaults are attached by path, so the
// commands must exist first, and arg_of can find a field only after the arguments have been added.
Command add_commands(Command root) {
  for (const CommandRow& row : kCommands) {
    // Searched again for each row, because the push_back below may reallocate a subcommands vector
    // and move the commands held in it.
    Command* parent = find_mutable(root, row.parent);
    Command command;
    command.name = row.name;
    command.about = row.about;
    // Each command carries its own copy, which the version text reads at any level, so
    // root.version must be set before this function runs.
    command.version = root.version;
    command.needs_subcommand = row.needs_subcommand;
    parent->subcommands.push_back(std::move(command));
  }
  for (const ArgRow& row : arg_rows())
    find_mutable(root, row.command)->args.push_back(make_arg(row));
  for (const ConflictRow& row : kConflicts)
    find_mutable(root, row.command)->conflicts.emplace_back(row.first, row.second);
  for (const DefaultRow& row : kDefaults)
    arg_of(*find_mutable(root, row.command), row.field).default_value = row.value;
  return root;
}

}  // namespace

// Forms by example: "<ID>" for a required positional, "[COMMAND]..." for an optional one that
// repeats, "--email <EMAIL>" for an option with a value and "--verbose" for a flag. The short form
// appears only when there is no long name.
std::string Arg::display() const {
  if (positional()) {
    std::string form = required ? "<" + value_name + ">" : "[" + value_name + "]";
    return multiple ? form + "..." : form;
  }
  std::string form = long_name.empty() ? std::string("-") + short_name : "--" + long_name;
  return takes_value() ? form + " <" + value_name + ">" : form;
}

// Matches the exact name. "help" is not found here, because help_subcommand is kept outside the
// tree; callers test for it separately.
const Command* Command::find_subcommand(const std::string& wanted) const {
  for (const Command& sub : subcommands)
    if (sub.name == wanted) return &sub;
  return nullptr;
}

// Built once, on first use. all_args hands out pointers to these elements, so the vector must stay
// unchanged afterwards.
const std::vector<Arg>& global_args() {
  static const std::vector<Arg> args = [] {
    return std::vector<Arg>{
        make_arg({"", "api_url", 0, "api-url", "API_URL", kText, false,
                  "API base URL (overrides config)"}),
        make_arg({"", "verbose", 'v', "verbose", "", kFlag, false, "Verbose output"}),
    };
  }();
  return args;
}

// Its action makes the parser answer at once instead of storing a value, and keeps it from
// counting towards "[OPTIONS]" in the usage line.
const Arg& help_arg() {
  static const Arg arg =
      built_in({"", "help", 'h', "help", "", kFlag, false, "Print help"}, ArgAction::Help);
  return arg;
}

// Upper-case 'V', since 'v' is taken by --verbose and short names are compared by exact character.
const Arg& version_arg() {
  static const Arg arg = built_in(
      {"", "version", 'V', "version", "", kFlag, false, "Print version"}, ArgAction::Version);
  return arg;
}

// The pointers lead into `command` and the static arguments, so `command` must outlive the result.
// Own arguments come first, which also makes them win a lookup by name. "project show" yields five
// entries: ID, api-url, verbose, help and version.
std::vector<const Arg*> all_args(const Command& command) {
  std::vector<const Arg*> out;
  for (const Arg& arg : command.args) out.push_back(&arg);
  if (!command.takes_options) return out;
  for (const Arg& arg : global_args()) out.push_back(&arg);
  out.push_back(&help_arg());
  out.push_back(&version_arg());
  return out;
}

// Held outside the tree, so code that lists or matches subcommands adds it explicitly. The parser
// does not enter it as a level but reads the words after "help" as command names itself; the
// argument declared here serves the help and usage texts.
const Command& help_subcommand() {
  static const Command help = [] {
    Command command;
    command.name = "help";
    command.about = "Print this message or the help of the given subcommand(s)";
    command.takes_options = false;
    Arg names = make_arg(
        {"", "command", 0, "", "COMMAND", kText, false, "Print help for the subcommand(s)"});
    names.multiple = true;
    command.args.push_back(names);
    return command;
  }();
  return help;
}

}  // namespace cli

using cli::Command;

Command Commands::build_subcommands(Command root) {
  return cli::add_commands(std::move(root));
}

// The version is set before build_subcommands, which copies it into each command. The name begins
// the path in version texts, while usage lines begin with the program name as typed.
Command Cli::build_command() {
  Command root;
  root.name = "brivolt";
  root.about = "Official CLI client for Brivolt - Enterprise Code Generator";
  root.version = BRIVOLT_VERSION;
  root.needs_subcommand = true;
  return Commands::build_subcommands(std::move(root));
}
