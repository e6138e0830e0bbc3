#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0 when it does
// not start with one (overlong forms, surrogates and values above U+10FFFF included); then
// `invalid`, when given, receives the length of the longest start that could have begun
// one, which is what a single U+FFFD stands for when decoding leniently.
std::size_t sequence_length(std::string_view text, std::size_t* invalid = nullptr);

// The length of the longest prefix of `text` that is well-formed UTF-8. Runs of ASCII, the
// bulk of most texts, are checked a word at a time.
std::size_t valid_prefix(std::string_view text);

bool is_valid(std::string_view text);

// The longest prefix of at most `max_bytes` bytes that ends on a character boundary.
std::string_view prefix_within(std::string_view text, std::size_t max_bytes);

// Appends the UTF-8 form of a code point up to U+10FFFF (surrogates are the caller's to
// keep out).
void append(std::string& out, char32_t code_point);

// The bytes as UTF-8, each maximal ill-formed sequence replaced with one U+FFFD; text that is
// already well formed comes back as it is (moved, not copied, from the second form).
std::string lossy(std::string_view bytes);
std::string lossy(std::string&& bytes);

// The number of characters of a UTF-8 text: every byte but continuation bytes counts.
std::size_t char_count(std::string_view text);

}  // namespace utf8
