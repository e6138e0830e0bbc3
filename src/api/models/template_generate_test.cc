/*
 * Pins down how the records accept and refuse JSON, including the exact error texts and positions.
 * Most checks go through `outcome`, which reduces a parse to "ok" or its error, so one comparison
 * covers both results. Where the values matter, the record itself is parsed and inspected. Columns
 * count from 1 and point at the last character read when the error was noticed.
 */
#include "api/models/template_generate.h"

#include <gtest/gtest.h>

namespace {

// X has to be named by the caller, as it appears only inside the body. The record itself is
// dropped.
template <class X>
std::string outcome(std::string_view text) {
  auto parsed = X::from_json(text);
  return parsed.ok() ? "ok" : parsed.error();
}

// The two count keys are one letter apart, so each is tried on the wrong record. The stray key is
// skipped and the error comes at the closing brace: column 91 is the length of that text. A wrong
// type is reported earlier, at the end of the value, as with null at column 74.
TEST(TemplateRecords, CountKeysDifferBetweenListAndDetail) {
  EXPECT_EQ(
      outcome<TemplateInfo>(
          R"({"id":1,"name":"t","language":"php","visibility":"public","is_system":true,"file_count":3})"),
      "ok");
  EXPECT_EQ(
      outcome<TemplateInfo>(
          R"({"id":1,"name":"t","language":"php","visibility":"public","is_system":true,"files_count":3})"),
      "missing field `file_count` at line 1 column 91");
  EXPECT_EQ(
      outcome<TemplateInfo>(
          R"({"id":1,"name":"t","language":"php","visibility":"public","is_system":null,"file_count":3})"),
      "invalid type: null, expected a boolean at line 1 column 74");
  EXPECT_EQ(
      outcome<TemplateDetail>(
          R"({"id":1,"name":"t","language":"php","visibility":"v","file_count":3,"files":[]})"),
      "missing field `files_count` at line 1 column 79");
  EXPECT_EQ(
      outcome<TemplateDetail>(
          R"({"id":1,"name":"t","language":"php","visibility":"v","files_count":3,"files":null})"),
      "invalid type: null, expected a sequence at line 1 column 81");
  // Mixes both forms: the outer records are objects and the file is an array. It also shows that
  // `success` false, a count of 9 for one file and an empty `full_name` do not stop the parse.
  auto r = TemplateDetailResponse::from_json(
      R"({"success":false,"template":{"id":1,"name":"t","full_name":"","language":"php",)"
      R"("visibility":"v","files_count":9,"files":[[1,"a.php","/a.php","php",18446744073709551615]]}})");
  // ASSERT ends the test here, since the lines below need a value.
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().template_.full_name, std::optional<std::string>(""));
  EXPECT_EQ(r.value().template_.files.at(0).content_size, 18446744073709551615u);
  EXPECT_EQ(outcome<TemplateFile>(R"([1,"a","b","c"])"),
            "invalid length 4, expected struct TemplateFile with 5 elements at line 1 column 15");
}

TEST(GenerateRecords, EveryNestedRecordIsRequired) {
  const std::string ok =
      R"({"success":true,"job_id":"j1","project":{"id":1,"name":"p"},"template":[2,"t"],)"
      R"("generation":{"files_count":4,"gtree_nodes":5},"download_url":"/d"})";
  auto r = GenerateResponse::from_json(ok);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().job_id, "j1");
  EXPECT_EQ(r.value().generation.files_count, 4u);
  // The null is reported at once, before the absent later fields could be.
  EXPECT_EQ(outcome<GenerateResponse>(R"({"success":true,"job_id":"j","project":null})"),
            "invalid type: null, expected struct GenerateProject at line 1 column 43");
  EXPECT_EQ(outcome<GenerationInfo>(R"({"files_count":4})"),
            "missing field `gtree_nodes` at line 1 column 17");
}

TEST(DeploymentRecords, SettingsFields) {
  auto only = FtpSettings::from_json(R"({"has_credentials":false})");
  ASSERT_TRUE(only.ok());
  EXPECT_FALSE(only.value().ftp_port.has_value());
  EXPECT_EQ(outcome<FtpSettings>(R"({"deployment_type":"sftp"})"),
            "missing field `has_credentials` at line 1 column 26");
  EXPECT_EQ(outcome<FtpSettings>(R"({"ftp_port":65535,"ftp_passive":null,"has_credentials":true})"),
            "ok");
  // `has_credentials` is absent too, but the bad port comes first and decides the error.
  EXPECT_EQ(outcome<FtpSettings>(R"({"ftp_port":65536})"),
            "invalid value: integer `65536`, expected u16 at line 1 column 17");
  EXPECT_EQ(outcome<FtpSettings>(R"({"ftp_port":21.5})"),
            "invalid type: floating point `21.5`, expected u16 at line 1 column 16");
  EXPECT_EQ(outcome<FtpSettings>(R"({"ftp_passive":"yes"})"),
            "invalid type: string \"yes\", expected a boolean at line 1 column 20");
  // Nine elements in declaration order; the seventh is the null for `ftp_passive`.
  auto array = FtpSettingsResponse::from_json(
      R"({"success":true,"data":["ftp","h",21,"u","pw","/",null,false,true]})");
  ASSERT_TRUE(array.ok()) << array.error();
  EXPECT_EQ(array.value().data.ftp_port, std::optional<std::uint16_t>(21));
  EXPECT_EQ(array.value().data.ftp_ssl, std::optional<bool>(false));
  EXPECT_TRUE(array.value().data.has_credentials);
  EXPECT_EQ(outcome<FtpSettingsResponse>(R"({"success":true,"data":null})"),
            "invalid type: null, expected struct FtpSettings at line 1 column 27");
}

}  // namespace
