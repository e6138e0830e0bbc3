#pragma once

#include <memory>

#include "api/client/http_transport.h"
#include "error/result.h"

namespace api {

// The HTTP client proper, on libcurl (loaded when the first transport is built). One
// transport owns one easy handle: the requests of one command reuse its connection. A
// library that cannot be loaded, or a handle that cannot be made, is CliError::Http.
Result<std::unique_ptr<HttpTransport>> make_curl_transport();
Result<std::unique_ptr<HttpTransport>> make_curl_transport(const char* library);

}  // namespace api
