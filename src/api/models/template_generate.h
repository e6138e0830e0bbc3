/*
 * Pairs plain structs with `json::Declaration` specialisations that tell the shared JSON reader
 * how to fill them. A declaration gives the record's name for error texts and, per member, its
 * key, its value kind and a pointer to the member. `from_json` hands the text to that reader and
 * returns the record or an error text. Fields not marked `Optional` are required, and keys without
 * a field are skipped. Records used inside others are declared first, so that their layout and
 * declaration are known when the outer one needs them.
 */
#pragma once

// Replies of the template operations, of generation and of the deployment settings.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/json/record.h"

// One template of the template list.
struct TemplateInfo {
  std::uint64_t id;
  std::string name;
  // Empty when the key is absent. An empty string in the reply is kept as a present value, so
  // `has_value()` does not mean there is text.
  std::optional<std::string> full_name;
  std::optional<std::string> description;
  std::optional<std::string> category;
  std::string language;
  std::string visibility;
  bool is_system;
  std::uint64_t file_count;
  static json::Parsed<TemplateInfo> from_json(std::string_view text);
};
// The specialisation belongs to namespace json, so `Field`, `field` and the kinds such as `U64`
// need no prefix. It must stand before the first code that reads a TemplateInfo.
template <>
struct json::Declaration<TemplateInfo> {
  static constexpr std::string_view name = "TemplateInfo";
  // The order matters: a record may also arrive as a JSON array, whose elements are matched to
  // these entries by position. Moving or inserting an entry changes how such arrays are read.
  static constexpr Field fields[] = {
      field<U64, &TemplateInfo::id>("id"),
      field<Text, &TemplateInfo::name>("name"),
      field<Optional<Text>, &TemplateInfo::full_name>("full_name"),
      field<Optional<Text>, &TemplateInfo::description>("description"),
      field<Optional<Text>, &TemplateInfo::category>("category"),
      field<Text, &TemplateInfo::language>("language"),
      field<Text, &TemplateInfo::visibility>("visibility"),
      field<Boolean, &TemplateInfo::is_system>("is_system"),
      field<Usize, &TemplateInfo::file_count>("file_count"),
  };
};

// Reply of the template list.
struct TemplateListResponse {
  // Plain data to the parser: a reply with false here still parses as long as its other fields are
  // present, so callers have to look at it themselves.
  bool success;
  std::vector<TemplateInfo> templates;
  // Read independently of `templates`; the declaration does not tie it to the size of the vector.
  std::uint64_t total;
  static json::Parsed<TemplateListResponse> from_json(std::string_view text);
};
template <>
struct json::Declaration<TemplateListResponse> {
  static constexpr std::string_view name = "TemplateListResponse";
  static constexpr Field fields[] = {
      field<Boolean, &TemplateListResponse::success>("success"),
      field<List<Nested<TemplateInfo>>, &TemplateListResponse::templates>("templates"),
      field<Usize, &TemplateListResponse::total>("total"),
  };
};

// One file of a template.
struct TemplateFile {
  std::uint64_t id;
  std::string file_name;
  std::string file_path;
  std::string file_type;
  // The full unsigned 64-bit range is accepted, up to 18446744073709551615.
  std::uint64_t content_size;
  static json::Parsed<TemplateFile> from_json(std::string_view text);
};
template <>
struct json::Declaration<TemplateFile> {
  // This name shows up in errors, as in "expected struct TemplateFile with 5 elements" when an
  // array has too few entries.
  static constexpr std::string_view name = "TemplateFile";
  static constexpr Field fields[] = {
      field<U64, &TemplateFile::id>("id"),
      field<Text, &TemplateFile::file_name>("file_name"),
      field<Text, &TemplateFile::file_path>("file_path"),
      field<Text, &TemplateFile::file_type>("file_type"),
      field<Usize, &TemplateFile::content_size>("content_size"),
  };
};

// One template in detail: unlike TemplateInfo no `is_system`, the count under
// `files_count`, and the files themselves.
struct TemplateDetail {
  std::uint64_t id;
  std::string name;
  std::optional<std::string> full_name;
  std::optional<std::string> description;
  std::optional<std::string> category;
  std::string language;
  std::string visibility;
  // Not checked against `files`: a reply that says 9 and carries one file parses.
  std::uint64_t files_count;
  // The array is required. It may be empty, but null is refused with "expected a sequence".
  std::vector<TemplateFile> files;
  static json::Parsed<TemplateDetail> from_json(std::string_view text);
};
template <>
struct json::Declaration<TemplateDetail> {
  static constexpr std::string_view name = "TemplateDetail";
  static constexpr Field fields[] = {
      field<U64, &TemplateDetail::id>("id"),
      field<Text, &TemplateDetail::name>("name"),
      field<Optional<Text>, &TemplateDetail::full_name>("full_name"),
      field<Optional<Text>, &TemplateDetail::description>("description"),
      field<Optional<Text>, &TemplateDetail::category>("category"),
      field<Text, &TemplateDetail::language>("language"),
      field<Text, &TemplateDetail::visibility>("visibility"),
      field<Usize, &TemplateDetail::files_count>("files_count"),
      field<List<Nested<TemplateFile>>, &TemplateDetail::files>("files"),
  };
};

// Reply of template show.
struct TemplateDetailResponse {
  bool success;
  // The underscore is there because `template` is a C++ keyword; the key is set by the string in
  // the declaration alone.
  TemplateDetail template_;  // key "template"
  static json::Parsed<TemplateDetailResponse> from_json(std::string_view text);
};
template <>
struct json::Declaration<TemplateDetailResponse> {
  static constexpr std::string_view name = "TemplateDetailResponse";
  static constexpr Field fields[] = {
      field<Boolean, &TemplateDetailResponse::success>("success"),
      field<Nested<TemplateDetail>, &TemplateDetailResponse::template_>("template"),
  };
};

// Has the same members as GenerateTemplate but stays a type of its own, so that an error can name
// the part of the generate reply that did not fit.
struct GenerateProject {
  std::uint64_t id;
  std::string name;
  static json::Parsed<GenerateProject> from_json(std::string_view text);
};
template <>
struct json::Declaration<GenerateProject> {
  static constexpr std::string_view name = "GenerateProject";
  static constexpr Field fields[] = {
      field<U64, &GenerateProject::id>("id"),
      field<Text, &GenerateProject::name>("name"),
  };
};

struct GenerateTemplate {
  std::uint64_t id;
  std::string name;
  static json::Parsed<GenerateTemplate> from_json(std::string_view text);
};
template <>
struct json::Declaration<GenerateTemplate> {
  static constexpr std::string_view name = "GenerateTemplate";
  static constexpr Field fields[] = {
      field<U64, &GenerateTemplate::id>("id"),
      field<Text, &GenerateTemplate::name>("name"),
  };
};

// Both counts are required; with `files_count` alone the parse fails on the missing `gtree_nodes`.
struct GenerationInfo {
  std::uint64_t files_count;
  std::uint64_t gtree_nodes;
  static json::Parsed<GenerationInfo> from_json(std::string_view text);
};
template <>
struct json::Declaration<GenerationInfo> {
  static constexpr std::string_view name = "GenerationInfo";
  static constexpr Field fields[] = {
      field<Usize, &GenerationInfo::files_count>("files_count"),
      field<Usize, &GenerationInfo::gtree_nodes>("gtree_nodes"),
  };
};

// Reply of generate.
struct GenerateResponse {
  bool success;
  std::string job_id;
  // Held by value and required: null is an error here, not an empty project. The same goes for the
  // two nested records below.
  GenerateProject project;
  GenerateTemplate template_;  // key "template"
  GenerationInfo generation;
  std::string download_url;
  static json::Parsed<GenerateResponse> from_json(std::string_view text);
};
template <>
struct json::Declaration<GenerateResponse> {
  static constexpr std::string_view name = "GenerateResponse";
  static constexpr Field fields[] = {
      field<Boolean, &GenerateResponse::success>("success"),
      field<Text, &GenerateResponse::job_id>("job_id"),
      field<Nested<GenerateProject>, &GenerateResponse::project>("project"),
      field<Nested<GenerateTemplate>, &GenerateResponse::template_>("template"),
      field<Nested<GenerationInfo>, &GenerateResponse::generation>("generation"),
      field<Text, &GenerateResponse::download_url>("download_url"),
  };
};

// A project's deployment settings. `ftp_password` is a secret: it goes to the server named
// here and nowhere else.
struct FtpSettings {
  std::optional<std::string> deployment_type;
  std::optional<std::string> ftp_host;
  // Limited to 16 bits by the `U16` kind: 65535 is accepted, while 65536 and 21.5 are errors
  // rather than being cut down.
  std::optional<std::uint16_t> ftp_port;
  std::optional<std::string> ftp_username;
  std::optional<std::string> ftp_password;
  std::optional<std::string> ftp_directory;
  // Has three states: unset, false and true. `if (ftp_passive)` asks whether a value is present,
  // not whether it is true, so dereference it or use `value_or`. This holds for `ftp_ssl` too.
  std::optional<bool> ftp_passive;
  std::optional<bool> ftp_ssl;
  // The one required field: `{"has_credentials":false}` is a complete record, and without this key
  // the parse fails whatever else is given.
  bool has_credentials;
  static json::Parsed<FtpSettings> from_json(std::string_view text);
};
template <>
struct json::Declaration<FtpSettings> {
  static constexpr std::string_view name = "FtpSettings";
  // In array form the nine entries are taken in this order, with null allowed for the optional
  // ones: `["ftp","h",21,"u","pw","/",null,false,true]` sets the port to 21, leaves passive unset
  // and turns ssl off.
  static constexpr Field fields[] = {
      field<Optional<Text>, &FtpSettings::deployment_type>("deployment_type"),
      field<Optional<Text>, &FtpSettings::ftp_host>("ftp_host"),
      field<Optional<U16>, &FtpSettings::ftp_port>("ftp_port"),
      field<Optional<Text>, &FtpSettings::ftp_username>("ftp_username"),
      field<Optional<Text>, &FtpSettings::ftp_password>("ftp_password"),
      field<Optional<Text>, &FtpSettings::ftp_directory>("ftp_directory"),
      field<Optional<Boolean>, &FtpSettings::ftp_passive>("ftp_passive"),
      field<Optional<Boolean>, &FtpSettings::ftp_ssl>("ftp_ssl"),
      field<Boolean, &FtpSettings::has_credentials>("has_credentials"),
  };
};

// Reply of the deployment settings.
struct FtpSettingsResponse {
  bool success;
  // Required even when nothing is configured; null is refused, so such a reply needs an object
  // with at least `has_credentials`.
  FtpSettings data;
  static json::Parsed<FtpSettingsResponse> from_json(std::string_view text);
};
template <>
struct json::Declaration<FtpSettingsResponse> {
  static constexpr std::string_view name = "FtpSettingsResponse";
  static constexpr Field fields[] = {
      field<Boolean, &FtpSettingsResponse::success>("success"),
      field<Nested<FtpSettings>, &FtpSettingsResponse::data>("data"),
  };
};
