/*
 * Defines the from_json functions of the schema records, each passing its text to
 * json::read_text_as with its own type as the template argument. What a record accepts is decided
 * by its json::Declaration in the header, so changing a key or a kind needs no edit here.
 */
#include "api/models/schema.h"

using json::Parsed;
using json::read_text_as;

// The text is a view that is passed on uncopied, so the caller's buffer must live until the call
// returns. Inner records such as SchemaCreated have their own from_json as well, so they can be
// read without the reply around them.
Parsed<SchemaInfo> SchemaInfo::from_json(std::string_view t) {
  return read_text_as<SchemaInfo>(t);
}
Parsed<SchemaListResponse> SchemaListResponse::from_json(std::string_view t) {
  return read_text_as<SchemaListResponse>(t);
}
Parsed<SchemaCreated> SchemaCreated::from_json(std::string_view t) {
  return read_text_as<SchemaCreated>(t);
}
Parsed<SchemaCreateResponse> SchemaCreateResponse::from_json(std::string_view t) {
  return read_text_as<SchemaCreateResponse>(t);
}
Parsed<SchemaImported> SchemaImported::from_json(std::string_view t) {
  return read_text_as<SchemaImported>(t);
}
Parsed<SchemaImportResponse> SchemaImportResponse::from_json(std::string_view t) {
  return read_text_as<SchemaImportResponse>(t);
}
Parsed<SchemaMetadata> SchemaMetadata::from_json(std::string_view t) {
  return read_text_as<SchemaMetadata>(t);
}
Parsed<FieldInfo> FieldInfo::from_json(std::string_view t) {
  return read_text_as<FieldInfo>(t);
}
Parsed<ConstraintInfo> ConstraintInfo::from_json(std::string_view t) {
  return read_text_as<ConstraintInfo>(t);
}
Parsed<TableStructure> TableStructure::from_json(std::string_view t) {
  return read_text_as<TableStructure>(t);
}
Parsed<SchemaStructureResponse> SchemaStructureResponse::from_json(std::string_view t) {
  return read_text_as<SchemaStructureResponse>(t);
}
Parsed<SchemaBasicInfo> SchemaBasicInfo::from_json(std::string_view t) {
  return read_text_as<SchemaBasicInfo>(t);
}
Parsed<VersionInfo> VersionInfo::from_json(std::string_view t) {
  return read_text_as<VersionInfo>(t);
}
Parsed<SchemaVersionListResponse> SchemaVersionListResponse::from_json(std::string_view t) {
  return read_text_as<SchemaVersionListResponse>(t);
}
