// The service's operations: one request each, read by the response rule.
#include <new>
#include <string>

#include "api/client/api_client.h"
#include "api/client/reply_text.h"
#include "api/client/request_body.h"
#include "api/client/response_rule.h"

namespace {
// Joins a path around a decimal id: "/database/", 7 and "/versions/" give "/database/7/versions/".
// The suffix brings its own slashes.
std::string id_path(const char* prefix, std::uint64_t id, const char* suffix = "") {
  return prefix + std::to_string(id) + suffix;
}
}  // namespace

// Takes the request as a Result so that an operation can pass on what request() or post_json()
// returned without checking it: a failed build comes straight back as the error and nothing is
// sent. The template is defined in this source file, so an operation that uses it has to be
// defined here as well, or the definition has to move to the header.
template <class T>
Result<T> ApiClient::exchange(Result<HttpRequest> request) {
  if (!request.ok()) return request.error();
  Result<HttpResponse> reply = client_->perform(*request);
  if (!reply.ok()) return reply.error();
  // Read while the body is still in place, since the decoding takes it over and the catch below
  // reports this size.
  std::size_t size = reply->body.size();
  // The reply's text and the records read from it are this program's largest buffers.
  try {
    // Decoding and reading share one try block because either may run out of memory. Only
    // std::bad_alloc becomes an error result; another exception would pass through to the caller.
    std::string text = api::decode_reply_text(std::move(reply->body), reply->content_type);
    return api::handle_response<T>(reply->status, reply->final_url, text);
  } catch (const std::bad_alloc&) {
    return api::out_of_memory_failure(size);
  }
}

// Auth::None leaves the bearer header out, so this works on a client made without a token and does
// not send a stored one. The reply is only returned: token_ keeps its value, and a later call on
// the same client still uses the old token.
Result<AuthResponse> ApiClient::login(const std::string& email, const std::string& password) {
  return exchange<AuthResponse>(
      post_json("/auth/authorize",
                api::RequestBody().text("email", email).text("password", password), Auth::None));
}

Result<AuthResponse> ApiClient::whoami() {
  return exchange<AuthResponse>(request(HttpMethod::Get, "/auth/whoami", Auth::Bearer));
}

// Built by request() and not post_json(), so has_body stays false and the POST goes out empty. The
// client's own token_ is not cleared.
Result<ApiResponse> ApiClient::logout() {
  return exchange<ApiResponse>(request(HttpMethod::Post, "/auth/logout", Auth::Bearer));
}

Result<ProjectListResponse> ApiClient::get_projects() {
  return exchange<ProjectListResponse>(request(HttpMethod::Get, "/projects", Auth::Bearer));
}

Result<ProjectDetailResponse> ApiClient::get_project(std::uint64_t id) {
  return exchange<ProjectDetailResponse>(
      request(HttpMethod::Get, id_path("/projects/", id), Auth::Bearer));
}

// Relies on post_json()'s default of Auth::Bearer, as do the other operations here that post JSON,
// apart from login().
Result<ProjectCreateResponse> ApiClient::create_project(
    const std::string& name, const std::optional<std::string>& description) {
  return exchange<ProjectCreateResponse>(
      post_json("/projects",
                api::RequestBody().text("name", name).optional_text("description", description)));
}

// Names the untyped json::Value as its result, so no record type is tied to the reply of a
// deletion.
Result<json::Value> ApiClient::delete_project(std::uint64_t id) {
  return exchange<json::Value>(
      request(HttpMethod::Delete, id_path("/projects/", id), Auth::Bearer));
}

Result<SchemaListResponse> ApiClient::list_schemas(std::uint64_t project_id) {
  Result<HttpRequest> req = request(HttpMethod::Get, "/database/list", Auth::Bearer);
  // The id travels as a query pair and not in the path, so for project 7 the transport requests
  // "/database/list?project_id=7". The guard is there because a failed Result holds no request to
  // add to; the error then goes through exchange() unchanged.
  if (req.ok()) req->query.emplace_back("project_id", std::to_string(project_id));
  return exchange<SchemaListResponse>(std::move(req));
}

Result<SchemaCreateResponse> ApiClient::create_schema(
    std::uint64_t project_id, const std::string& schema_name,
    const std::optional<std::string>& description) {
  return exchange<SchemaCreateResponse>(
      post_json("/database/create", api::RequestBody()
                                        .number("project_id", project_id)
                                        .text("schema_name", schema_name)
                                        .optional_text("description", description)));
}

// The whole SQL text is carried inside the JSON body as one string, next to the schema's id.
Result<SchemaImportResponse> ApiClient::import_sql(std::uint64_t schema_id,
                                                   const std::string& sql_content,
                                                   std::optional<std::uint32_t> schema_version) {
  return exchange<SchemaImportResponse>(
      post_json("/database/import-sql", api::RequestBody()
                                            .number("schema_id", schema_id)
                                            .text("sql_content", sql_content)
                                            .optional_number("schema_version", schema_version)));
}

Result<SchemaStructureResponse> ApiClient::get_schema_structure(std::uint64_t schema_id) {
  return exchange<SchemaStructureResponse>(
      request(HttpMethod::Get, id_path("/database/", schema_id, "/structure"), Auth::Bearer));
}

Result<json::Value> ApiClient::delete_schema(std::uint64_t schema_id) {
  return exchange<json::Value>(
      request(HttpMethod::Delete, id_path("/database/", schema_id), Auth::Bearer));
}

Result<SchemaVersionListResponse> ApiClient::get_schema_versions(std::uint64_t schema_id) {
  return exchange<SchemaVersionListResponse>(
      request(HttpMethod::Get, id_path("/database/", schema_id, "/versions"), Auth::Bearer));
}

Result<json::Value> ApiClient::delete_schema_version(std::uint64_t schema_id,
                                                     const std::string& version) {
  // The version is appended as given: for schema 7, "12" gives "/database/7/versions/12" and "v3"
  // gives "/database/7/versions/v3". The leading "v" is what keeps a version number apart from a
  // version id.
  std::string path = id_path("/database/", schema_id, "/versions/") + version;
  return exchange<json::Value>(request(HttpMethod::Delete, path, Auth::Bearer));
}

Result<TemplateListResponse> ApiClient::get_templates() {
  return exchange<TemplateListResponse>(request(HttpMethod::Get, "/templates", Auth::Bearer));
}

Result<TemplateDetailResponse> ApiClient::get_template(std::uint64_t id) {
  return exchange<TemplateDetailResponse>(
      request(HttpMethod::Get, id_path("/templates/", id), Auth::Bearer));
}

// The template's id goes into the path and the project's into the body. Both are plain 64-bit
// integers, so swapped arguments would compile; note that generate() takes the project first.
Result<ApiResponse> ApiClient::link_template(std::uint64_t template_id, std::uint64_t project_id) {
  return exchange<ApiResponse>(post_json(id_path("/templates/", template_id, "/link"),
                                         api::RequestBody().number("project_id", project_id)));
}

// Takes its arguments in the same order as link_template() and differs from it only in the last
// path segment.
Result<ApiResponse> ApiClient::unlink_template(std::uint64_t template_id,
                                               std::uint64_t project_id) {
  return exchange<ApiResponse>(post_json(id_path("/templates/", template_id, "/unlink"),
                                         api::RequestBody().number("project_id", project_id)));
}

// Both ids go into the body under their own keys, and the path is fixed. The archive itself is
// fetched separately, by download() with a job id.
Result<GenerateResponse> ApiClient::generate(std::uint64_t project_id, std::uint64_t template_id) {
  return exchange<GenerateResponse>(post_json(
      "/generate",
      api::RequestBody().number("project_id", project_id).number("template_id", template_id)));
}

// The one operation that unwraps its reply: exchange() reads the full response record, and the
// caller gets just the settings inside it.
Result<FtpSettings> ApiClient::get_ftp_settings(std::uint64_t project_id) {
  Result<FtpSettingsResponse> reply = exchange<FtpSettingsResponse>(
      request(HttpMethod::Get, id_path("/projects/", project_id, "/ftp-settings"), Auth::Bearer));
  if (!reply.ok()) return reply.error();
  // The reply is local and ends here, so its settings are moved out instead of copied.
  return std::move(reply->data);
}
