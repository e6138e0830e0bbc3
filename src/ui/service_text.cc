#include "ui/service_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/quote.h"

namespace ui {
namespace {

// The byte length of the character at the start of `text` that is escaped, 0 for any other.
std::size_t escaped_at(std::string_view text, char32_t& code) {
  auto c = static_cast<unsigned char>(text[0]);
  // Most bytes can start no control character at all: decide those without a call.
  if (c >= 0x20 && c != 0x7F && c != 0xC2) return 0;
  std::size_t len = quote::control_at(text, code);
  if (len != 0 && (code == '\t' || code == '\n' || code == '\r')) return 0;
  return len;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

std::uint64_t has_zero_byte(std::uint64_t w) {
  return (w - kOnes) & ~w & kHighBits;
}

// Whether one of the eight bytes could begin a character to escape: a byte below 0x20,
// DEL, or 0xC2, the lead byte of the C1 controls.
bool may_begin_escape(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  std::uint64_t below_blank = (w - kOnes * 0x20) & ~w & kHighBits;
  return (below_blank | has_zero_byte(w ^ (kOnes * 0x7F)) | has_zero_byte(w ^ (kOnes * 0xC2))) != 0;
}

// Where the first character to escape starts, or npos when there is none. Service text
// rarely holds one, so it is looked for eight bytes at a time, byte by byte only within
// a word that might hold one.
std::size_t first_escape(std::string_view text) {
  char32_t code;
  std::size_t i = 0;
  while (i < text.size()) {
    if (i + 8 <= text.size() && !may_begin_escape(text.data() + i)) {
      i += 8;
      continue;
    }
    for (std::size_t stop = std::min(i + 8, text.size()); i < stop; ++i) {
      if (escaped_at(text.substr(i), code) != 0) return i;
    }
  }
  return std::string_view::npos;
}

// The text with its escapes, the first of which starts at `i`.
std::string escape_from(std::string_view text, std::size_t i) {
  std::string out;
  out.reserve(text.size());
  std::size_t plain = 0;  // start of the run not yet copied
  while (i < text.size()) {
    char32_t code;
    std::size_t len = escaped_at(text.substr(i), code);
    if (len == 0) {
      ++i;
      continue;
    }
    out.append(text, plain, i - plain);
    quote::append_escape(out, code);
    i += len;
    plain = i;
  }
  out.append(text, plain, std::string_view::npos);
  return out;
}

}  // namespace

std::string service_text(std::string_view text) {
  std::size_t start = first_escape(text);
  if (start == std::string_view::npos) return std::string(text);
  return escape_from(text, start);
}

}  // namespace ui
