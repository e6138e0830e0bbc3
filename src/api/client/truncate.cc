/*
 * Copies the kept prefix, so the result does not depend on the input's lifetime.
 */
#include "api/client/truncate.h"

#include "platform/utf8.h"

namespace api {

std::string truncate_to_200(std::string_view text) {
  return std::string(utf8::prefix_within(text, 200));
}

}  // namespace api
