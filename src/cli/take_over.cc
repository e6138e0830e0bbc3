/*
 * Turns the matched command path and its named values into the typed command structs. The path
 * words are joined and looked up in a table whose rows each hold a function that builds one
 * command. Those functions read values through a Fields object, which notes what was asked for and
 * what was absent while the struct is being built. The two notes are checked only after the whole
 * Cli exists, so a converter never has to report an error itself.
 */
#include "cli/take_over.h"

#include <optional>
#include <set>

namespace cli {

namespace {

// Typed access to the matched values; the first required field found absent is recorded, and
// so is every field asked for, so that a value nobody took is found.
class Fields {
 public:
  explicit Fields(const std::map<std::string, Value>& values) : values_(values) {}

  template <class T>
  std::optional<T> optional(const char* field) {
    // Recorded before the lookup, so a field counts as asked for even when it is absent or holds
    // another type.
    asked_.insert(field);
    auto it = values_.find(field);
    // A value of a different type than T is treated like an absent one, so required() reports such
    // a field as missing.
    if (it == values_.end() || !std::holds_alternative<T>(it->second)) return std::nullopt;
    return std::get<T>(it->second);
  }

  template <class T>
  T required(const char* field) {
    // Returns T{} as a placeholder when the field is absent, which lets the converter run to its
    // end. The result may be used only once missing() has been found empty.
    std::optional<T> value = optional<T>(field);
    // Later absences do not overwrite the name, so the message is about the first field in the
    // order the converter asks.
    if (!value && missing_.empty()) missing_ = field;
    return value.value_or(T{});
  }

  std::uint64_t id(const char* field) { return required<std::uint64_t>(field); }
  std::optional<std::string> text(const char* field) { return optional<std::string>(field); }
  bool flag(const char* field) { return optional<bool>(field).value_or(false); }
  const std::string& missing() const { return missing_; }
  // The first matched value that no conversion asked for, or nothing.
  std::optional<std::string> untaken() const {
    // The map is sorted by field name, so with several untaken values the alphabetically first one
    // is reported.
    for (const auto& entry : values_) {
      if (asked_.count(entry.first) == 0) return entry.first;
    }
    return std::nullopt;
  }

 private:
  // Held by reference, so the map must outlive this object.
  const std::map<std::string, Value>& values_;
  std::string missing_;
  std::set<std::string> asked_;
};

using Converter = Commands::Value (*)(Fields&);

// One row of the table: the command words joined by single spaces, and the function that builds
// the command. It is a plain function pointer, so the lambdas in the table cannot capture
// anything.
struct TakeOver {
  const char* path;
  Converter convert;
};

using Auth = AuthCommands;
using Project = ProjectCommands;
using Database = DatabaseCommands;
using Template = TemplateCommands;
using Config = ConfigCommands;
using V = Commands::Value;

// The command group holding one subcommand, built in place: moving whole nested variants
// into a temporary leads GCC's -Wmaybe-uninitialized to see their inactive members.
template <class Group, class Sub>
V in_group(Sub sub) {
  // The group starts out default-constructed, and the next step replaces its command with the
  // wanted subcommand.
  V value(std::in_place_type<Group>);
  std::get<Group>(value).command.template emplace<Sub>(std::move(sub));
  return value;
}

// The path must equal the joined command names exactly, and the field names must be the keys used
// in the matched values. A command without a row here ends in the "a subcommand is required"
// message, and a value its converter does not ask for is rejected as not taken over.
const TakeOver kTakeOvers[] = {
    {"auth login",
     [](Fields& f) -> V {
       // Both stay optional here, because the login command prompts for whichever is absent.
       return in_group<Commands::Auth>(Auth::Login{f.text("email"), f.text("password")});
     }},
    {"auth whoami", [](Fields&) -> V { return in_group<Commands::Auth>(Auth::Whoami{}); }},
    {"auth logout", [](Fields&) -> V { return in_group<Commands::Auth>(Auth::Logout{}); }},
    {"project list", [](Fields&) -> V { return in_group<Commands::Project>(Project::List{}); }},
    {"project show",
     [](Fields& f) -> V { return in_group<Commands::Project>(Project::Show{f.id("id")}); }},
    {"project create",
     [](Fields& f) -> V {
       return in_group<Commands::Project>(Project::Create{f.text("name"), f.text("description")});
     }},
    {"project delete",
     [](Fields& f) -> V { return in_group<Commands::Project>(Project::Delete{f.id("id")}); }},
    {"database list",
     [](Fields& f) -> V {
       return in_group<Commands::Database>(Database::List{f.id("project_id")});
     }},
    {"database create",
     [](Fields& f) -> V {
       return in_group<Commands::Database>(
           Database::Create{f.id("project_id"), f.text("name"), f.text("description")});
     }},
    {"database import",
     [](Fields& f) -> V {
       // The file is required but the version is not: without it the struct gets an empty optional
       // rather than 0.
       return in_group<Commands::Database>(
           Database::Import{f.id("schema_id"), f.required<std::string>("file"),
                            f.optional<std::uint32_t>("schema_version")});
     }},
    {"database structure",
     [](Fields& f) -> V { return in_group<Commands::Database>(Database::Structure{f.id("id")}); }},
    {"database versions",
     [](Fields& f) -> V {
       return in_group<Commands::Database>(Database::Versions{f.id("schema_id")});
     }},
    {"database delete",
     [](Fields& f) -> V { return in_group<Commands::Database>(Database::Delete{f.id("id")}); }},
    {"database delete-version",
     [](Fields& f) -> V {
       // Neither version field is required here, so a command with both absent still converts.
       return in_group<Commands::Database>(
           Database::DeleteVersion{f.id("schema_id"), f.optional<std::uint64_t>("version_id"),
                                   f.optional<std::uint32_t>("version_no")});
     }},
    {"template list", [](Fields&) -> V { return in_group<Commands::Template>(Template::List{}); }},
    {"template show",
     [](Fields& f) -> V { return in_group<Commands::Template>(Template::Show{f.id("id")}); }},
    {"template link",
     [](Fields& f) -> V {
       return in_group<Commands::Template>(Template::Link{f.id("template_id"), f.id("project_id")});
     }},
    {"template unlink",
     [](Fields& f) -> V {
       return in_group<Commands::Template>(
           Template::Unlink{f.id("template_id"), f.id("project_id")});
     }},
    {"generate",
     [](Fields& f) -> V {
       // Generate is an alternative of the command variant itself, with no group around it, so
       // in_group is not used. An absent upload flag reads as false.
       return Commands::Generate{f.id("project_id"), f.id("template_id"),
                                 f.required<std::string>("output"), f.flag("upload")};
     }},
    {"config show", [](Fields&) -> V { return in_group<Commands::Config>(Config::Show{}); }},
    {"config url", [](Fields&) -> V { return in_group<Commands::Config>(Config::Url{}); }},
    {"config path", [](Fields&) -> V { return in_group<Commands::Config>(Config::Path{}); }},
    {"config set-url",
     [](Fields& f) -> V {
       return in_group<Commands::Config>(Config::SetUrl{f.required<std::string>("url")});
     }},
    {"config reset", [](Fields&) -> V { return in_group<Commands::Config>(Config::Reset{}); }},
    {"ftp-test", [](Fields& f) -> V { return Commands::FtpTest{f.id("project_id")}; }},
};

// Joins with single spaces: {"project", "show"} becomes "project show", and an empty path becomes
// "", which equals no row.
std::string joined(const std::vector<std::string>& path) {
  std::string out;
  for (const std::string& name : path) out += (out.empty() ? "" : " ") + name;
  return out;
}

}  // namespace

std::variant<Cli, std::string> take_over(const Matches& matches) {
  std::string path = joined(matches.path);
  for (const TakeOver& entry : kTakeOvers) {
    if (path != entry.path) continue;
    Fields fields(matches.values);
    // The global options are asked for here, next to the command's own fields. Leaving one out
    // would make untaken() reject it whenever the user gives it.
    Cli cli{entry.convert(fields), fields.text("api_url"), fields.flag("verbose")};
    // Must come before cli is returned, since absent fields were filled with placeholders:
    // "project show" without an id has built Show{0} by now.
    if (!fields.missing().empty())
      return "the following required argument was not provided: " + fields.missing();
    if (std::optional<std::string> field = fields.untaken())
      return "the argument was not taken over: " + *field;
    return cli;
  }
  // Reached when no row matches, whether the path is empty or names something without a row.
  return std::string("a subcommand is required but one was not provided");
}

}  // namespace cli
