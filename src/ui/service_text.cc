#include "ui/service_text.h"

#include "platform/quote.h"

namespace ui {
namespace {

// The byte length of the character at the start of `text` that is escaped, 0 for any other.
std::size_t escaped_at(std::string_view text, char32_t& code) {
  std::size_t len = quote::control_at(text, code);
  if (len != 0 && (code == '\t' || code == '\n' || code == '\r')) return 0;
  return len;
}

}  // namespace

std::string service_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t plain = 0;  // start of the run not yet copied
  std::size_t i = 0;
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

}  // namespace ui
