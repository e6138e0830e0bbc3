/*
 * Builds the service client and its requests, and carries out the download. The factories settle
 * the token question first and then obtain a transport, which the client owns from then on.
 * request() and post_json() turn a path into either a complete HttpRequest or an error, and send
 * nothing themselves. download() drives the transport directly because its success is raw archive
 * bytes and not a record; the other operations go through exchange().
 */
#include "api/client/api_client.h"

#include <new>
#include <utility>

#include "api/client/curl_transport.h"
#include "api/client/reply_text.h"
#include "api/client/response_rule.h"

ApiClient::ApiClient(std::string api_url, std::optional<std::string> token,
                     std::unique_ptr<HttpTransport> client)
    : api_url_(std::move(api_url)), token_(std::move(token)), client_(std::move(client)) {}

Result<ApiClient> ApiClient::authenticated(const Config& config) {
  return authenticated(config, [] { return api::make_curl_transport(); });
}

Result<ApiClient> ApiClient::create(const Config& config) {
  return create(config, [] { return api::make_curl_transport(); });
}

Result<ApiClient> ApiClient::authenticated(const Config& config, const HttpTransportFactory& make) {
  if (!config.access_token) return CliError::NotAuthenticated();
  return create(config, make);
}

Result<ApiClient> ApiClient::create(const Config& config, const HttpTransportFactory& make) {
  Result<std::unique_ptr<HttpTransport>> client = make();
  if (!client.ok()) return client.error();
  return ApiClient(config.api_url, config.access_token, std::move(client.value()));
}

Result<HttpRequest> ApiClient::request(HttpMethod method, const std::string& path,
                                       Auth auth) const {
  HttpRequest req;
  req.method = method;
  // Plain concatenation: the configured address is used exactly as given.
  req.url = api_url_ + path;
  if (auth == Auth::Bearer) {
    // create() lets a client exist without a token, so the check is needed here too: whoami() on
    // such a client ends in NotAuthenticated with nothing sent.
    if (!token_) return CliError::NotAuthenticated();
    req.headers.emplace_back("Authorization", "Bearer " + *token_);
  }
  return req;
}

Result<HttpRequest> ApiClient::post_json(const std::string& path, const api::RequestBody& body,
                                         Auth auth) const {
  // The request comes first, so a missing token is reported before the body is serialized.
  Result<HttpRequest> req = request(HttpMethod::Post, path, auth);
  if (!req.ok()) return req;
  Result<std::string> json = body.json();
  if (!json.ok()) return std::move(json).take_error();
  req->headers.emplace_back("Content-Type", "application/json");
  req->has_body = true;
  req->body = std::move(json.value());
  return req;
}

Result<std::string> ApiClient::download(const std::string& job_id) {
  Result<HttpRequest> req = request(HttpMethod::Get, "/generate/download/" + job_id, Auth::Bearer);
  if (!req.ok()) return req.error();
  Result<HttpResponse> reply = client_->perform(*req);
  if (!reply.ok()) return reply.error();
  if (reply->status >= 200 && reply->status <= 299) return std::move(reply->body);
  // Taken before the move below gives the body away; the out-of-memory message still needs the
  // size.
  std::size_t size = reply->body.size();
  try {
    return api::download_failure(
        api::decode_reply_text(std::move(reply->body), reply->content_type));
  } catch (const std::bad_alloc&) {
    return api::out_of_memory_failure(size);
  }
}
