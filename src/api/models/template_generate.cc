/*
 * Turns JSON text into the reply records of the matching header. The `from_json` functions are
 * one-line wrappers that name their own record type to `read_text_as`, which reads by that type's
 * `json::Declaration`. Keys, value types and required fields are therefore changed in the
 * declarations, not here.
 */
#include "api/models/template_generate.h"

using json::Parsed;
using json::read_text_as;

Parsed<TemplateInfo> TemplateInfo::from_json(std::string_view t) {
  // The type is spelled out because it cannot be deduced from the text argument.
  return read_text_as<TemplateInfo>(t);
}
Parsed<TemplateListResponse> TemplateListResponse::from_json(std::string_view t) {
  return read_text_as<TemplateListResponse>(t);
}
Parsed<TemplateFile> TemplateFile::from_json(std::string_view t) {
  return read_text_as<TemplateFile>(t);
}
Parsed<TemplateDetail> TemplateDetail::from_json(std::string_view t) {
  return read_text_as<TemplateDetail>(t);
}
Parsed<TemplateDetailResponse> TemplateDetailResponse::from_json(std::string_view t) {
  return read_text_as<TemplateDetailResponse>(t);
}
Parsed<GenerateProject> GenerateProject::from_json(std::string_view t) {
  return read_text_as<GenerateProject>(t);
}
Parsed<GenerateTemplate> GenerateTemplate::from_json(std::string_view t) {
  return read_text_as<GenerateTemplate>(t);
}
Parsed<GenerationInfo> GenerationInfo::from_json(std::string_view t) {
  return read_text_as<GenerationInfo>(t);
}
Parsed<GenerateResponse> GenerateResponse::from_json(std::string_view t) {
  return read_text_as<GenerateResponse>(t);
}
Parsed<FtpSettings> FtpSettings::from_json(std::string_view t) {
  return read_text_as<FtpSettings>(t);
}
Parsed<FtpSettingsResponse> FtpSettingsResponse::from_json(std::string_view t) {
  return read_text_as<FtpSettingsResponse>(t);
}
