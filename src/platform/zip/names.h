#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How an entry's name bytes become UTF-8.
namespace zip::detail {

// Code page 437, the names' encoding when nothing says otherwise; bytes below 0x80 are ASCII.
std::string from_cp437(std::string_view bytes);

// The name of a header: its own bytes when `flags` has the UTF-8 bit (11), else the UTF-8
// name of an Info-ZIP Unicode path field (0x7075, version 1) whose CRC-32 matches the
// header's name bytes, else the bytes read as code page 437. UTF-8 that is not well
// formed has each bad sequence replaced with U+FFFD.
std::string entry_name(std::string_view raw, std::uint16_t flags, std::string_view extra);

}  // namespace zip::detail
