/*
 * Checks the schema records with literal replies: optional members, integer limits, keys that
 * differ from member names, and array input. Successful parses are inspected member by member,
 * while refusals compare the full message through outcome.
 */
#include "api/models/schema.h"

#include <gtest/gtest.h>

namespace {

// Returns "ok" or the error text, so acceptance and refusal are checked by the same comparison.
template <class X>
std::string outcome(std::string_view text) {
  auto parsed = X::from_json(text);
  return parsed.ok() ? "ok" : parsed.error();
}

TEST(SchemaRecords, OptionalVersion) {
  // A missing version and an explicit null must give the same empty optional.
  for (const char* text :
       {R"({"id":1,"name":"s","tables_count":0,"created_at":"c"})",
        R"({"id":1,"name":"s","version":null,"tables_count":0,"created_at":"c"})"}) {
    auto r = SchemaInfo::from_json(text);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_FALSE(r.value().version.has_value());
  }
  // One more than the largest 32-bit value. The range error is raised at the number, before the
  // missing id can be noticed at the closing brace.
  EXPECT_EQ(outcome<SchemaInfo>(R"({"version":4294967296})"),
            "invalid value: integer `4294967296`, expected u32 at line 1 column 21");
  EXPECT_EQ(outcome<SchemaInfo>(R"({"version":1.5})"),
            "invalid type: floating point `1.5`, expected u32 at line 1 column 14");
  EXPECT_EQ(outcome<SchemaInfo>(R"({"id":1,"name":"s","tables_count":0})"),
            "missing field `created_at` at line 1 column 36");
}

TEST(SchemaRecords, StructureWithDefaultAndTypeKeys) {
  auto r = SchemaStructureResponse::from_json(
      R"({"success":true,"schema":[1,"db",2],"tables":[{"name":"t","primary_key":"",)"
      R"("fields":[{"name":"id","type":"int","length":11,"nullable":false,"default":"0",)"
      R"("auto_increment":true}],"constraints":[{"type":"FK","name":"f","fields":["a"],)"
      R"("referenced_fields":null}]}]})");
  ASSERT_TRUE(r.ok()) << r.error();
  const TableStructure& t = r.value().tables.at(0);
  // The empty string must survive as a value and not turn into an empty optional.
  EXPECT_EQ(t.primary_key, std::optional<std::string>(""));
  EXPECT_EQ(t.fields.at(0).type, "int");
  EXPECT_EQ(t.fields.at(0).default_value, std::optional<std::string>("0"));
  EXPECT_EQ(t.fields.at(0).length, std::optional<std::uint32_t>(11));
  EXPECT_FALSE(t.constraints.at(0).referenced_fields.has_value());

  // Both length and default are missing too, but they are optional, so the first complaint is
  // auto_increment.
  EXPECT_EQ(outcome<FieldInfo>(R"({"name":"a","type":"int","nullable":true})"),
            "missing field `auto_increment` at line 1 column 41");
  EXPECT_EQ(outcome<ConstraintInfo>(R"({"type":"PK","name":"p","fields":null})"),
            "invalid type: null, expected a sequence at line 1 column 37");
  EXPECT_EQ(
      outcome<ConstraintInfo>(R"({"type":"PK","name":"p","fields":[],"referenced_fields":["x"]})"),
      "ok");
  EXPECT_EQ(outcome<TableStructure>(R"({"name":"t","fields":[],"constraints":[]})"), "ok");
}

TEST(SchemaRecords, VersionsAndNestedRecords) {
  EXPECT_EQ(outcome<VersionInfo>(R"([1, 2, null, 3, "c", null])"), "ok");
  // Optional members save no place in an array: leaving out the last one gives length 5 where 6 is
  // required.
  EXPECT_EQ(outcome<VersionInfo>(R"([1, 2, null, 3, "c"])"),
            "invalid length 5, expected struct VersionInfo with 6 elements at line 1 column 20");
  EXPECT_EQ(outcome<SchemaVersionListResponse>(R"({"success":true,"schema":null})"),
            "invalid type: null, expected struct SchemaBasicInfo at line 1 column 29");
  // Same text as above read as another type; just the expected struct name changes.
  EXPECT_EQ(outcome<SchemaStructureResponse>(R"({"success":true,"schema":null})"),
            "invalid type: null, expected struct SchemaMetadata at line 1 column 29");
  EXPECT_EQ(outcome<SchemaImportResponse>(R"({"success":true,"schema":[1,"s",1,2],"message":3})"),
            "invalid type: integer `3`, expected a string at line 1 column 48");
  // The last number is the 64-bit maximum and must be accepted as a tables_count.
  EXPECT_EQ(
      outcome<SchemaImportResponse>(R"({"success":true,"schema":[1,"s",1,18446744073709551615]})"),
      "ok");
  // Column 56 is the inner brace, where created_at is missed; the absent description raises
  // nothing.
  EXPECT_EQ(
      outcome<SchemaCreateResponse>(R"({"success":true,"schema":{"id":1,"name":"s","version":1}})"),
      "missing field `created_at` at line 1 column 56");
}

}  // namespace
