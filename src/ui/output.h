#pragma once

#include <cstdio>
#include <string_view>

namespace ui {

// Every line the program prints goes through these: the whole text is written and flushed
// under the stream's own lock, so texts from different threads never interleave. A failed
// write (a closed pipe, a full disk) is dropped; the program goes on.
void write_out(std::string_view text);
void write_err(std::string_view text);

// The same for any stdio stream.
void write_to(std::FILE* stream, std::string_view text);

}  // namespace ui
