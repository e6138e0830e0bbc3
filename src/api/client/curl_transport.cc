#include "api/client/curl_transport.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "api/client/proxy_env.h"
#include "platform/curl_library.h"
#include "platform/runtime.h"

namespace api {
namespace {

using curl::Library;

constexpr long kTimeoutMs = 30000;
constexpr long kMaxRedirects = 10;
constexpr const char* kProtocols = "http,https";
constexpr long kReceiveChunk = 512L << 10;

CliError builder_error() {
  return CliError::Http("builder error");
}

CliError url_error(const char* phrase, const std::string& url) {
  return CliError::Http(std::string(phrase) + " for url (" + url + ")");
}

bool has_http_scheme(std::string_view url) {
  auto starts = [url](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
  };
  return starts("http://") || starts("https://");
}

// libcurl says "unsupported protocol" both for a redirect to a scheme we refuse and for a
// peer that does not answer in HTTP; the first URL was http(s), so the URL where the
// transfer stopped tells the two apart.
bool is_redirect_failure(CURLcode code, std::string_view at) {
  switch (code) {
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_URL_MALFORMAT:
      return true;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return !has_http_scheme(at);
    default:
      return false;
  }
}

// Owns a header list for the duration of one transfer.
class HeaderList {
 public:
  explicit HeaderList(const Library& api) : api_(api) {}
  ~HeaderList() { api_.slist_free_all(list_); }
  HeaderList(const HeaderList&) = delete;
  HeaderList& operator=(const HeaderList&) = delete;
  bool add(const std::string& line) {
    curl_slist* next = api_.slist_append(list_, line.c_str());
    if (next == nullptr) return false;
    list_ = next;
    return true;
  }
  curl_slist* get() const { return list_; }

 private:
  const Library& api_;
  curl_slist* list_ = nullptr;
};

// Owns one URL handle of libcurl's URL parser.
class ParsedUrl {
 public:
  explicit ParsedUrl(const Library& api) : api_(api), url_(api.url_new()) {}
  ~ParsedUrl() { api_.url_cleanup(url_); }
  ParsedUrl(const ParsedUrl&) = delete;
  ParsedUrl& operator=(const ParsedUrl&) = delete;

  bool parse(const std::string& text) {
    return url_ != nullptr && api_.url_set(url_, CURLUPART_URL, text.c_str(),
                                           CURLU_ALLOW_SPACE | CURLU_URLENCODE) == CURLUE_OK;
  }
  bool has_http_scheme() const {
    std::optional<std::string> scheme = part(CURLUPART_SCHEME, 0);
    return scheme == "http" || scheme == "https";
  }
  bool append_query(const std::string& pair) {
    return api_.url_set(url_, CURLUPART_QUERY, pair.c_str(), CURLU_APPENDQUERY) == CURLUE_OK;
  }
  std::optional<std::string> text() const { return part(CURLUPART_URL, CURLU_NO_DEFAULT_PORT); }

 private:
  std::optional<std::string> part(CURLUPart which, unsigned int flags) const {
    char* value = nullptr;
    if (api_.url_get(url_, which, &value, flags) != CURLUE_OK) return std::nullopt;
    std::string out = value;
    api_.free(value);
    return out;
  }

  const Library& api_;
  CURLU* url_;
};

// What the callbacks gather while one transfer runs.
struct Transfer {
  Transfer(const Library& api, CURL* easy) : api(api), easy(easy) {}
  const Library& api;
  CURL* easy;
  std::string body;
  curl_off_t declared = -1;  // the reply's Content-Length, -1 when it gave none
  bool body_started = false;
  bool head_complete = false;
  bool out_of_memory = false;
  long head_status = 0;
};

// A declared length sizes the buffer once, so that a large reply is not copied as it
// grows. The peer may declare more than it sends, so no more than this is taken on its
// word; past it the buffer doubles as bytes arrive, never beyond the declared length.
constexpr std::size_t kMaxUpFront = std::size_t{64} << 20;

void size_for_declared_length(Transfer& t) {
  if (t.api.getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &t.declared) != CURLE_OK)
    t.declared = -1;
  if (t.declared > 0) t.body.reserve(std::min(static_cast<std::size_t>(t.declared), kMaxUpFront));
}

void append_body(Transfer& t, const char* data, std::size_t n) {
  std::size_t needed = t.body.size() + n;
  if (needed > t.body.capacity()) {
    std::size_t next = std::max(needed, 2 * t.body.capacity());
    if (t.declared > 0 && static_cast<std::size_t>(t.declared) >= needed)
      next = std::min(next, static_cast<std::size_t>(t.declared));
    // A new string of its own: reserve() would round the size up to twice the old one.
    std::string grown;
    grown.reserve(next);
    grown.append(t.body);
    t.body.swap(grown);
  }
  t.body.append(data, n);
}

// No exception may cross libcurl's C frames: a body that does not fit in memory stops the
// transfer (a short count makes libcurl give up) and is reported after it.
size_t on_body(char* data, size_t size, size_t count, void* user) {
  Transfer* t = static_cast<Transfer*>(user);
  try {
    if (!t->body_started) size_for_declared_length(*t);
    t->body_started = true;
    append_body(*t, data, size * count);
  } catch (const std::bad_alloc&) {
    t->out_of_memory = true;
    return 0;
  } catch (const std::length_error&) {
    t->out_of_memory = true;
    return 0;
  }
  return size * count;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  Transfer* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (line.substr(0, 5) == "HTTP/") {
    t->head_complete = false;
    std::size_t sp = line.find(' ');
    t->head_status =
        sp == std::string_view::npos ? 0 : std::atol(std::string(line.substr(sp + 1, 3)).c_str());
  } else if (line == "\r\n" || line == "\n") {
    t->head_complete = true;
  }
  return size * count;
}

class CurlTransport final : public HttpTransport {
 public:
  CurlTransport(Library api, CURL* easy) : api_(api), easy_(easy) {}
  ~CurlTransport() override {
    api_.easy_cleanup(easy_);
    api_.global_cleanup();
  }
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  Result<HttpResponse> perform(const HttpRequest& request) override;

 private:
  Result<std::string> normalize_url(const HttpRequest& request) const;
  bool set_options(const HttpRequest& request, const std::string& url, HeaderList& headers,
                   Transfer& transfer);
  bool set_transfer(const std::string& url, Transfer& transfer);
  bool set_proxy(const std::string& url);
  bool set_headers(const HttpRequest& request, HeaderList& headers);
  bool set_method(const HttpRequest& request);
  CURLcode run_transfer();
  std::string effective_url(const std::string& fallback) const;
  CliError transfer_error(CURLcode code, const Transfer& transfer, const std::string& url) const;
  // The reply of a finished transfer, with the body it gathered.
  HttpResponse response(const std::string& url, std::string body) const;

  Library api_;
  CURL* easy_;
};

// Parses the URL as an absolute http(s) URL, appends the query and gives it back in its
// normal form (scheme and host in lower case, a default port left out).
Result<std::string> CurlTransport::normalize_url(const HttpRequest& request) const {
  ParsedUrl url(api_);
  if (!url.parse(request.url) || !url.has_http_scheme()) return builder_error();
  for (const auto& [key, value] : request.query) {
    if (!url.append_query(http::form_encode(key) + "=" + http::form_encode(value)))
      return builder_error();
  }
  std::optional<std::string> text = url.text();
  if (!text) return builder_error();
  return std::move(*text);
}

bool CurlTransport::set_options(const HttpRequest& request, const std::string& url,
                                HeaderList& headers, Transfer& transfer) {
  api_.easy_reset(easy_);
  return set_transfer(url, transfer) && set_proxy(url) && set_headers(request, headers) &&
         set_method(request);
}

bool CurlTransport::set_transfer(const std::string& url, Transfer& transfer) {
  bool ok = api_.setopt(easy_, CURLOPT_URL, url.c_str()) == CURLE_OK;
  ok = ok && api_.setopt(easy_, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  // Larger reads than the default 16 KiB: far fewer calls for a large reply.
  ok = ok && api_.setopt(easy_, CURLOPT_BUFFERSIZE, kReceiveChunk) == CURLE_OK;
  ok = ok && api_.setopt(easy_, CURLOPT_TIMEOUT_MS, kTimeoutMs) == CURLE_OK;
  ok = ok && api_.setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  ok = ok && api_.setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK;
  ok = ok && api_.setopt(easy_, CURLOPT_PROTOCOLS_STR, kProtocols) == CURLE_OK;
  ok = ok && api_.setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols) == CURLE_OK;
  ok = ok && api_.setopt(easy_, CURLOPT_WRITEFUNCTION, &on_body) == CURLE_OK;
  ok = ok && api_.setopt(easy_, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
  // A proxy's answer to CONNECT is no reply head of ours.
  ok = ok && api_.setopt(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK;
  ok = ok && api_.setopt(easy_, CURLOPT_HEADERFUNCTION, &on_header) == CURLE_OK;
  return ok && api_.setopt(easy_, CURLOPT_HEADERDATA, &transfer) == CURLE_OK;
}

// libcurl finds the proxies in the environment itself, but for two choices of ours.
bool CurlTransport::set_proxy(const std::string& url) {
  ProxyChoice choice = choose_proxy(url, [](const char* name) { return std::getenv(name); });
  bool ok = true;
  if (choice.proxy) ok = api_.setopt(easy_, CURLOPT_PROXY, choice.proxy->c_str()) == CURLE_OK;
  if (choice.no_proxy)
    ok = ok && api_.setopt(easy_, CURLOPT_NOPROXY, choice.no_proxy->c_str()) == CURLE_OK;
  return ok;
}

bool CurlTransport::set_headers(const HttpRequest& request, HeaderList& headers) {
  // libcurl would otherwise add a form content type to a bare POST and an Expect header
  // (and a wait) to a large one.
  bool ok = headers.add("Expect:");
  if (request.method == HttpMethod::Post && !request.has_body)
    ok = ok && headers.add("Content-Type:");
  for (const auto& [name, value] : request.headers) ok = ok && headers.add(name + ": " + value);
  return ok && api_.setopt(easy_, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK;
}

bool CurlTransport::set_method(const HttpRequest& request) {
  switch (request.method) {
    case HttpMethod::Get:
      return api_.setopt(easy_, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    case HttpMethod::Delete:
      return api_.setopt(easy_, CURLOPT_CUSTOMREQUEST, "DELETE") == CURLE_OK;
    case HttpMethod::Post:
      break;
  }
  // A POST without a body sends zero bytes.
  const char* body = request.has_body ? request.body.c_str() : "";
  curl_off_t size = request.has_body ? static_cast<curl_off_t>(request.body.size()) : 0;
  bool ok = api_.setopt(easy_, CURLOPT_POST, 1L) == CURLE_OK;
  ok = ok && api_.setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, size) == CURLE_OK;
  return ok && api_.setopt(easy_, CURLOPT_POSTFIELDS, body) == CURLE_OK;
}

// The transfer itself runs on the runtime's workers; the calling thread waits for it.
CURLcode CurlTransport::run_transfer() {
  CURLcode code = CURLE_OK;
  auto job = [this, &code] { code = api_.easy_perform(easy_); };
  if (Runtime* rt = Runtime::current()) {
    rt->run(job);
  } else {
    job();
  }
  return code;
}

std::string CurlTransport::effective_url(const std::string& fallback) const {
  char* url = nullptr;
  if (api_.getinfo(easy_, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url != nullptr) return url;
  return fallback;
}

CliError CurlTransport::transfer_error(CURLcode code, const Transfer& transfer,
                                       const std::string& url) const {
  std::string at = effective_url(url);
  if (transfer.out_of_memory)
    return url_error("out of memory while receiving the response body", at);
  if (is_redirect_failure(code, at)) return url_error("error following redirect", at);
  bool in_body =
      transfer.body_started || code == CURLE_PARTIAL_FILE ||
      (transfer.head_complete && (transfer.head_status < 300 || transfer.head_status >= 400));
  return url_error(in_body ? "request or response body error" : "error sending request", at);
}

// Nothing goes out that libcurl would cut short or that could split the request.
bool sendable(const HttpRequest& request) {
  if (!http::wire_text_allowed(request.url)) return false;
  for (const auto& header : request.headers) {
    if (!http::wire_text_allowed(header.second)) return false;
  }
  return true;
}

Result<HttpResponse> CurlTransport::perform(const HttpRequest& request) {
  if (!sendable(request)) return builder_error();
  Result<std::string> url = normalize_url(request);
  if (!url.ok()) return url.error();
  HeaderList headers(api_);
  Transfer transfer(api_, easy_);
  if (!set_options(request, *url, headers, transfer)) return builder_error();
  CURLcode code = run_transfer();
  if (code != CURLE_OK) return transfer_error(code, transfer, *url);
  return response(*url, std::move(transfer.body));
}

HttpResponse CurlTransport::response(const std::string& url, std::string body) const {
  HttpResponse out;
  long status = 0;
  api_.getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  out.status = static_cast<int>(status);
  out.final_url = effective_url(url);
  char* type = nullptr;
  if (api_.getinfo(easy_, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr)
    out.content_type = type;
  out.body = std::move(body);
  return out;
}

}  // namespace

Result<std::unique_ptr<HttpTransport>> make_curl_transport() {
  return make_curl_transport(curl::kLibraryName);
}

Result<std::unique_ptr<HttpTransport>> make_curl_transport(const char* library) {
  std::string why;
  std::optional<Library> api = curl::load(library, &why);
  if (!api) return CliError::Http("builder error: " + why);
  if (api->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return builder_error();
  CURL* easy = api->easy_init();
  if (easy == nullptr) {
    api->global_cleanup();
    return builder_error();
  }
  return std::unique_ptr<HttpTransport>(new CurlTransport(*api, easy));
}

}  // namespace api
