/*
 * Checks which replies become records and the exact message for those that do not, by calling
 * handle_response with a status, a URL and a text. No network is involved. Untyped JSON values
 * cover the general rule, and two record types cover typed reading.
 */
#include "api/client/response_rule.h"

#include <gtest/gtest.h>

#include "api/models/models.h"

namespace {

// Only quoted in messages; nothing connects to it.
const std::string kUrl = "http://127.0.0.1:9/cli/x";

// Returns the message of a reply that must fail. An accepted reply is recorded as a test failure
// and yields an empty string, since there is no error to read.
std::string failure_of(int status, const std::string& text) {
  Result<json::Value> r = api::handle_response<json::Value>(status, kUrl, text);
  EXPECT_FALSE(r.ok());
  return r.ok() ? "" : r.error().message();
}

}  // namespace

TEST(ResponseRule, FailureTable) {
  struct Case {
    int status;
    std::string text;
    std::string message;
  };
  // Of two "error" keys the last one wins. A text of three spaces is not empty, so it passes the
  // first check, fails to parse and is quoted after the status. " 7 " does parse, but is no
  // object, so only the status remains.
  const Case cases[] = {
      {204, "", "API error: Empty response from server (HTTP 204 No Content). URL: " + kUrl},
      {401, "", "API error: Empty response from server (HTTP 401 Unauthorized). URL: " + kUrl},
      {200, "", "API error: Empty response from server (HTTP 200 OK). URL: " + kUrl},
      {502, "<html>\n</html>", "API error: HTTP 502 Bad Gateway: <html>\n</html>"},
      {599, "oops", "API error: HTTP 599 <unknown status code>: oops"},
      {404, R"({"error":"E","message":"M"})", "API error: E"},
      {404, R"({"message":"M"})", "API error: M"},
      {404, R"({"error":null,"message":"M"})", "API error: HTTP 404 Not Found"},
      {404, R"({"error":1,"message":"M"})", "API error: HTTP 404 Not Found"},
      {404, R"({"error":"first","error":"last"})", "API error: last"},
      {404, R"({"error":""})", "API error: "},
      {404, "[1]", "API error: HTTP 404 Not Found"},
      {404, " 7 ", "API error: HTTP 404 Not Found"},
      {404, "   ", "API error: HTTP 404 Not Found:    "},
      {422, R"({"a":})", R"(API error: HTTP 422 Unprocessable Entity: {"a":})"},
  };
  for (const Case& c : cases) EXPECT_EQ(failure_of(c.status, c.text), c.message) << c.text;
}

TEST(ResponseRule, AnyJsonIsAcceptedOnSuccess) {
  for (const char* text : {"true", "null", " [1,2] ", "{}", "\"x\""}) {
    EXPECT_TRUE((api::handle_response<json::Value>(200, kUrl, text).ok())) << text;
  }
  // The closing bracket that follows the comma is the fourth character, hence column 4.
  EXPECT_EQ(
      failure_of(200, "[1,]"),
      "API error: Failed to parse response: trailing comma at line 1 column 4. Response was: [1,]");
}

TEST(ResponseRule, RecordIsReadAndSuccessFalseIsNoError) {
  // Only the status and the shape of the text decide failure; a false success field is handed to
  // the caller as data.
  Result<ApiResponse> r =
      api::handle_response<ApiResponse>(201, kUrl, R"({"success":false,"message":"m"})");
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r->success);
  EXPECT_EQ(r->message, "m");
}

TEST(ResponseRule, ParseFailureQuotesTheReplyCut) {
  // The text up to the empty list is 29 bytes, and with 300 spaces the closing brace stands at
  // column 330, where the missing field is noticed. The quoted part stops at 200 bytes, inside the
  // spaces.
  std::string text = R"({"success":true,"projects":[])" + std::string(300, ' ') + "}";
  Result<ProjectListResponse> r = api::handle_response<ProjectListResponse>(200, kUrl, text);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(),
            "API error: Failed to parse response: missing field `total` at line 1 column 330. "
            "Response was: " +
                text.substr(0, 200));
}
