#pragma once

#include <string>

#include "platform/zip/archive.h"

namespace zip::detail {

inline Error invalid(std::string reason) {
  return {Error::Kind::Invalid, std::move(reason)};
}
inline Error unsupported(std::string reason) {
  return {Error::Kind::Unsupported, std::move(reason)};
}
inline Error io(std::string reason) {
  return {Error::Kind::Io, std::move(reason)};
}

// The reason of every decoder whose compressed data stops before its stream does.
inline constexpr const char* kTruncated = "Unexpected end of compressed data";

}  // namespace zip::detail
