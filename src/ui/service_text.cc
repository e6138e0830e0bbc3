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

// Where the next character to escape starts at or after `i`, or npos when there is none.
// Service text rarely holds one, so it is looked for eight bytes at a time, byte by byte
// only within a word that might hold one.
std::size_t next_escape(std::string_view text, std::size_t i) {
  char32_t code;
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

// Calls visit(at, length, code) for each character to escape, in order, the first of
// which starts at `first`.
template <class Visit>
void for_each_escape(std::string_view text, std::size_t first, Visit visit) {
  for (std::size_t i = first; i != std::string_view::npos; i = next_escape(text, i)) {
    char32_t code;
    std::size_t len = escaped_at(text.substr(i), code);
    visit(i, len, code);
    i += len;
  }
}

// The length of the escape of the code: four bytes and one per hex digit.
std::size_t escape_length(char32_t code) {
  std::size_t digits = 1;
  while (code >>= 4) ++digits;
  return 4 + digits;
}

std::size_t escaped_size(std::string_view text, std::size_t first) {
  std::size_t size = text.size();
  for_each_escape(text, first, [&](std::size_t, std::size_t len, char32_t code) {
    size += escape_length(code) - len;
  });
  return size;
}

}  // namespace

void append_service_text(std::string& out, std::string_view text) {
  // Most service text holds nothing to escape: then it is looked through once.
  std::size_t first = next_escape(text, 0);
  if (first == std::string_view::npos) {
    out.append(text);
    return;
  }
  out.reserve(out.size() + escaped_size(text, first));
  std::size_t plain = 0;  // start of the run not yet copied
  for_each_escape(text, first, [&](std::size_t at, std::size_t len, char32_t code) {
    out.append(text, plain, at - plain);
    quote::append_escape(out, code);
    plain = at + len;
  });
  out.append(text, plain, std::string_view::npos);
}

std::string service_text(std::string_view text) {
  std::string out;
  append_service_text(out, text);
  return out;
}

}  // namespace ui
