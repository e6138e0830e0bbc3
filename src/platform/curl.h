#pragma once

#include <memory>

#include "api/client/http_transport.h"
#include "error/result.h"

// The HTTP client proper, on libcurl. The library is loaded when the first transport is
// built, not linked, so that commands which send no request never pay for mapping it.
namespace curl {

inline constexpr const char* kLibraryName = "libcurl.so.4";

// One transport owns one easy handle: the requests of one command reuse its connection.
// A library that cannot be loaded, or a handle that cannot be made, is CliError::Http.
Result<std::unique_ptr<HttpTransport>> make_transport(const char* library = kLibraryName);

}  // namespace curl
