#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "api/client/http_transport.h"
#include "api/client/request_body.h"
#include "api/json/value.h"
#include "api/models/models.h"
#include "config/config.h"
#include "error/result.h"

// The client of the service: its address, the access token and one HTTP client. Every
// operation sends one request and reads the reply by the one response rule (the download
// by its own). A client lives for one command.
class ApiClient {
 public:
  // For every command that needs a signed-in user: NotAuthenticated without a stored
  // token (an empty one counts as stored), before any HTTP client is built.
  static Result<ApiClient> authenticated(const Config& config);
  // For login only: the stored token, if any, is kept but not required.
  static Result<ApiClient> create(const Config& config);
  // The same with another HTTP client than libcurl's.
  static Result<ApiClient> authenticated(const Config& config, const HttpTransportFactory& make);
  static Result<ApiClient> create(const Config& config, const HttpTransportFactory& make);

  ApiClient(std::string api_url, std::optional<std::string> token,
            std::unique_ptr<HttpTransport> client);

  Result<AuthResponse> login(const std::string& email, const std::string& password);
  Result<AuthResponse> whoami();
  Result<ApiResponse> logout();

  Result<ProjectListResponse> get_projects();
  Result<ProjectDetailResponse> get_project(std::uint64_t id);
  Result<ProjectCreateResponse> create_project(const std::string& name,
                                               const std::optional<std::string>& description);
  Result<json::Value> delete_project(std::uint64_t id);

  Result<SchemaListResponse> list_schemas(std::uint64_t project_id);
  Result<SchemaCreateResponse> create_schema(std::uint64_t project_id,
                                             const std::string& schema_name,
                                             const std::optional<std::string>& description);
  Result<SchemaImportResponse> import_sql(std::uint64_t schema_id, const std::string& sql_content,
                                          std::optional<std::uint32_t> schema_version);
  Result<SchemaStructureResponse> get_schema_structure(std::uint64_t schema_id);
  Result<json::Value> delete_schema(std::uint64_t schema_id);
  Result<SchemaVersionListResponse> get_schema_versions(std::uint64_t schema_id);
  // `version` is a path segment: the decimal version id, or "v" and the version number.
  Result<json::Value> delete_schema_version(std::uint64_t schema_id, const std::string& version);

  Result<TemplateListResponse> get_templates();
  Result<TemplateDetailResponse> get_template(std::uint64_t id);
  Result<ApiResponse> link_template(std::uint64_t template_id, std::uint64_t project_id);
  Result<ApiResponse> unlink_template(std::uint64_t template_id, std::uint64_t project_id);

  Result<GenerateResponse> generate(std::uint64_t project_id, std::uint64_t template_id);
  // The archive bytes of a finished job.
  Result<std::string> download(const std::string& job_id);
  // The settings alone; the reply's `success` is not looked at.
  Result<FtpSettings> get_ftp_settings(std::uint64_t project_id);

  const std::string& api_url() const { return api_url_; }

 private:
  enum class Auth { None, Bearer };
  // The request for api_url + path, with the bearer header when asked for.
  Result<HttpRequest> request(HttpMethod method, const std::string& path, Auth auth) const;
  // The body is written once, straight into the request.
  Result<HttpRequest> post_json(const std::string& path, const api::RequestBody& body,
                                Auth auth = Auth::Bearer) const;
  // Sends the request and applies the response rule for T.
  template <class T>
  Result<T> exchange(Result<HttpRequest> request);

  std::string api_url_;
  std::optional<std::string> token_;
  std::unique_ptr<HttpTransport> client_;
};
