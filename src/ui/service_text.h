#pragma once

#include <string>
#include <string_view>

namespace ui {

// Text that came from the service, made safe to write to a terminal: the control
// characters that could move the cursor, clear the screen or retitle the window (ESC and
// the other C0 controls but tab, line feed and carriage return, DEL, and the C1 controls
// U+0080 to U+009F) are written as escapes like \u{1b}; everything else as it came. The
// text is UTF-8 (reply text is decoded leniently first).
std::string service_text(std::string_view text);

// The same appended to `out`, which grows once, by exactly what the escaped text needs: a
// message around a large reply body costs no more than the message.
void append_service_text(std::string& out, std::string_view text);

}  // namespace ui
