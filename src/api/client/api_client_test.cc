/*
 * Tests ApiClient without a network by giving it a transport that stores each request and returns
 * prepared replies. Fixture constructs a client directly around such a transport, while
 * CountingFactory goes through the static constructors and counts transport creations. The tests
 * then check both sides: the requests in sent, and the value or error that the operation returned.
 */
#include "api/client/api_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records the requests and answers each with the next canned reply.
class FakeTransport : public HttpTransport {
 public:
  explicit FakeTransport(std::vector<Result<HttpResponse>> replies)
      : replies_(std::move(replies)) {}
  // Replies are used up in order, so a test must supply at least as many as the requests it
  // causes; front() on an empty vector is undefined.
  Result<HttpResponse> perform(const HttpRequest& request) override {
    sent.push_back(request);
    Result<HttpResponse> reply = replies_.front();
    replies_.erase(replies_.begin());
    return reply;
  }
  std::vector<HttpRequest> sent;

 private:
  std::vector<Result<HttpResponse>> replies_;
};

HttpResponse reply(int status, std::string body, std::string content_type = "application/json") {
  return HttpResponse{status, "http://final/url", std::move(content_type), std::move(body)};
}

struct Fixture {
  explicit Fixture(std::optional<std::string> token,
                   std::vector<Result<HttpResponse>> replies = {reply(200, "{}")})
      : transport(new FakeTransport(std::move(replies))),
        client("http://h/cli/", std::move(token), std::unique_ptr<HttpTransport>(transport)) {}
  // The client owns the transport and this pointer only observes it, so it is valid as long as the
  // client keeps it. It must stay declared before client, because members are initialised in
  // declaration order and client's initialiser uses it.
  FakeTransport* transport;
  ApiClient client;
};

}  // namespace

// Hands out one fake transport and counts how often it was asked.
struct CountingFactory {
  int calls = 0;
  FakeTransport* built = nullptr;
  // The returned function captures this, so the CountingFactory must outlive it. Each transport it
  // builds holds a single reply, enough for one request.
  HttpTransportFactory make() {
    return [this]() -> Result<std::unique_ptr<HttpTransport>> {
      ++calls;
      built = new FakeTransport({reply(200, R"({"success":true})")});
      return std::unique_ptr<HttpTransport>(built);
    };
  }
};

TEST(ApiClient, AuthenticatedNeedsAStoredTokenBeforeAnyHttpClientIsBuilt) {
  CountingFactory factory;
  Result<ApiClient> client = ApiClient::authenticated(Config::defaults(), factory.make());
  ASSERT_FALSE(client.ok());
  EXPECT_EQ(client.error().kind(), CliError::Kind::NotAuthenticated);
  // Zero calls show that the token is checked before the factory is used.
  EXPECT_EQ(factory.calls, 0);
}

TEST(ApiClient, EachConstructorBuildsOneHttpClientAndUsesIt) {
  struct Case {
    bool authenticated;
    std::optional<std::string> token;
    const char* bearer;  // the Authorization header of whoami, null when none is sent
  };
  // An empty token counts as stored and gives the header "Bearer " with nothing after it. Without
  // any token create() still succeeds, and the error appears only when whoami() needs the bearer.
  for (const Case& c : {Case{true, "", "Bearer "}, Case{true, "t", "Bearer t"},
                        Case{false, std::nullopt, nullptr}, Case{false, "old", "Bearer old"}}) {
    Config config = Config::defaults();
    config.api_url = "http://h/cli";
    config.access_token = c.token;
    CountingFactory factory;
    Result<ApiClient> client = c.authenticated ? ApiClient::authenticated(config, factory.make())
                                               : ApiClient::create(config, factory.make());
    ASSERT_TRUE(client.ok()) << client.error().message();
    EXPECT_EQ(factory.calls, 1);
    Result<AuthResponse> reply = client->whoami();
    if (!c.bearer) {
      EXPECT_EQ(reply.error().kind(), CliError::Kind::NotAuthenticated);
      continue;
    }
    ASSERT_EQ(factory.built->sent.size(), 1u);
    EXPECT_EQ(factory.built->sent[0].url, "http://h/cli/auth/whoami");
    EXPECT_EQ(factory.built->sent[0].headers[0].second, c.bearer);
  }
}

TEST(ApiClient, AnHttpClientThatCannotBeBuiltIsTheError) {
  HttpTransportFactory broken = []() -> Result<std::unique_ptr<HttpTransport>> {
    return CliError::Http("builder error: cannot load x");
  };
  Config config = Config::defaults();
  // The token lets authenticated() pass its own check, so that the error seen is the factory's.
  config.access_token = "t";
  EXPECT_EQ(ApiClient::authenticated(config, broken).error().message(),
            "HTTP request failed: builder error: cannot load x");
  EXPECT_EQ(ApiClient::create(config, broken).error().message(),
            "HTTP request failed: builder error: cannot load x");
}

TEST(ApiClient, OperationsNeedingATokenSendNothingWithoutOne) {
  // The fixture has a reply ready, so a request sent by mistake would show up in sent and not fail
  // for lack of an answer.
  Fixture f(std::nullopt);
  EXPECT_EQ(f.client.get_projects().error().kind(), CliError::Kind::NotAuthenticated);
  EXPECT_EQ(f.client.download("j").error().kind(), CliError::Kind::NotAuthenticated);
  EXPECT_EQ(f.client.create_project("n", std::nullopt).error().kind(),
            CliError::Kind::NotAuthenticated);
  EXPECT_TRUE(f.transport->sent.empty());
}

TEST(ApiClient, RequestIsTheAddressAndPathConcatenatedWithTheBearer) {
  Fixture f("tok");
  (void)f.client.delete_schema_version(5, "v2");
  ASSERT_EQ(f.transport->sent.size(), 1u);
  const HttpRequest& req = f.transport->sent[0];
  EXPECT_EQ(req.method, HttpMethod::Delete);
  // The double slash is expected: the fixture's address ends with one and the path begins with
  // one.
  EXPECT_EQ(req.url, "http://h/cli//database/5/versions/v2");
  ASSERT_EQ(req.headers.size(), 1u);
  EXPECT_EQ(req.headers[0], (std::pair<std::string, std::string>("Authorization", "Bearer tok")));
  EXPECT_FALSE(req.has_body);
}

TEST(ApiClient, LoginCarriesNoBearerAndItsBody) {
  // A token is stored on purpose, to show that login leaves it out: Content-Type is the only
  // header. The quote in the password checks that the body is escaped as JSON.
  Fixture f("old", {reply(200, R"({"success":true})")});
  ASSERT_TRUE(f.client.login("a@b", "p\"w").ok());
  const HttpRequest& req = f.transport->sent[0];
  EXPECT_EQ(req.method, HttpMethod::Post);
  EXPECT_EQ(req.body, R"({"email":"a@b","password":"p\"w"})");
  ASSERT_EQ(req.headers.size(), 1u);
  EXPECT_EQ(req.headers[0].first, "Content-Type");
}

TEST(ApiClient, TransportErrorsPassThroughUnchanged) {
  Fixture f("t", {CliError::Http("error sending request for url (x)")});
  Result<AuthResponse> r = f.client.whoami();
  ASSERT_FALSE(r.ok());
  // The prefix belongs to the CliError's own message, so the text shows that the client adds
  // nothing to it.
  EXPECT_EQ(r.error().message(), "HTTP request failed: error sending request for url (x)");
}

TEST(ApiClient, ReplyTextIsDecodedBeforeTheRule) {
  // Byte E9 is é in Latin-1 but not valid UTF-8 by itself, so the expected message appears only if
  // the charset in the content type is applied.
  Fixture f("t", {reply(500, "caf\xE9", "text/plain; charset=latin1")});
  EXPECT_EQ(f.client.get_templates().error().message(),
            "API error: HTTP 500 Internal Server Error: café");
}

TEST(ApiClient, FtpSettingsGiveOnlyTheData) {
  // success is false here, yet the settings are returned, since only data counts for this call.
  Fixture f("t",
            {reply(200, R"({"success":false,"data":{"ftp_port":2121,"has_credentials":false}})")});
  Result<FtpSettings> r = f.client.get_ftp_settings(3);
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_EQ(r->ftp_port, 2121);
  EXPECT_EQ(f.transport->sent[0].url, "http://h/cli//projects/3/ftp-settings");
}

TEST(ApiClient, DownloadRule) {
  // The length 2 is given because the text starts with a zero byte, which would otherwise end it
  // at once. Labelled as text, these bytes must still come back undecoded. The 204 shows that any
  // 2xx status is a success, even with no body, and the 403 that the error body is quoted whole.
  Fixture f("t", {reply(200, std::string("\0\xFF", 2), "text/plain"), reply(204, ""),
                  reply(403, R"({"error":"no"})")});
  EXPECT_EQ(f.client.download("a").value(), std::string("\0\xFF", 2));
  EXPECT_EQ(f.client.download("b").value(), "");
  EXPECT_EQ(f.client.download("c").error().message(),
            R"(API error: Download failed: {"error":"no"})");
}
