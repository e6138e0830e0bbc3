#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error/result.h"

// What the service client asks of an HTTP implementation: one request out, one whole reply
// back. The real one is libcurl (curl_transport.h); unit tests substitute a fake.

enum class HttpMethod { Get, Post, Delete };

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  // Absolute http or https URL, used as given apart from the query appended below.
  std::string url;
  // Appended form-encoded ("key=value&..."), after any query the URL already has.
  std::vector<std::pair<std::string, std::string>> query;
  std::vector<std::pair<std::string, std::string>> headers;
  // Sent as is when has_body; a POST without a body sends zero bytes and no content type.
  bool has_body = false;
  std::string body;
};

struct HttpResponse {
  int status = 0;
  // The URL that answered, after any redirects.
  std::string final_url;
  // The raw Content-Type header value of the final reply, empty when absent.
  std::string content_type;
  // The reply body exactly as received.
  std::string body;
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Sends the request once. Failures are CliError::Http with the client's error text.
  virtual Result<HttpResponse> perform(const HttpRequest& request) = 0;
};

// Builds the HTTP client of one service client; a failure is CliError::Http.
using HttpTransportFactory = std::function<Result<std::unique_ptr<HttpTransport>>()>;

namespace http {

// Text that may go on the wire as a URL or a header value: no control characters at all
// (CR and LF would let it start a header or a request of its own, and a NUL would cut it
// short where a C library reads it).
bool wire_text_allowed(std::string_view text);

// application/x-www-form-urlencoded form of one key or value.
std::string form_encode(std::string_view text);

}  // namespace http
