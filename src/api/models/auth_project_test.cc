/*
 * Checks the authentication and project records against literal replies, both filled members and
 * exact error texts. The helper outcome turns a parse into a comparable string, and project builds
 * a reply whose counts can be replaced. The expected columns pin where an error is raised: at the
 * end of an offending value, or at the closing bracket or brace once something is found missing.
 */
#include "api/models/auth_project.h"

#include <gtest/gtest.h>

namespace {

// X cannot be deduced from the argument, so calls name the record, as in outcome<Project>(text).
template <class X>
std::string outcome(std::string_view text) {
  auto parsed = X::from_json(text);
  return parsed.ok() ? "ok" : parsed.error();
}

const char kCounts[] = R"({"templates":1,"schemas":2,"databases":3,"teams":4,"members":5})";

// The counts are spliced in verbatim, so a test can pass an array or null. The owner_name key has
// no entry in the declaration and carries a nested value, which makes each use check that unknown
// keys are skipped whole.
std::string project(std::string counts = kCounts) {
  return R"({"id":9,"name":"p","description":null,"is_owner":true,"access_type":"owner",)"
         R"("created_at":"c","updated_at":"u","owner_name":{"x":[1]},"counts":)" +
         counts + "}";
}

TEST(AuthRecords, LoginReplyWithOrWithoutUser) {
  for (const char* text :
       {R"({"success":true,"token":{"access_token":"t","expires_at":"e"},"user":null})",
        R"({"success":true,"token":{"access_token":"t","expires_at":"e"}})"}) {
    auto r = AuthResponse::from_json(text);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().token->access_token, "t");
    EXPECT_FALSE(r.value().user.has_value());
  }
  // Column 44 is the inner closing brace: the token is refused although AuthResponse would accept
  // having none.
  EXPECT_EQ(outcome<AuthResponse>(R"({"success":true,"token":{"access_token":"t"}})"),
            "missing field `expires_at` at line 1 column 44");
  EXPECT_EQ(outcome<AuthResponse>(R"({"success":true,"user":{"id":-1,"name":"n","email":"e"}})"),
            "invalid value: integer `-1`, expected u64 at line 1 column 31");
  EXPECT_EQ(outcome<ApiResponse>(R"({"success":false})"), "ok");
}

TEST(ProjectRecords, CountsInDeclarationOrder) {
  auto r = Project::from_json(project("[1, 2, 3, 4, 5]"));
  ASSERT_TRUE(r.ok()) << r.error();
  const ProjectCounts& c = r.value().counts;
  EXPECT_EQ(c.templates, 1u);
  EXPECT_EQ(c.schemas, 2u);
  EXPECT_EQ(c.databases, 3u);
  EXPECT_EQ(c.teams, 4u);
  EXPECT_EQ(c.members, 5u);
  // The unknown dbs is skipped, and databases is missed when the brace at column 57 closes the
  // object.
  EXPECT_EQ(outcome<ProjectCounts>(R"({"templates":1,"schemas":2,"dbs":3,"teams":4,"members":5})"),
            "missing field `databases` at line 1 column 57");
  EXPECT_EQ(outcome<ProjectCounts>("[1,2,3,4]"),
            "invalid length 4, expected struct ProjectCounts with 5 elements at line 1 column 9");
  EXPECT_EQ(outcome<ProjectCounts>(R"({"templates":-1})"),
            "invalid value: integer `-1`, expected usize at line 1 column 15");
}

TEST(ProjectRecords, NestedRecordsAreRequired) {
  std::string with_null = project("null");
  // The final brace follows null directly, so size() - 1 is the column of the last letter of null.
  EXPECT_EQ(outcome<Project>(with_null),
            "invalid type: null, expected struct ProjectCounts at line 1 column " +
                std::to_string(with_null.size() - 1));
  EXPECT_EQ(outcome<ProjectCreateResponse>(R"({"success":true,"message":null,"project":{}})"),
            "invalid type: null, expected a string at line 1 column 30");
  // The array is accepted as the project and ends at column 47; the missing message is noticed at
  // the outer brace, column 48.
  EXPECT_EQ(outcome<ProjectCreateResponse>(R"({"success":true,"project":[1,"n",null,true,"c"]})"),
            "missing field `message` at line 1 column 48");
}

TEST(ProjectRecords, ListReply) {
  auto r = ProjectListResponse::from_json(R"({"success":true,"projects":[)" + project() + "," +
                                          project() + R"(],"total":7})");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().projects.size(), 2u);
  EXPECT_EQ(r.value().projects[1].counts.databases, 3u);
  // Two projects with a total of 7 show that the two are not reconciled.
  EXPECT_EQ(r.value().total, 7u);
  EXPECT_EQ(outcome<ProjectListResponse>(R"({"success":true,"projects":[],"total":5})"), "ok");
  EXPECT_EQ(outcome<ProjectListResponse>(R"({"success":true,"projects":[]})"),
            "missing field `total` at line 1 column 30");
  EXPECT_EQ(outcome<ProjectListResponse>(R"({"success":false,"total":0})"),
            "missing field `projects` at line 1 column 27");
  // The bad element is reported at its own position, the 1 in column 29, with the element's type
  // name.
  EXPECT_EQ(outcome<ProjectListResponse>(R"({"success":true,"projects":[1],"total":0})"),
            "invalid type: integer `1`, expected struct Project at line 1 column 29");
}

TEST(ProjectRecords, DetailLists) {
  // Mixes the forms on purpose: owner, counts and the template are arrays, the schema is an
  // object, and description is left out.
  std::string detail =
      R"({"success":true,"project":{"id":1,"name":"p","owner":[2,"o","o@x"],"is_public":false,)"
      R"("allow_join_requests":true,"created_at":"c","updated_at":"u","counts":[0,0,0,0,0],)"
      R"("schemas":[{"id":3,"name":"s","created_at":"c"}],"templates":[[4,"t","php"]]}})";
  auto r = ProjectDetailResponse::from_json(detail);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().project.owner.email, "o@x");
  EXPECT_FALSE(r.value().project.description.has_value());
  ASSERT_EQ(r.value().project.templates.size(), 1u);
  EXPECT_EQ(r.value().project.templates[0].language, "php");

  std::string null_schemas = detail;
  null_schemas.replace(null_schemas.find(R"([{"id":3)"), 36, "null");
  // find counts from 0 and columns from 1, so adding 4 gives the column of the last letter of
  // null.
  EXPECT_EQ(outcome<ProjectDetailResponse>(null_schemas),
            "invalid type: null, expected a sequence at line 1 column " +
                std::to_string(null_schemas.find("null") + 4));
}

}  // namespace
