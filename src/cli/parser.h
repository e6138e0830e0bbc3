#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "cli/grammar.h"

// Matching of the argument words against a grammar. Pure: the outcome says what to print
// and with which status, and the caller does the printing.
namespace cli {

using Value = std::variant<bool, std::string, std::uint64_t, std::uint32_t>;

struct Matches {
  std::vector<std::string> path;        // the chosen command names below the root
  std::map<std::string, Value> values;  // by field; a global option given deeper wins
};

// Help, version or a rejected command line: the text, its stream and the exit status.
struct Exit {
  int status = 0;
  bool to_stderr = false;
  std::string text;
};

using ParseOutcome = std::variant<Matches, Exit>;

// `words` are the process arguments, the program path first.
ParseOutcome parse_words(const Command& root, const std::vector<std::string>& words);

// The program name shown in usage lines: the file name of the program path.
std::string program_name(const std::vector<std::string>& words);

// The parser's error report: "error: ", the message, any tips, the usage and the hint.
std::string format_error(const std::string& message, const std::vector<std::string>& tips,
                         const std::string& usage);

}  // namespace cli
