#include "api/client/truncate.h"

namespace api {

std::string truncate_to_200(std::string_view text) {
  constexpr std::size_t kLimit = 200;
  if (text.size() <= kLimit) return std::string(text);
  std::size_t cut = kLimit;
  // Continuation bytes (10xxxxxx) never start a character: back up to one that does.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut));
}

}  // namespace api
