/*
 * Pairs plain structs with specialisations of json::Declaration that tell the JSON reader how to
 * fill them. Each table entry binds a key to a member pointer and a kind, such as Text or
 * Optional, and the kind decides what is accepted. A record can arrive as an object, matched by
 * key, or as an array, matched by the order of the table. Inner records come first, since outer
 * ones hold them by value and their declarations must be specialised before use.
 */
#pragma once

// Replies of the authentication and project operations, and the general reply.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/json/record.h"

struct TokenData {
  std::string access_token;
  std::string expires_at;
  // Returns the filled record, or an error text ending in line and column when the JSON is
  // malformed or does not fit the declaration.
  static json::Parsed<TokenData> from_json(std::string_view text);
};
// The body is looked up inside namespace json, which is why Field, field and the kinds need no
// prefix.
template <>
struct json::Declaration<TokenData> {
  // Quoted in messages such as "expected struct ProjectCounts with 5 elements", so keep it equal
  // to the struct's name.
  static constexpr std::string_view name = "TokenData";
  // Neither entry is Optional: a token holding just access_token fails with "missing field
  // `expires_at`".
  static constexpr Field fields[] = {
      field<Text, &TokenData::access_token>("access_token"),
      field<Text, &TokenData::expires_at>("expires_at"),
  };
};

struct UserData {
  // Read as U64, so -1 is refused with "expected u64" and does not wrap around.
  std::uint64_t id;
  std::string name;
  std::string email;
  static json::Parsed<UserData> from_json(std::string_view text);
};
template <>
struct json::Declaration<UserData> {
  static constexpr std::string_view name = "UserData";
  static constexpr Field fields[] = {
      field<U64, &UserData::id>("id"),
      field<Text, &UserData::name>("name"),
      field<Text, &UserData::email>("email"),
  };
};

// Reply of login and whoami.
struct AuthResponse {
  bool success;
  // Empty when the key is absent or null. A token that is present must still be complete, or the
  // whole reply fails.
  std::optional<TokenData> token;
  // `"user":null` and no user key at all give the same empty value, so callers cannot tell them
  // apart.
  std::optional<UserData> user;
  std::optional<std::string> message;
  static json::Parsed<AuthResponse> from_json(std::string_view text);
};
template <>
struct json::Declaration<AuthResponse> {
  static constexpr std::string_view name = "AuthResponse";
  static constexpr Field fields[] = {
      field<Boolean, &AuthResponse::success>("success"),
      field<Optional<Nested<TokenData>>, &AuthResponse::token>("token"),
      field<Optional<Nested<UserData>>, &AuthResponse::user>("user"),
      field<Optional<Text>, &AuthResponse::message>("message"),
  };
};

// Reply of logout, template link and template unlink.
struct ApiResponse {
  // The one required key: `{"success":false}` alone is a valid reply. Parsing succeeds whatever
  // the flag says, so callers must test it separately from ok().
  bool success;
  std::optional<std::string> message;
  std::optional<std::string> error;
  static json::Parsed<ApiResponse> from_json(std::string_view text);
};
template <>
struct json::Declaration<ApiResponse> {
  static constexpr std::string_view name = "ApiResponse";
  static constexpr Field fields[] = {
      field<Boolean, &ApiResponse::success>("success"),
      field<Optional<Text>, &ApiResponse::message>("message"),
      field<Optional<Text>, &ApiResponse::error>("error"),
  };
};

struct ProjectCounts {
  // Stored like an id but declared as Usize, so a negative count is reported with "expected usize"
  // where an id says "expected u64".
  std::uint64_t templates;
  std::uint64_t schemas;
  std::uint64_t databases;
  std::uint64_t teams;
  std::uint64_t members;
  static json::Parsed<ProjectCounts> from_json(std::string_view text);
};
template <>
struct json::Declaration<ProjectCounts> {
  static constexpr std::string_view name = "ProjectCounts";
  // Order matters: `[1,2,3,4,5]` sets templates to 1 and members to 5. As the five kinds are
  // equal, swapping two entries would misassign array input without an error. Four elements are
  // refused with "invalid length 4".
  static constexpr Field fields[] = {
      field<Usize, &ProjectCounts::templates>("templates"),
      field<Usize, &ProjectCounts::schemas>("schemas"),
      field<Usize, &ProjectCounts::databases>("databases"),
      field<Usize, &ProjectCounts::teams>("teams"),
      field<Usize, &ProjectCounts::members>("members"),
  };
};

// One project of the list.
struct Project {
  std::uint64_t id;
  std::string name;
  // A null here is accepted and leaves the optional empty; the plain Text members refuse null.
  std::optional<std::string> description;
  bool is_owner;
  std::string access_type;
  std::string created_at;
  std::string updated_at;
  // Required and held by value, so null fails with "expected struct ProjectCounts".
  ProjectCounts counts;
  static json::Parsed<Project> from_json(std::string_view text);
};
template <>
struct json::Declaration<Project> {
  static constexpr std::string_view name = "Project";
  // Keys without an entry are skipped together with their values, however nested. A misspelt key
  // therefore shows up as a missing field, not as an unknown one.
  static constexpr Field fields[] = {
      field<U64, &Project::id>("id"),
      field<Text, &Project::name>("name"),
      field<Optional<Text>, &Project::description>("description"),
      field<Boolean, &Project::is_owner>("is_owner"),
      field<Text, &Project::access_type>("access_type"),
      field<Text, &Project::created_at>("created_at"),
      field<Text, &Project::updated_at>("updated_at"),
      field<Nested<ProjectCounts>, &Project::counts>("counts"),
  };
};

// Reply of the project list.
struct ProjectListResponse {
  bool success;
  // An empty list is fine, but the key must be there even when success is false. One element that
  // is not a valid Project fails the whole reply.
  std::vector<Project> projects;
  // Taken from the reply as it is and not compared with projects.size(): two projects with a total
  // of 7 parse.
  std::uint64_t total;
  static json::Parsed<ProjectListResponse> from_json(std::string_view text);
};
template <>
struct json::Declaration<ProjectListResponse> {
  static constexpr std::string_view name = "ProjectListResponse";
  static constexpr Field fields[] = {
      field<Boolean, &ProjectListResponse::success>("success"),
      field<List<Nested<Project>>, &ProjectListResponse::projects>("projects"),
      field<Usize, &ProjectListResponse::total>("total"),
  };
};

// Held by value in ProjectDetail, hence defined before it.
struct Owner {
  std::uint64_t id;
  std::string name;
  std::string email;
  static json::Parsed<Owner> from_json(std::string_view text);
};
template <>
struct json::Declaration<Owner> {
  static constexpr std::string_view name = "Owner";
  // In array form `[2,"o","o@x"]` gives id 2, name "o" and email "o@x". The last two share a kind,
  // so their order alone separates them.
  static constexpr Field fields[] = {
      field<U64, &Owner::id>("id"),
      field<Text, &Owner::name>("name"),
      field<Text, &Owner::email>("email"),
  };
};

// Element type of ProjectDetail::schemas, with fewer members than the SchemaInfo of the schema
// list.
struct ProjectSchema {
  std::uint64_t id;
  std::string name;
  std::string created_at;
  static json::Parsed<ProjectSchema> from_json(std::string_view text);
};
template <>
struct json::Declaration<ProjectSchema> {
  static constexpr std::string_view name = "ProjectSchema";
  static constexpr Field fields[] = {
      field<U64, &ProjectSchema::id>("id"),
      field<Text, &ProjectSchema::name>("name"),
      field<Text, &ProjectSchema::created_at>("created_at"),
  };
};

// Element type of ProjectDetail::templates; `[4,"t","php"]` puts "php" into language.
struct ProjectTemplate {
  std::uint64_t id;
  std::string name;
  std::string language;
  static json::Parsed<ProjectTemplate> from_json(std::string_view text);
};
template <>
struct json::Declaration<ProjectTemplate> {
  static constexpr std::string_view name = "ProjectTemplate";
  static constexpr Field fields[] = {
      field<U64, &ProjectTemplate::id>("id"),
      field<Text, &ProjectTemplate::name>("name"),
      field<Text, &ProjectTemplate::language>("language"),
  };
};

// One project in detail.
struct ProjectDetail {
  std::uint64_t id;
  std::string name;
  // May be left out of the reply altogether, unlike the owner below.
  std::optional<std::string> description;
  Owner owner;
  bool is_public;
  bool allow_join_requests;
  std::string created_at;
  std::string updated_at;
  ProjectCounts counts;
  // Null is not read as an empty list: it fails with "expected a sequence". No schemas must be
  // sent as `[]`.
  std::vector<ProjectSchema> schemas;
  std::vector<ProjectTemplate> templates;
  static json::Parsed<ProjectDetail> from_json(std::string_view text);
};
template <>
struct json::Declaration<ProjectDetail> {
  static constexpr std::string_view name = "ProjectDetail";
  // Object and array forms can be mixed at different levels: the project may be an object while
  // its owner, counts and single templates are arrays.
  static constexpr Field fields[] = {
      field<U64, &ProjectDetail::id>("id"),
      field<Text, &ProjectDetail::name>("name"),
      field<Optional<Text>, &ProjectDetail::description>("description"),
      field<Nested<Owner>, &ProjectDetail::owner>("owner"),
      field<Boolean, &ProjectDetail::is_public>("is_public"),
      field<Boolean, &ProjectDetail::allow_join_requests>("allow_join_requests"),
      field<Text, &ProjectDetail::created_at>("created_at"),
      field<Text, &ProjectDetail::updated_at>("updated_at"),
      field<Nested<ProjectCounts>, &ProjectDetail::counts>("counts"),
      field<List<Nested<ProjectSchema>>, &ProjectDetail::schemas>("schemas"),
      field<List<Nested<ProjectTemplate>>, &ProjectDetail::templates>("templates"),
  };
};

// Reply of project show.
struct ProjectDetailResponse {
  bool success;
  // Not Optional, so a reply with success alone fails to parse as this type.
  ProjectDetail project;
  static json::Parsed<ProjectDetailResponse> from_json(std::string_view text);
};
template <>
struct json::Declaration<ProjectDetailResponse> {
  static constexpr std::string_view name = "ProjectDetailResponse";
  static constexpr Field fields[] = {
      field<Boolean, &ProjectDetailResponse::success>("success"),
      field<Nested<ProjectDetail>, &ProjectDetailResponse::project>("project"),
  };
};

// The project just created.
struct ProjectCreated {
  std::uint64_t id;
  std::string name;
  // In array form an empty description still takes its place: `[1,"n",null,true,"c"]` has null
  // third.
  std::optional<std::string> description;
  bool is_public;
  std::string created_at;
  static json::Parsed<ProjectCreated> from_json(std::string_view text);
};
template <>
struct json::Declaration<ProjectCreated> {
  static constexpr std::string_view name = "ProjectCreated";
  static constexpr Field fields[] = {
      field<U64, &ProjectCreated::id>("id"),
      field<Text, &ProjectCreated::name>("name"),
      field<Optional<Text>, &ProjectCreated::description>("description"),
      field<Boolean, &ProjectCreated::is_public>("is_public"),
      field<Text, &ProjectCreated::created_at>("created_at"),
  };
};

// Reply of project create.
struct ProjectCreateResponse {
  bool success;
  // Plain text here, while the login and general replies make it optional. Null gives "expected a
  // string", and a missing key fails even if the project is complete.
  std::string message;
  ProjectCreated project;
  static json::Parsed<ProjectCreateResponse> from_json(std::string_view text);
};
template <>
struct json::Declaration<ProjectCreateResponse> {
  static constexpr std::string_view name = "ProjectCreateResponse";
  static constexpr Field fields[] = {
      field<Boolean, &ProjectCreateResponse::success>("success"),
      field<Text, &ProjectCreateResponse::message>("message"),
      field<Nested<ProjectCreated>, &ProjectCreateResponse::project>("project"),
  };
};
