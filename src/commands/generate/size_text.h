#pragma once

#include <cstdint>
#include <string>

namespace generate {

// A byte count as the upload's summary shows it: "1024 bytes", "1.50 KB", "1.00 MB". Above
// 1,024 bytes in KB, above 1,048,576 in MB, with two decimals (exact ties to even).
std::string size_text(std::uint64_t bytes);

}  // namespace generate
