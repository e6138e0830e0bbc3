/*
 * Composes the "invalid type" texts; found_string supplies the quoted, escaped form that can serve
 * as the found part.
 */
#include "api/json/messages.h"

#include "platform/quote.h"

namespace json {

std::string found_string(std::string_view s) {
  return "string " + quote::debug(s);
}

std::string invalid_type_message(std::string_view found, std::string_view expected) {
  std::string out = "invalid type: ";
  out.append(found);
  out += ", expected ";
  out.append(expected);
  return out;
}

}  // namespace json
