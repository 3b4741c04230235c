// The signed POST of the sign-in endpoints against the Cloudflare fake, which
// recomputes the signature over the bytes it received.
#include "solvaro/backend/cloudflare/signed_post.hpp"

#include <algorithm>

#include "cloudflare_fixture.hpp"
#include "core/json/record.hpp"

namespace solvaro::backend::cloudflare {
namespace {

// Reaches the signed POST directly, below the provider's session operations, so the tests can see
// the reply before it is turned into a session or a refusal.
class SignedPostTest : public CloudflareTest {
 protected:
  // Borrows the provider's own config and client, so base address and key are those the provider
  // was built with. The clock and the line sink are locals that last until the call returns; the
  // sink drops what it is given, so failures show up only in the returned result.
  BackendResult<AuthApiResponse> post(const CloudflareProvider& p, std::string_view path, core::json::Object members) {
    const core::SystemClock clock;
    const ErrorLines errors = [](std::string_view) {};
    return post_signed(Service{p.config(), p.client(), clock, errors}, path, std::move(members));
  }
};

TEST(ServiceUrl, EveryTrailingSlashOfTheBaseGoes) {
  struct Case {
    std::string_view base, url;
  };
  for (const auto& [base, url] : {
           Case{"https://acme.test", "https://acme.test/api/auth/login"},
           Case{"https://acme.test/", "https://acme.test/api/auth/login"},
           Case{"https://acme.test//", "https://acme.test/api/auth/login"},
           Case{"https://acme.test/portal//", "https://acme.test/portal/api/auth/login"},
       }) {
    EXPECT_EQ(service_url(base, "/api/auth/login"), url) << base;
  }
}

TEST_F(SignedPostTest, ReachesTheServiceBelowItsBasePath) {
  struct Case {
    std::string base, prefix, path;
  };
  for (const auto& [base, prefix, path] : {
           Case{"https://acme.test", "", "/api/auth/login"},
           Case{"https://acme.test//", "", "/api/auth/login"},
           Case{"https://acme.test/portal//", "/portal", "/portal/api/auth/login"},
       }) {
    // The fake has to serve below the same prefix as the base under test, or the third case would
    // find nothing at its path.
    cloud().with_world([&](fakes::World& w) { w.cloudflare.at(std::string(kHost)).prefix = prefix; });
    // Dropped on each pass so that the count of one and index 0 below refer to this case.
    cloud().clear_requests();
    auto session = provider(base)->authenticate(
        {.email = "ann@acme.test", .password = core::Secret("pw"), .tenant_id = "acme"});
    EXPECT_TRUE(session) << base << ": " << error_of(session);
    ASSERT_EQ(cloud().requests().size(), 1u);
    EXPECT_EQ(cloud().requests()[0].path, path);
  }
}

TEST_F(SignedPostTest, BodyGoesOutSortedCompactAndAsSigned) {
  auto p = provider();
  // Built password first; sent in key order, "/" and "é" as they are, the quote escaped.
  auto reply = post(*p, "/api/auth/login",
                    {{"password", "p\"w/é"}, {"email", "ann@acme.test"}, {"source_site", "acme"}});
  // Two separate answers: the result says the exchange worked, while reply->ok, checked at the
  // end, says whether the service accepted the user. A refusal in a 200 reply is not an error at
  // this level.
  ASSERT_TRUE(reply) << reply.error().message;
  const auto log = cloud().requests();
  ASSERT_EQ(log.size(), 1u);
  const auto& sent = log[0];
  // In a raw literal the \" is two characters, a backslash and a quote, exactly as they travel in
  // the body.
  const std::string golden = R"({"email":"ann@acme.test","password":"p\"w/é","source_site":"acme"})";
  EXPECT_EQ(sent.body, golden);
  // Wrapped in a FakeRequest only to use its header lookup.
  const fakes::FakeRequest request{.headers = sent.headers};
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  // The length counts bytes, not characters: "é" takes two in UTF-8.
  EXPECT_EQ(request.header("Content-Length"), std::to_string(golden.size()));
  // Counted over the raw list, since a lookup by name would not show that the header was sent
  // twice.
  EXPECT_EQ(std::ranges::count_if(sent.headers, [](const auto& h) { return h.first == "Content-Length"; }), 1);
  // Computed over the expected text, which the body was just found equal to; so the signature
  // covers the very bytes sent. Signing before sorting or escaping would give another value.
  EXPECT_EQ(request.header("X-Intake-Signature"), fakes::hmac_sha256_hex(kSecret, golden));
  EXPECT_EQ(request.header("Authorization"), std::nullopt);
  EXPECT_EQ(request.header("X-Injected"), std::nullopt);
  // The fake knows no such password, and says so in a 200 reply.
  EXPECT_FALSE(reply->ok);
  EXPECT_EQ(reply->error, "Incorrect email or password.");
}

TEST_F(SignedPostTest, WithoutAKeyNothingIsSent) {
  // The key check belongs to the POST itself, so it holds for a direct call as well as for the
  // provider's operations.
  for (const std::optional<std::string>& secret : {std::optional<std::string>(), std::optional<std::string>("")}) {
    auto p = provider("https://acme.test", secret);
    EXPECT_EQ(error_of(post(*p, "/api/auth/login", {{"email", "a"}})),
              "CloudflareProvider: intake_hmac_secret not configured");
  }
  EXPECT_TRUE(cloud().requests().empty());
}

TEST_F(SignedPostTest, RepliesAndStatusesAsTheCallersSeeThem) {
  auto p = provider();
  struct Case {
    int status;
    std::string body;
    std::string outcome;
  };
  // A status outside the 2xx range fails with the body as its tail, so an empty body leaves the
  // dash and a space. 201 passes like 200. Absent members read as null and unknown ones are
  // skipped, yet still parsed: "deep" is no member of the reply, but its brackets start at column
  // 19, and column 145 is the 127th of them, the 128th level counting the outer object. Only "ok"
  // is required, once and as a boolean; column 15 is the closing quote of the second "ok".
  for (const auto& [status, body, outcome] : {
           Case{502, "", "Cloudflare /api/auth/login failed: HTTP 502 \u2014 "},
           Case{403, "blocked", "Cloudflare /api/auth/login failed: HTTP 403 \u2014 blocked"},
           Case{200, R"({"ok":false})",
                R"(ok {"ok":false,"access_token":null,"refresh_token":null,"user_id":null,"email":null,"role":null,"error":null})"},
           Case{201, R"({"ok":true,"user_id":"u","extra":{"deep":[1]}})",
                R"(ok {"ok":true,"access_token":null,"refresh_token":null,"user_id":"u","email":null,"role":null,"error":null})"},
           Case{200, "{}", "error decoding response body: missing field `ok` at line 1 column 2"},
           Case{200, R"({"ok":true,"ok":false})", "error decoding response body: duplicate field `ok` at line 1 column 15"},
           Case{200, R"({"ok":"yes"})",
                "error decoding response body: invalid type: string \"yes\", expected a boolean at line 1 column 11"},
           Case{200, "<html><body>Bad gateway</body></html>",
                "error decoding response body: expected value at line 1 column 1"},
           Case{200, R"({"ok":true,"deep":)" + std::string(200, '[') + std::string(200, ']') + "}",
                "error decoding response body: recursion limit exceeded at line 1 column 145"},
       }) {
    answer("/api/auth/login", status, body);
    auto reply = post(*p, "/api/auth/login", {{"email", "ann@acme.test"}});
    // A reply that was read is written back as JSON behind "ok ", which shows each member, nulls
    // included, and can't be taken for an error text.
    EXPECT_EQ(reply ? "ok " + core::json::to_text(*reply) : reply.error().message, outcome) << status << " " << body;
  }
}

}  // namespace
}  // namespace solvaro::backend::cloudflare
