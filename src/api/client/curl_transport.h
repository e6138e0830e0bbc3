#pragma once

#include <memory>

#include "api/client/http_transport.h"
#include "error/result.h"

namespace api {

// The HTTP client proper, on the system's libcurl (loaded when the first transport is
// built, unless a warm-up has started it before). One transport owns one easy handle: the
// requests of one command reuse its connection. A library that cannot be loaded, or a
// handle that cannot be made, is CliError::Http.
Result<std::unique_ptr<HttpTransport>> make_curl_transport();
// The same on the libcurl of another name, loaded for this transport.
Result<std::unique_ptr<HttpTransport>> make_curl_transport(const char* library);

// Starts loading libcurl on a worker of the current runtime and returns at once, so that
// the first transport finds the library ready, or waits only for the rest of the work.
// For a caller that knows a request will follow; without a runtime it does nothing.
void warm_up_curl_transport();

}  // namespace api
