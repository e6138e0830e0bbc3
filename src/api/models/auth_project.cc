/*
 * Defines the from_json functions of the authentication and project records, each a single call to
 * json::read_text_as with its own type as the template argument. That argument is what ties the
 * text to the record's json::Declaration in the header, so no field is named here.
 */
#include "api/models/auth_project.h"

using json::Parsed;
using json::read_text_as;

// Being defined here, the reader template is instantiated in this source and not in callers. A
// record added to the header needs its definition here too, or calls to its from_json will not
// link.
Parsed<TokenData> TokenData::from_json(std::string_view t) {
  return read_text_as<TokenData>(t);
}
Parsed<UserData> UserData::from_json(std::string_view t) {
  return read_text_as<UserData>(t);
}
Parsed<AuthResponse> AuthResponse::from_json(std::string_view t) {
  return read_text_as<AuthResponse>(t);
}
Parsed<ApiResponse> ApiResponse::from_json(std::string_view t) {
  return read_text_as<ApiResponse>(t);
}
Parsed<ProjectCounts> ProjectCounts::from_json(std::string_view t) {
  return read_text_as<ProjectCounts>(t);
}
Parsed<Project> Project::from_json(std::string_view t) {
  return read_text_as<Project>(t);
}
Parsed<ProjectListResponse> ProjectListResponse::from_json(std::string_view t) {
  return read_text_as<ProjectListResponse>(t);
}
Parsed<Owner> Owner::from_json(std::string_view t) {
  return read_text_as<Owner>(t);
}
Parsed<ProjectSchema> ProjectSchema::from_json(std::string_view t) {
  return read_text_as<ProjectSchema>(t);
}
Parsed<ProjectTemplate> ProjectTemplate::from_json(std::string_view t) {
  return read_text_as<ProjectTemplate>(t);
}
Parsed<ProjectDetail> ProjectDetail::from_json(std::string_view t) {
  return read_text_as<ProjectDetail>(t);
}
Parsed<ProjectDetailResponse> ProjectDetailResponse::from_json(std::string_view t) {
  return read_text_as<ProjectDetailResponse>(t);
}
Parsed<ProjectCreated> ProjectCreated::from_json(std::string_view t) {
  return read_text_as<ProjectCreated>(t);
}
Parsed<ProjectCreateResponse> ProjectCreateResponse::from_json(std::string_view t) {
  return read_text_as<ProjectCreateResponse>(t);
}
