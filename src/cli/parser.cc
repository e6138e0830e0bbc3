/*
 * Turns the words of a command line into either a Matches or an Exit, taking its rules from the
 * grammar. parse_words makes one Parser, whose run feeds the words one by one through step until a
 * word produces an Exit or none are left. Between steps it keeps a stack of levels, one per
 * command entered, the option still waiting for its value, and whether `--` was seen; options are
 * looked up in and stored at the deepest level. finish then checks the deepest command and merges
 * the values of all levels. Nothing here prints or ends the process: an Exit carries the status
 * and text to the caller.
 */
#include "cli/parser.h"

#include <optional>

#include "cli/help.h"
#include "cli/suggest.h"
#include "cli/value.h"
#include "platform/utf8.h"

namespace cli {

namespace {

constexpr int kUsageStatus = 2;

std::string quoted(const std::string& word) {
  return "'" + display_lossy(word) + "'";
}

// Good for one run, since the levels and flags are not reset. It keeps a reference to the words
// and pointers into the grammar, so both must outlive it. levels_ is never empty: the constructor
// pushes the root and nothing pops.
class Parser {
 public:
  Parser(const Command& root, const std::vector<std::string>& words) : words_(words) {
    std::string program = program_name(words);
    levels_.push_back(Level{&root, program, root.name, {}, {}, 0});
  }

  ParseOutcome run() {
    // Word 0 is the program name. next_ moves on before step is called, so help_for_names finds
    // the words after "help" at next_.
    for (next_ = 1; next_ < words_.size();) {
      const std::string& word = words_[next_++];
      if (std::optional<Exit> exit = step(word)) return *exit;
    }
    return finish();
  }

 private:
  // Values are kept per level, so a shared option may be given once at each: `brivolt -v project
  // -v list` is accepted, while `-v -v` at one level is a duplicate.
  struct Level {
    const Command* command;
    std::string bin_name;      // for usage lines: "brivolt project show"
    std::string display_name;  // for the version: "brivolt-project-show"
    std::map<std::string, Value> values;
    std::vector<std::string> given;  // fields in the order they were given
    std::size_t positionals = 0;     // positional arguments filled so far
  };

  Level& level() { return levels_.back(); }
  const Command& command() { return *level().command; }

  // The order of the tests decides what a word means. After `--` even "-x" is positional. Words
  // with a dash are tried as options before a waiting option gets its value, so `--name -x` does
  // not take "-x" as the name, but `--name=-x` does. A lone "-" is an ordinary word.
  std::optional<Exit> step(const std::string& word) {
    if (trailing_) return positional(word);
    if (word == "--") {
      if (pending_) return missing_value();
      trailing_ = true;
      return std::nullopt;
    }
    if (word.rfind("--", 0) == 0) return long_option(word.substr(2));
    if (word.size() > 1 && word[0] == '-') return short_cluster(word);
    if (pending_) {
      const Arg* arg = pending_;
      // Cleared before storing, or finish would report the option as still lacking its value.
      pending_ = nullptr;
      return store(*arg, word);
    }
    return bare_word(word);
  }

  std::optional<Exit> long_option(const std::string& body) {
    // Splits at the first '=', so `--name=a=b` gives the value "a=b". Without one, npos makes
    // substr take the whole body as the name.
    std::size_t eq = body.find('=');
    std::string name = body.substr(0, eq);
    const Arg* arg =
        find_arg([&](const Arg& a) { return !a.long_name.empty() && a.long_name == name; });
    if (!arg) return unknown_long("--" + name);
    if (pending_) return missing_value();
    // Tested before the action, so `--help=x` is an error instead of printing help.
    if (eq != std::string::npos && !arg->takes_value())
      return error("unexpected value " + quoted(body.substr(eq + 1)) + " for '--" + name +
                   "' found; no more were expected");
    if (arg->action != ArgAction::Store) return answer(*arg);
    if (!arg->takes_value()) return store(*arg, {});
    // `--name=` stores an empty text and counts as given; it does not wait for the next word.
    if (eq != std::string::npos) return store(*arg, body.substr(eq + 1));
    pending_ = arg;
    return std::nullopt;
  }

  // Reads flags until one takes a value, which then gets the rest of the word. For "generate",
  // `-vp5` sets verbose and project id 5, `-p=5` drops the '=', and a final `-p` waits for the
  // next word.
  std::optional<Exit> short_cluster(const std::string& word) {
    for (std::size_t at = 1; at < word.size();) {
      // Takes a whole UTF-8 character, so an error quotes it undivided; at least one byte is
      // taken, so the loop always advances.
      std::size_t length = std::max<std::size_t>(1, utf8::sequence_length(word.substr(at)));
      std::string flag = word.substr(at, length);
      const Arg* arg = find_arg([&](const Arg& a) {
        return a.short_name && flag.size() == 1 && a.short_name == flag[0];
      });
      if (!arg) return unknown("-" + flag, {});
      if (pending_) return missing_value();
      if (arg->action != ArgAction::Store) return answer(*arg);
      at += length;
      if (!arg->takes_value()) {
        if (std::optional<Exit> exit = store(*arg, {})) return exit;
        continue;
      }
      std::string rest = word.substr(at);
      if (!rest.empty() && rest[0] == '=') return store(*arg, rest.substr(1));
      if (!rest.empty()) return store(*arg, rest);
      pending_ = arg;
      return std::nullopt;
    }
    return std::nullopt;
  }

  std::optional<Exit> bare_word(const std::string& word) {
    // Where there are no subcommands, "help" is a plain value too: `config set-url help` stores it
    // as the URL.
    if (command().subcommands.empty()) return positional(word);
    if (word == help_subcommand().name) return help_for_names();
    if (const Command* sub = command().find_subcommand(word)) {
      // The new Level is complete before push_back runs, so both names are read from the old level
      // before the vector can reallocate. Options that follow belong to the new level.
      levels_.push_back(Level{sub,
                              level().bin_name + " " + sub->name,
                              level().display_name + "-" + sub->name,
                              {},
                              {},
                              0});
      return std::nullopt;
    }
    std::vector<std::string> tips;
    if (std::optional<std::string> near = nearest(word, subcommand_names(command())))
      tips.push_back("a similar subcommand exists: '" + *near + "'");
    return error("unrecognized subcommand " + quoted(word), tips);
  }

  // `help NAME...`: the help of the command that the names lead to, from this level.
  std::optional<Exit> help_for_names() {
    // Walks the grammar without pushing levels and uses up the remaining words. Options are not
    // recognised here: in `help --verbose` the second word is reported as an unrecognized
    // subcommand.
    const Command* at = &command();
    std::string bin_name = level().bin_name;
    for (; next_ < words_.size(); ++next_) {
      const std::string& name = words_[next_];
      const Command* sub = name == help_subcommand().name && !at->subcommands.empty()
                               ? &help_subcommand()
                               : at->find_subcommand(name);
      // Built by hand instead of through error(), because the usage must be that of the command
      // the names have reached, not of the current level.
      if (!sub)
        return Exit{
            kUsageStatus, true,
            format_error("unrecognized subcommand " + quoted(name), {}, usage_line(*at, bin_name))};
      at = sub;
      bin_name += " " + sub->name;
    }
    return Exit{0, false, render_help(*at, bin_name)};
  }

  std::optional<Exit> positional(const std::string& word) {
    const Arg* slot = nullptr;
    std::size_t seen = 0;
    // `seen` counts only positional arguments, so the slot is the first one not yet filled. With
    // `project show 5 6`, 5 fills ID, and 6 finds no slot and is reported as unexpected.
    for (const Arg& arg : command().args)
      if (arg.positional() && seen++ == level().positionals) slot = &arg;
    if (!slot) return unknown(word, {});
    ++level().positionals;
    return store(*slot, word);
  }

  // Help and version are answered as soon as they are met.
  Exit answer(const Arg& arg) {
    if (arg.action == ArgAction::Help)
      return Exit{0, false, render_help(command(), level().bin_name)};
    return Exit{0, false, version_text(command(), level().display_name)};
  }

  std::optional<Exit> store(const Arg& arg, const std::string& raw) {
    Level& at = level();
    if (at.values.count(arg.field))
      return error("the argument '" + arg.display() + "' cannot be used multiple times");
    // Indexing creates the entry that convert fills in. A failed conversion must erase it, since
    // the mere presence of a field means that it was given.
    if (!convert(arg, raw, at.values[arg.field])) {
      at.values.erase(arg.field);
      return conversion_error(arg, raw);
    }
    at.given.push_back(arg.field);
    return std::nullopt;
  }

  // Sets `out` to the typed value of `raw`; false when `raw` is not a value of the kind.
  static bool convert(const Arg& arg, const std::string& raw, Value& out) {
    switch (arg.kind) {
      case ValueKind::Flag:
        out = true;
        return true;
      case ValueKind::Text:
        // Set even when the check on the next line fails; store then erases the entry.
        out = raw;
        return utf8::is_valid(raw);
      case ValueKind::U64:
        // The comma operator assigns first and then makes the returned value true.
        if (auto parsed = parse_u64(raw).value) return out = *parsed, true;
        return false;
      case ValueKind::U32:
        if (auto parsed = parse_u32(raw).value) return out = *parsed, true;
        return false;
    }
    return false;
  }

  // Parses a number a second time just to get the reason. Flags do not reach this point, as their
  // conversion cannot fail.
  Exit conversion_error(const Arg& arg, const std::string& raw) {
    if (arg.kind == ValueKind::Text)
      return error("invalid UTF-8 was detected in one or more arguments");
    std::string reason = arg.kind == ValueKind::U64 ? parse_u64(raw).reason : parse_u32(raw).reason;
    return error("invalid value " + quoted(raw) + " for '" + arg.display() + "': " + reason);
  }

  // Call only while pending_ is set, as it is dereferenced here.
  Exit missing_value() {
    std::string name = pending_->display();
    return error("a value is required for '" + name + "' but none was supplied");
  }

  Exit unknown_long(const std::string& flag) {
    std::vector<std::string> longs;
    for (const Arg* arg : all_args(command()))
      if (!arg->long_name.empty()) longs.push_back("--" + arg->long_name);
    std::vector<std::string> tips;
    if (std::optional<std::string> near = nearest(flag, longs))
      tips.push_back("a similar argument exists: '" + *near + "'");
    return unknown(flag, tips);
  }

  // A word that fits nowhere; one that looks like an option may still be meant as a value.
  Exit unknown(const std::string& word, std::vector<std::string> tips) {
    // For `project show -5` the tip reads "use '-- -5'". It is left out after `--`, where it would
    // change nothing, and for commands without a positional.
    if (word.size() > 1 && word[0] == '-' && !trailing_ && has_positional(command()))
      tips.push_back("to pass " + quoted(word) + " as a value, use '-- " + display_lossy(word) +
                     "'");
    return error("unexpected argument " + quoted(word) + " found", tips);
  }

  Exit error(const std::string& message, const std::vector<std::string>& tips = {}) {
    return Exit{kUsageStatus, true,
                format_error(message, tips, usage_line(command(), level().bin_name))};
  }

  // The order of the checks picks the error shown. A waiting option comes first, or it could be
  // reported as a missing required argument. Defaults are filled in after the checks, so they can
  // neither cause a conflict nor satisfy a required argument.
  ParseOutcome finish() {
    if (pending_) return missing_value();
    // If the deepest level still has subcommands, none was chosen there; only commands without
    // subcommands get past this line.
    if (!command().subcommands.empty()) return missing_subcommand();
    if (std::optional<Exit> exit = check_conflicts()) return *exit;
    if (std::optional<Exit> exit = check_required()) return *exit;
    for (const Arg& arg : command().args)
      if (arg.default_value && !level().values.count(arg.field))
        level().values[arg.field] = *arg.default_value;
    Matches matches;
    // The path leaves out the root. Deeper levels come later and overwrite: `brivolt --api-url a
    // project list --api-url b` gives path "project", "list" and api_url "b".
    for (std::size_t i = 0; i < levels_.size(); ++i) {
      if (i > 0) matches.path.push_back(levels_[i].command->name);
      for (const auto& [field, value] : levels_[i].values) matches.values[field] = value;
    }
    return matches;
  }

  Exit missing_subcommand() {
    // Looks at this level alone: `brivolt project` and `brivolt -v project` show the full help,
    // still with the error status, while `brivolt project -v` gets the short error with the list
    // of names.
    if (level().given.empty())
      return Exit{kUsageStatus, true, render_help(command(), level().bin_name)};
    std::string list;
    for (const std::string& name : subcommand_names(command()))
      list += (list.empty() ? "" : ", ") + name;
    return error("'" + level().bin_name + "' requires a subcommand but one was not provided\n" +
                 "  [subcommands: " + list + "]");
  }

  std::optional<Exit> check_conflicts() {
    for (const auto& [first, second] : command().conflicts) {
      if (!level().values.count(first) || !level().values.count(second)) continue;
      // The message follows the order of typing, not of the table: `--version-no 2 --version-id 5`
      // names --version-no first. `given` holds both fields here, so the loop stops at the earlier
      // one.
      std::string earlier = first, later = second;
      for (const std::string& field : level().given) {
        if (field != first && field != second) continue;
        earlier = field;
        later = field == first ? second : first;
        break;
      }
      return error("the argument '" + arg_named(earlier).display() + "' cannot be used with '" +
                   arg_named(later).display() + "'");
    }
    return std::nullopt;
  }

  // Gathers all missing arguments into one error, one per line, so a bare `generate` names both
  // --project-id and --template-id.
  std::optional<Exit> check_required() {
    std::string missing;
    for (const Arg& arg : command().args)
      if (arg.required && !level().values.count(arg.field)) missing += "\n  " + arg.display();
    if (missing.empty()) return std::nullopt;
    return error("the following required arguments were not provided:" + missing);
  }

  // Returns the first match in all_args order. The pointer stays valid after that list is gone,
  // because it leads into the grammar or a static argument.
  template <class Pred>
  const Arg* find_arg(Pred pred) {
    for (const Arg* arg : all_args(command()))
      if (pred(*arg)) return arg;
    return nullptr;
  }

  // The field must belong to the current command, as the search result is dereferenced unchecked.
  // check_conflicts asks only for fields that already hold a value.
  const Arg& arg_named(const std::string& field) {
    return *find_arg([&](const Arg& a) { return a.field == field; });
  }

  static bool has_positional(const Command& command) {
    for (const Arg& arg : command.args)
      if (arg.positional()) return true;
    return false;
  }

  static std::vector<std::string> subcommand_names(const Command& command) {
    std::vector<std::string> names;
    for (const Command& sub : command.subcommands) names.push_back(sub.name);
    // Added by hand because "help" is not in the tree; this puts it last in the list and among the
    // names offered for a mistyped word.
    names.push_back(help_subcommand().name);
    return names;
  }

  const std::vector<std::string>& words_;
  std::vector<Level> levels_;
  std::size_t next_ = 1;
  const Arg* pending_ = nullptr;  // an option still waiting for its value
  bool trailing_ = false;         // after "--": only positional values follow
};

}  // namespace

ParseOutcome parse_words(const Command& root, const std::vector<std::string>& words) {
  return Parser(root, words).run();
}

std::string program_name(const std::vector<std::string>& words) {
  if (words.empty() || words[0].empty()) return "brivolt";
  // Without a '/', find_last_of returns npos, and adding 1 wraps to 0, which keeps the whole word.
  // "/usr/bin/brivolt" gives "brivolt"; a word ending in '/' gives an empty name and so the
  // fallback.
  std::string name = words[0].substr(words[0].find_last_of('/') + 1);
  return name.empty() || !utf8::is_valid(name) ? "brivolt" : name;
}

std::string format_error(const std::string& message, const std::vector<std::string>& tips,
                         const std::string& usage) {
  std::string out = "error: " + message + "\n";
  // Sets the tips off with a blank line. The one before the usage is added with or without tips.
  if (!tips.empty()) out += "\n";
  for (const std::string& tip : tips) out += "  tip: " + tip + "\n";
  return out + "\nUsage: " + usage + "\n\nFor more information, try '--help'.\n";
}

}  // namespace cli
