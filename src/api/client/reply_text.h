#pragma once

#include <string>
#include <string_view>

namespace api {

// The reply body as UTF-8 text. A leading byte-order mark chooses the encoding and is
// dropped; otherwise the charset of the Content-Type value does, UTF-8 when it names none
// or one we do not know. Bytes that do not decode become U+FFFD, so this never fails.
// A body that is already valid UTF-8 is given back itself, moved, not copied.
std::string decode_reply_text(std::string&& body, std::string_view content_type);

// The charset parameter of a Content-Type value, lower-cased; empty when there is none.
std::string charset_of(std::string_view content_type);

}  // namespace api
