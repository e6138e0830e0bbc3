#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace ftpc {

// One reply of the server: its code and its lines as received, without their line ends,
// joined by "\n" ("230 Login successful.").
struct Reply {
  int code = 0;
  std::string text;
};

// Gathers the bytes of the control connection into replies: one line "123 text", or the
// lines from "123-text" up to the next line that begins with "123 ".
class ReplyReader {
 public:
  void feed(std::string_view bytes) { buffer_.append(bytes); }
  // The next whole reply; nothing while more bytes are needed. Bytes that are no reply, or
  // a reply longer than any server needs, are a failure.
  Fallible<std::optional<Reply>> next();

 private:
  std::string buffer_;
};

// The port of a PASV reply ("227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)"): the first six
// numbers after the code. Nothing when they are missing, out of range, or give port 0.
std::optional<std::uint16_t> passive_port(std::string_view reply_text);

// The path that a PWD reply names between double quotes (a doubled quote stands for one).
std::optional<std::string> quoted_path(std::string_view reply_text);

}  // namespace ftpc
