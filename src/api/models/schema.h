/*
 * Describes schema replies as plain structs, each followed by the json::Declaration that maps keys
 * to members and kinds. Object input is matched by key and array input by the order of the table,
 * so the order of entries is part of the format. Optional members accept a missing key or null in
 * an object; the other kinds must be present with a fitting value. Small records are defined first
 * and then held by value or in vectors by the replies below them.
 */
#pragma once

// Replies of the database schema operations.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/json/record.h"

// One schema of a project.
struct SchemaInfo {
  std::uint64_t id;
  std::string name;
  std::optional<std::string> description;
  // Optional here but required in SchemaCreated and SchemaImported. A value that is present must
  // still fit: 1.5 and 4294967296 are both refused with "expected u32".
  std::optional<std::uint32_t> version;
  // Independent of version: nothing checks that the two are set together.
  std::optional<std::uint64_t> version_id;
  std::uint64_t tables_count;
  std::string created_at;
  static json::Parsed<SchemaInfo> from_json(std::string_view text);
};
template <>
struct json::Declaration<SchemaInfo> {
  static constexpr std::string_view name = "SchemaInfo";
  // With description, version and version_id left out, an object still parses. Without created_at
  // it fails, and the error is raised at the closing brace.
  static constexpr Field fields[] = {
      field<U64, &SchemaInfo::id>("id"),
      field<Text, &SchemaInfo::name>("name"),
      field<Optional<Text>, &SchemaInfo::description>("description"),
      field<Optional<U32>, &SchemaInfo::version>("version"),
      field<Optional<U64>, &SchemaInfo::version_id>("version_id"),
      field<Usize, &SchemaInfo::tables_count>("tables_count"),
      field<Text, &SchemaInfo::created_at>("created_at"),
  };
};

// Reply of the schema list.
struct SchemaListResponse {
  bool success;
  // An empty vector comes from `[]`; a missing key or null is an error.
  std::vector<SchemaInfo> schemas;
  // Kept as sent and not checked against schemas.size().
  std::uint64_t total;
  static json::Parsed<SchemaListResponse> from_json(std::string_view text);
};
template <>
struct json::Declaration<SchemaListResponse> {
  static constexpr std::string_view name = "SchemaListResponse";
  static constexpr Field fields[] = {
      field<Boolean, &SchemaListResponse::success>("success"),
      field<List<Nested<SchemaInfo>>, &SchemaListResponse::schemas>("schemas"),
      field<Usize, &SchemaListResponse::total>("total"),
  };
};

// Has no tables_count, so it cannot stand in for SchemaInfo, which requires one.
struct SchemaCreated {
  std::uint64_t id;
  std::string name;
  std::optional<std::string> description;
  // Uses U32, so the largest value accepted is 4294967295.
  std::uint32_t version;
  std::string created_at;
  static json::Parsed<SchemaCreated> from_json(std::string_view text);
};
template <>
struct json::Declaration<SchemaCreated> {
  static constexpr std::string_view name = "SchemaCreated";
  static constexpr Field fields[] = {
      field<U64, &SchemaCreated::id>("id"),
      field<Text, &SchemaCreated::name>("name"),
      field<Optional<Text>, &SchemaCreated::description>("description"),
      field<U32, &SchemaCreated::version>("version"),
      field<Text, &SchemaCreated::created_at>("created_at"),
  };
};

// Reply of schema create.
struct SchemaCreateResponse {
  bool success;
  // Must be a full record even if success is false; a missing created_at inside it fails the whole
  // reply.
  SchemaCreated schema;
  static json::Parsed<SchemaCreateResponse> from_json(std::string_view text);
};
template <>
struct json::Declaration<SchemaCreateResponse> {
  static constexpr std::string_view name = "SchemaCreateResponse";
  static constexpr Field fields[] = {
      field<Boolean, &SchemaCreateResponse::success>("success"),
      field<Nested<SchemaCreated>, &SchemaCreateResponse::schema>("schema"),
  };
};

// Held by SchemaImportResponse; `[1,"s",1,2]` gives version 1 and tables_count 2.
struct SchemaImported {
  std::uint64_t id;
  std::string name;
  std::uint32_t version;
  // Takes the full 64-bit range, up to 18446744073709551615, while version beside it stops at 32
  // bits.
  std::uint64_t tables_count;
  static json::Parsed<SchemaImported> from_json(std::string_view text);
};
template <>
struct json::Declaration<SchemaImported> {
  static constexpr std::string_view name = "SchemaImported";
  static constexpr Field fields[] = {
      field<U64, &SchemaImported::id>("id"),
      field<Text, &SchemaImported::name>("name"),
      field<U32, &SchemaImported::version>("version"),
      field<Usize, &SchemaImported::tables_count>("tables_count"),
  };
};

// Reply of the SQL import.
struct SchemaImportResponse {
  bool success;
  SchemaImported schema;
  // May be absent or null, but a number is refused with "expected a string".
  std::optional<std::string> message;
  static json::Parsed<SchemaImportResponse> from_json(std::string_view text);
};
template <>
struct json::Declaration<SchemaImportResponse> {
  static constexpr std::string_view name = "SchemaImportResponse";
  static constexpr Field fields[] = {
      field<Boolean, &SchemaImportResponse::success>("success"),
      field<Nested<SchemaImported>, &SchemaImportResponse::schema>("schema"),
      field<Optional<Text>, &SchemaImportResponse::message>("message"),
  };
};

// Like SchemaBasicInfo with a required version added; SchemaStructureResponse holds it.
struct SchemaMetadata {
  std::uint64_t id;
  std::string name;
  std::uint32_t version;
  static json::Parsed<SchemaMetadata> from_json(std::string_view text);
};
template <>
struct json::Declaration<SchemaMetadata> {
  static constexpr std::string_view name = "SchemaMetadata";
  // Array input follows this order: `[1,"db",2]` is id 1, name "db", version 2.
  static constexpr Field fields[] = {
      field<U64, &SchemaMetadata::id>("id"),
      field<Text, &SchemaMetadata::name>("name"),
      field<U32, &SchemaMetadata::version>("version"),
  };
};

// One column of a table.
struct FieldInfo {
  std::string name;
  std::string type;
  // Empty for a column sent without a length, so check has_value() before reading it.
  std::optional<std::uint32_t> length;
  bool nullable;
  // The key is a C++ keyword and cannot name a member. The value is always text: "0" stays a
  // string, and an unquoted number would be refused.
  std::optional<std::string> default_value;  // key "default"
  bool auto_increment;
  static json::Parsed<FieldInfo> from_json(std::string_view text);
};
template <>
struct json::Declaration<FieldInfo> {
  static constexpr std::string_view name = "FieldInfo";
  // Here name precedes type, while ConstraintInfo has type first. Both are Text, so mixing up the
  // two orders would swap the values in array input without an error.
  static constexpr Field fields[] = {
      field<Text, &FieldInfo::name>("name"),
      field<Text, &FieldInfo::type>("type"),
      field<Optional<U32>, &FieldInfo::length>("length"),
      field<Boolean, &FieldInfo::nullable>("nullable"),
      field<Optional<Text>, &FieldInfo::default_value>("default"),
      field<Boolean, &FieldInfo::auto_increment>("auto_increment"),
  };
};

// One constraint of a table.
struct ConstraintInfo {
  std::string type;
  std::string name;
  // Required even if empty: `[]` parses, null gives "expected a sequence".
  std::vector<std::string> fields;
  std::optional<std::string> referenced_table;
  // Has three states: absent or null leaves no value, `[]` gives an empty vector, and `["x"]` a
  // vector of one. Test the optional before looping over it.
  std::optional<std::vector<std::string>> referenced_fields;
  static json::Parsed<ConstraintInfo> from_json(std::string_view text);
};
template <>
struct json::Declaration<ConstraintInfo> {
  static constexpr std::string_view name = "ConstraintInfo";
  static constexpr Field fields[] = {
      field<Text, &ConstraintInfo::type>("type"),
      field<Text, &ConstraintInfo::name>("name"),
      field<List<Text>, &ConstraintInfo::fields>("fields"),
      field<Optional<Text>, &ConstraintInfo::referenced_table>("referenced_table"),
      field<Optional<List<Text>>, &ConstraintInfo::referenced_fields>("referenced_fields"),
  };
};

// One table of a schema.
struct TableStructure {
  std::string name;
  // An empty string is kept as a value and differs from a missing key, so has_value() alone does
  // not mean that a key name was given.
  std::optional<std::string> primary_key;
  std::optional<std::string> file_key;
  // Each element is read through the declaration of FieldInfo, so one column without
  // auto_increment makes the whole structure fail.
  std::vector<FieldInfo> fields;
  std::vector<ConstraintInfo> constraints;
  static json::Parsed<TableStructure> from_json(std::string_view text);
};
template <>
struct json::Declaration<TableStructure> {
  static constexpr std::string_view name = "TableStructure";
  // The smallest object accepted has name, fields and constraints, and both lists may be empty.
  static constexpr Field fields[] = {
      field<Text, &TableStructure::name>("name"),
      field<Optional<Text>, &TableStructure::primary_key>("primary_key"),
      field<Optional<Text>, &TableStructure::file_key>("file_key"),
      field<List<Nested<FieldInfo>>, &TableStructure::fields>("fields"),
      field<List<Nested<ConstraintInfo>>, &TableStructure::constraints>("constraints"),
  };
};

// Reply of the schema structure.
struct SchemaStructureResponse {
  bool success;
  // Null is refused with "expected struct SchemaMetadata"; the text comes from the name in that
  // declaration.
  SchemaMetadata schema;
  std::vector<TableStructure> tables;
  static json::Parsed<SchemaStructureResponse> from_json(std::string_view text);
};
template <>
struct json::Declaration<SchemaStructureResponse> {
  static constexpr std::string_view name = "SchemaStructureResponse";
  static constexpr Field fields[] = {
      field<Boolean, &SchemaStructureResponse::success>("success"),
      field<Nested<SchemaMetadata>, &SchemaStructureResponse::schema>("schema"),
      field<List<Nested<TableStructure>>, &SchemaStructureResponse::tables>("tables"),
  };
};

// Carries no version, as SchemaVersionListResponse lists the versions beside it.
struct SchemaBasicInfo {
  std::uint64_t id;
  std::string name;
  static json::Parsed<SchemaBasicInfo> from_json(std::string_view text);
};
template <>
struct json::Declaration<SchemaBasicInfo> {
  static constexpr std::string_view name = "SchemaBasicInfo";
  static constexpr Field fields[] = {
      field<U64, &SchemaBasicInfo::id>("id"),
      field<Text, &SchemaBasicInfo::name>("name"),
  };
};

// One version of a schema.
struct VersionInfo {
  std::uint64_t id;
  std::uint32_t version_number;
  std::optional<std::string> description;
  std::uint64_t tables_count;
  std::string created_at;
  // The last array position, which cannot be dropped although the member is optional; it has to be
  // written as null.
  std::optional<std::string> imported_at;
  static json::Parsed<VersionInfo> from_json(std::string_view text);
};
template <>
struct json::Declaration<VersionInfo> {
  static constexpr std::string_view name = "VersionInfo";
  // Array input needs all six positions: `[1,2,null,3,"c",null]` parses, while `[1,2,null,3,"c"]`
  // fails with "invalid length 5". Adding an entry changes the length that array input must have.
  static constexpr Field fields[] = {
      field<U64, &VersionInfo::id>("id"),
      field<U32, &VersionInfo::version_number>("version_number"),
      field<Optional<Text>, &VersionInfo::description>("description"),
      field<Usize, &VersionInfo::tables_count>("tables_count"),
      field<Text, &VersionInfo::created_at>("created_at"),
      field<Optional<Text>, &VersionInfo::imported_at>("imported_at"),
  };
};

// Reply of the schema versions.
struct SchemaVersionListResponse {
  bool success;
  // One record shared by the whole list; the entries of versions do not repeat its id or name.
  SchemaBasicInfo schema;
  std::vector<VersionInfo> versions;
  // Sent separately from versions and not checked against its size.
  std::uint64_t total;
  static json::Parsed<SchemaVersionListResponse> from_json(std::string_view text);
};
template <>
struct json::Declaration<SchemaVersionListResponse> {
  static constexpr std::string_view name = "SchemaVersionListResponse";
  static constexpr Field fields[] = {
      field<Boolean, &SchemaVersionListResponse::success>("success"),
      field<Nested<SchemaBasicInfo>, &SchemaVersionListResponse::schema>("schema"),
      field<List<Nested<VersionInfo>>, &SchemaVersionListResponse::versions>("versions"),
      field<Usize, &SchemaVersionListResponse::total>("total"),
  };
};
