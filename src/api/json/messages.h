#pragma once

#include <string>
#include <string_view>

namespace json {

// The reader's texts for malformed JSON; users see them verbatim inside API errors.
namespace msg {
inline constexpr std::string_view kEofValue = "EOF while parsing a value";
inline constexpr std::string_view kEofObject = "EOF while parsing an object";
inline constexpr std::string_view kEofList = "EOF while parsing a list";
inline constexpr std::string_view kEofString = "EOF while parsing a string";
inline constexpr std::string_view kExpectedValue = "expected value";
inline constexpr std::string_view kExpectedIdent = "expected ident";
inline constexpr std::string_view kExpectedColon = "expected `:`";
inline constexpr std::string_view kExpectedListEnd = "expected `,` or `]`";
inline constexpr std::string_view kExpectedObjectEnd = "expected `,` or `}`";
inline constexpr std::string_view kKeyMustBeString = "key must be a string";
inline constexpr std::string_view kTrailingComma = "trailing comma";
inline constexpr std::string_view kTrailingCharacters = "trailing characters";
inline constexpr std::string_view kInvalidNumber = "invalid number";
inline constexpr std::string_view kNumberOutOfRange = "number out of range";
inline constexpr std::string_view kControlCharacter =
    "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr std::string_view kInvalidEscape = "invalid escape";
inline constexpr std::string_view kLoneSurrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view kEndOfHexEscape = "unexpected end of hex escape";
inline constexpr std::string_view kRecursionLimit = "recursion limit exceeded";
}  // namespace msg

// How a string is named in "invalid type" messages: `string "..."` with quotes, backslashes
// and control characters escaped, so the message stays on one line.
std::string found_string(std::string_view s);

// "invalid type: {found}, expected {expected}".
std::string invalid_type_message(std::string_view found, std::string_view expected);

}  // namespace json
