// The fakes against a bare libcurl: TLS for every host, each service's
// refusals, the query engine, and every fault mode's outcome.
#include <gtest/gtest.h>

#include <variant>

#include "crypto.hpp"
#include "curl_probe.hpp"
#include "fake_cloud.hpp"
#include "firestore_query.hpp"

namespace fakes {
namespace {

using testing::probe;
using testing::ProbeRequest;

const std::string kJson = "Content-Type: application/json";

// One FakeCloud serves the whole suite, so world entries, pending faults and clock changes outlive
// the test that made them. A test has to set the entries it depends on, use up the faults it
// pushes and turn the clock back.
class FakesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cloud_ = new FakeCloud(); }
  static void TearDownTestSuite() {
    delete cloud_;
    cloud_ = nullptr;
  }
  // Runs before each test against the same cloud, so the same project and users are added again
  // each time.
  void SetUp() override {
    cloud().add_project("acme-prod", "key-acme");
    cloud().add_user("acme-prod", User{"u1", "ann@acme.test", "pw-ann"});
    cloud().add_user("acme-prod", User{"u2", "bob@acme.test", "pw-bob"});
  }
  static FakeCloud& cloud() { return *cloud_; }
  // Set only between SetUpTestSuite and TearDownTestSuite; cloud() dereferences it, so it may be
  // called only in that span.
  static inline FakeCloud* cloud_ = nullptr;
};

TEST_F(FakesTest, EveryHostVerifiesWithTheCaAndFailsWithoutIt) {
  for (const auto& host : cloud().hosts()) {
    // A wildcard is not a name one can connect to, so the star becomes a label: "*.a.test" turns
    // into "x.a.test", which the wildcard entry must cover.
    const std::string name = host.starts_with("*.") ? "x" + host.substr(1) : host;
    const auto trusted = probe(cloud(), {.url = "https://" + name + "/"});
    // Only the transfer's code is compared, because a service may answer "/" with an error status,
    // and that still counts as CURLE_OK here.
    EXPECT_EQ(trusted.code, CURLE_OK) << name;
    const auto untrusted = probe(cloud(), {.url = "https://" + name + "/", .trust_ca = false});
    // The handshake fails before a request is sent, and this exact code tells a distrusted
    // certificate from a connection that merely broke.
    EXPECT_EQ(untrusted.code, CURLE_PEER_FAILED_VERIFICATION) << name;
  }
}

// Checks that the signature is bound to the exact bytes of the body and to the tenant's secret, by
// changing one of the two at a time after a request that succeeds.
TEST_F(FakesTest, CloudflareAcceptsOnlyBodiesSignedWithItsSecret) {
  cloud().with_world([](World& world) {
    CloudflareTenant tenant{.host = "api.acme.test", .secret = "s3cret"};
    tenant.users["ann@acme.test"] = CloudflareUser{"cf-u1", "pw", "engineer"};
    // Assigning replaces a tenant that another test may have left under this host.
    world.cloudflare[tenant.host] = tenant;
  });
  const std::string body = R"({"email":"ann@acme.test","password":"pw","source_site":"acme"})";
  // The signature is made over the captured body, not over sent, so a changed text goes out with
  // the signature of the original.
  const auto send = [&](const std::string& sent, const std::string& key) {
    return probe(cloud(), {.method = "POST",
                           .url = "https://api.acme.test/api/auth/login",
                           .headers = {kJson, "X-Intake-Signature: " + hmac_sha256_hex(key, body)},
                           .body = sent});
  };
  const auto good = send(body, "s3cret");
  EXPECT_EQ(good.status, 200);
  EXPECT_EQ(nlohmann::json::parse(good.body)["user_id"], "cf-u1");
  std::string changed = body;
  // Index 10 is the first letter of the email: flipping its lowest bit turns 'a' (0x61) into 0x60.
  // The text stays valid JSON of the same length, so parsing is not what refuses it.
  changed[10] ^= 1;
  EXPECT_EQ(send(changed, "s3cret").status, 401);
  EXPECT_EQ(send(body, "other").status, 401);
}

// Sends a table of requests to a tenant whose paths start at /portal. Where the signature is not
// the point of a case it is correct, so the refusal comes from the detail under test.
TEST_F(FakesTest, CloudflareRefusesRequestsItsServiceWouldNot) {
  cloud().with_world([](World& world) {
    CloudflareTenant tenant{.host = "api.acme.test", .secret = "s3cret", .prefix = "/portal"};
    tenant.access_tokens["tok"] = "cf-u1";
    world.cloudflare[tenant.host] = tenant;
  });
  const auto signature = [](const std::string& body) { return "X-Intake-Signature: " + hmac_sha256_hex("s3cret", body); };
  const std::string login = R"({"email":"a","password":"b","source_site":"c"})";
  // Three characters without padding do not make a whole Base64 group of four, so a strict decoder
  // refuses "abc"; a lenient one would read two bytes from it.
  const std::string bad_image = R"({"image_base64":"abc","manifest":{},"source_site":"acme"})";
  struct Case {
    ProbeRequest request;
    long status;
  };
  // The two listing cases share address and token; only the added signature header turns 200 into
  // 400.
  const Case cases[] = {
      // Outside the base's path.
      {{.method = "POST", .url = "https://api.acme.test/api/auth/login", .headers = {kJson, signature(login)}, .body = login}, 404},
      // A sign-in post carries no Authorization.
      {{.method = "POST", .url = "https://api.acme.test/portal/api/auth/login",
        .headers = {kJson, signature(login), "Authorization: Bearer tok"}, .body = login}, 400},
      // A signature of another length is compared without reading past it.
      {{.method = "POST", .url = "https://api.acme.test/portal/api/auth/login",
        .headers = {kJson, "X-Intake-Signature: ab"}, .body = login}, 401},
      // The listing is not signed.
      {{.url = "https://api.acme.test/portal/api/solvaro/jobs", .headers = {"Authorization: Bearer tok", signature("")}}, 400},
      {{.url = "https://api.acme.test/portal/api/solvaro/jobs", .headers = {"Authorization: Bearer tok"}}, 200},
      // The photo must be strict Base64.
      {{.method = "POST", .url = "https://api.acme.test/portal/api/solvaro/photo-intake",
        .headers = {kJson, signature(bad_image), "Authorization: Bearer tok"}, .body = bad_image}, 400},
  };
  for (const auto& [request, status] : cases) EXPECT_EQ(probe(cloud(), request).status, status) << request.url;
  // Status codes alone would not show a photo that was stored before its refusal. The tenant was
  // replaced above, so an entry in intakes could only come from these requests.
  EXPECT_TRUE(cloud().with_world([](World& w) { return w.cloudflare.at("api.acme.test").intakes.empty(); }));
}

// Walks the authorization code flow with PKCE: the consent request carries only a hash of the
// verifier, the token request the verifier itself. The order of the exchanges matters, failures
// first, because the successful one uses the code up.
TEST_F(FakesTest, CodeExchangeNeedsTheVerifierOfTheChallengeAndWorksOnce) {
  const std::string verifier = random_token(32);
  // The S256 method: base64url of the SHA-256 digest of the verifier's text.
  const std::string challenge = base64url(sha256(verifier));
  cloud().with_world([](World& world) {
    world.oauth_clients["client-1"] = OAuthClient{"client-1", std::nullopt};
    world.google_user = GoogleUser{"g-1", "ann@acme.test"};
  });
  // The probe does not follow redirects, so the 302 and its Location header stay visible and
  // nothing has to listen on the redirect address.
  const auto consent = probe(cloud(), {.url = "https://accounts.google.com/o/oauth2/v2/auth?client_id=client-1"
                                              "&redirect_uri=http%3A%2F%2Flocalhost%3A5123%2Foauth%2Fcallback"
                                              "&response_type=code&scope=openid&code_challenge=" +
                                              challenge + "&code_challenge_method=S256&state=st"});
  ASSERT_EQ(consent.status, 302);
  std::string location;
  for (const auto& h : consent.headers) {
    // The prefix "Location: " is 10 characters long; what follows is the address.
    if (h.starts_with("Location: ")) location = h.substr(10);
  }
  FakeRequest redirect;
  // The FakeRequest serves only to parse the query string. With no Location header, find gives
  // npos, adding 1 wraps to 0 and the query is empty, so the state assertion below stops the test.
  redirect.query = location.substr(location.find('?') + 1);
  ASSERT_EQ(redirect.param("state"), "st");
  const std::string code = redirect.param("code").value();
  // at() throws for an unknown code, so this also shows that the code in the redirect is the one
  // recorded in the world.
  EXPECT_EQ(cloud().with_world([&](World& w) { return w.codes.at(code).state; }), "st");
  const auto exchange = [&](const std::string& v) {
    return probe(cloud(), {.method = "POST",
                           .url = "https://oauth2.googleapis.com/token",
                           .headers = {"Content-Type: application/x-www-form-urlencoded"},
                           .body = "client_id=client-1&code=" + code + "&code_verifier=" + v +
                                   "&grant_type=authorization_code&redirect_uri=http%3A%2F%2Flocalhost%3A5123%2Foauth%2Fcallback"});
  };
  // Code and verifier are right, but code precedes client_id: the fake insists on the order of the
  // form fields and answers invalid_request. The attempt must leave the code usable, or the good
  // exchange below would fail.
  const auto reordered = probe(cloud(), {.method = "POST",
                                         .url = "https://oauth2.googleapis.com/token",
                                         .headers = {"Content-Type: application/x-www-form-urlencoded"},
                                         .body = "code=" + code + "&client_id=client-1&code_verifier=" + verifier +
                                                 "&grant_type=authorization_code&redirect_uri=http%3A%2F%2Flocalhost%3A5123%2Foauth%2Fcallback"});
  EXPECT_EQ(reordered.status, 400);
  EXPECT_EQ(nlohmann::json::parse(reordered.body)["error"], "invalid_request");
  // A fresh random verifier does not hash to the challenge. This failure must not use up the code
  // either.
  const auto wrong = exchange(random_token(32));
  EXPECT_EQ(wrong.status, 400);
  EXPECT_EQ(nlohmann::json::parse(wrong.body)["error"], "invalid_grant");
  const auto right = exchange(verifier);
  EXPECT_EQ(right.status, 200);
  EXPECT_TRUE(cloud().with_world([&](World& w) {
    return w.verify_google_id_token(nlohmann::json::parse(right.body)["id_token"].get<std::string>()).has_value();
  }));
  // Identical to the exchange that just succeeded, so the refusal comes from the code's earlier
  // use.
  EXPECT_EQ(exchange(verifier).status, 400);
}

TEST_F(FakesTest, SignedPutLandsOnlyWithTheSignedContentType) {
  const std::string token = cloud().id_token("acme-prod", "u1");
  // The space in "J 7" must appear as %20 in the signed address, yet as a plain space in the
  // stored object's name below.
  const auto urls = probe(cloud(), {.method = "POST",
                                    .url = "https://evidence.acme.test/api/solvaro/upload-urls",
                                    .headers = {kJson, "Authorization: Bearer " + token},
                                    .body = R"({"jobId":"J 7","manifestId":"m1","phase":"mid_install"})"});
  ASSERT_EQ(urls.status, 200) << urls.body;
  const std::string image_url = nlohmann::json::parse(urls.body)["imageUrl"];
  EXPECT_TRUE(image_url.starts_with("https://storage.googleapis.com/acme-prod.firebasestorage.app/uploads/J%207/mid_install/m1.jpg?"));
  // Sends no Authorization header, because the address itself carries the permission.
  const auto put = [&](const std::string& type) {
    return probe(cloud(), {.method = "PUT", .url = image_url, .headers = {"Content-Type: " + type}, .body = "jpeg bytes"});
  };
  // The refused uploads come first: the same address must still work afterwards with image/jpeg.
  EXPECT_EQ(put("image/png").status, 403);
  EXPECT_EQ(probe(cloud(), {.method = "PUT", .url = image_url, .headers = {"Content-Type: image/jpeg", "Authorization: Bearer " + token},
                            .body = "jpeg bytes"}).status,
            400);  // a bearer token beside the signature
  EXPECT_EQ(put("image/jpeg").status, 200);
  // operator[] creates a missing bucket or object, so a lost upload shows as a mismatch and not as
  // an exception.
  EXPECT_EQ(cloud().with_world([](World& w) { return w.buckets["acme-prod.firebasestorage.app"]["uploads/J 7/mid_install/m1.jpg"].bytes; }),
            "jpeg bytes");
  // The same upload worked a moment ago, so what changes the answer is the jump of 901 s.
  cloud().advance_clock(std::chrono::seconds(901));
  EXPECT_EQ(put("image/jpeg").status, 403);  // the address has expired
  // The clock belongs to the shared cloud; left ahead, it would carry over into other tests.
  // EXPECT does not return on failure, so this line is reached even when the check above fails.
  cloud().advance_clock(std::chrono::seconds(-901));
}

// The statuses keep two kinds of refusal apart: 401 for a token that is forged or expired, 403 for
// no token at all or a valid one that belongs to another user.
TEST_F(FakesTest, FirestoreRefusesForgedExpiredAndForeignBearers) {
  const std::string url = "https://firestore.googleapis.com/v1/projects/acme-prod/databases/(default)/documents/users/u1";
  cloud().with_world([](World& w) { w.projects["acme-prod"].documents["users/u1"] = Document{{{"role", {{"stringValue", "engineer"}}}}}; });
  const std::string live = cloud().id_token("acme-prod", "u1");
  // A lifetime of -1 s gives a properly issued token that is already past its end, without moving
  // the shared clock.
  const std::string expired = cloud().id_token("acme-prod", "u1", std::chrono::seconds(-1));
  std::string forged = live;
  // The new character differs from the old one whatever that was: 'A' becomes 'B', anything else
  // becomes 'A'. The last character of base64url text can hold bits that decoders ignore, so the
  // change is made a little further in.
  forged[forged.size() - 5] = forged[forged.size() - 5] == 'A' ? 'B' : 'A';
  EXPECT_EQ(probe(cloud(), {.url = url, .headers = {"Authorization: Bearer " + live}}).status, 200);
  EXPECT_EQ(probe(cloud(), {.url = url, .headers = {"Authorization: Bearer " + forged}}).status, 401);
  EXPECT_EQ(probe(cloud(), {.url = url, .headers = {"Authorization: Bearer " + expired}}).status, 401);
  EXPECT_EQ(probe(cloud(), {.url = url}).status, 403);
  EXPECT_EQ(probe(cloud(), {.url = url, .headers = {"Authorization: Bearer " + cloud().id_token("acme-prod", "u2")}}).status, 403);
  // The company document is readable without any token.
  cloud().with_world([](World& w) { w.projects["acme-prod"].documents["tenants/acme"] = Document{}; });
  EXPECT_EQ(probe(cloud(), {.url = "https://firestore.googleapis.com/v1/projects/acme-prod/databases/(default)/documents/tenants/acme"}).status, 200);
}

// runQuery over jobs whose "updatedAt" is a timestamp for some and a text for others.
class QueryEngine : public ::testing::Test {
 protected:
  // Prefix of full document names. Reference values in cursors are built from it, while the keys
  // in project_ are relative, as in "jobs/a".
  static constexpr std::string_view kRoot = "projects/p/databases/(default)/documents";
  // gtest makes a new fixture object for each test, so no job carries over from one to the next.
  // These tests call run_query directly, with no HTTP between.
  void SetUp() override {
    // kind picks the value type, so a and b can hold the same moment, one as a timestamp and one
    // as text.
    const auto add = [&](const char* id, const char* kind, const char* when) {
      project_.documents[std::string("jobs/") + id] = Document{
          {{"assignedSubcontractorId", {{"stringValue", "u1"}}}, {"updatedAt", {{kind, when}}}}};
    };
    add("a", "timestampValue", "2024-05-01T10:00:00Z");
    add("b", "stringValue", "2024-05-01T10:00:00.000Z");
    add("c", "timestampValue", "2024-05-01T09:00:00Z");
    add("d", "timestampValue", "2024-05-01T11:00:00+02:00");  // 09:00Z, ties with c
    add("e", "stringValue", "2024-05-02T00:00:00.000Z");
    add("f", "timestampValue", "2024-04-30T00:00:00Z");
    project_.documents["jobs/a/photos/p1"] = Document{};  // not in the collection itself
  }
  // Queries u1's jobs from since onward, sorted by updatedAt and then by name, and returns the
  // bare ids in result order. The default limit of 10 exceeds the six jobs, so it cuts nothing
  // off.
  std::vector<std::string> ids(const nlohmann::json& since, std::optional<nlohmann::json> start = {}, int limit = 10) {
    nlohmann::json q = {{"from", {{{"collectionId", "jobs"}}}},
                        {"where", {{"compositeFilter", {{"op", "AND"}, {"filters", {
                            {{"fieldFilter", {{"field", {{"fieldPath", "assignedSubcontractorId"}}}, {"op", "EQUAL"}, {"value", {{"stringValue", "u1"}}}}}},
                            {{"fieldFilter", {{"field", {{"fieldPath", "updatedAt"}}}, {"op", "GREATER_THAN_OR_EQUAL"}, {"value", since}}}}}}}}}},
                        {"orderBy", {{{"field", {{"fieldPath", "updatedAt"}}}, {"direction", "ASCENDING"}},
                                     {{"field", {{"fieldPath", "__name__"}}}, {"direction", "ASCENDING"}}}},
                        {"limit", limit}};
    // With before false the page starts after the cursor's position, so the last row of the
    // previous page does not come back.
    if (start) q["startAt"] = {{"values", *start}, {"before", false}};
    auto result = run_query(project_, kRoot, "", {{"structuredQuery", q}});
    std::vector<std::string> out;
    // std::get throws if the query was refused, which fails the test. substr(5) drops "jobs/":
    // "jobs/c" becomes "c", and a nested photo would stand out as "a/photos/p1".
    for (const auto& hit : std::get<std::vector<QueryHit>>(result)) out.push_back(hit.path.substr(5));
    return out;
  }
  Project project_;
};

TEST_F(QueryEngine, EachBoundReturnsItsOwnKindInOrder) {
  // f lies before the bound. c and d are the same instant, 09:00Z, so the name decides between
  // them, and a follows at 10:00Z. The texts in b and e are left out although their dates are
  // later.
  EXPECT_EQ(ids({{"timestampValue", "2024-05-01T09:00:00Z"}}), (std::vector<std::string>{"c", "d", "a"}));
  // Text is ordered by its characters, which for dates in this one fixed layout is also their
  // order in time.
  EXPECT_EQ(ids({{"stringValue", "2024-05-01T00:00:00.000Z"}}), (std::vector<std::string>{"b", "e"}));
}

TEST_F(QueryEngine, PagesResumeAfterTheCursor) {
  const nlohmann::json since = {{"timestampValue", "2024-04-01T00:00:00Z"}};
  // The full order is f, c, d, a; the limit of 2 cuts it after c, in the middle of the tie at
  // 09:00Z.
  EXPECT_EQ(ids(since, std::nullopt, 2), (std::vector<std::string>{"f", "c"}));
  // One value for each orderBy field, in the same order: the time, then the full name of c. With
  // the time alone, resuming after 09:00Z would also skip d, which shares it.
  const nlohmann::json cursor = {{{"timestampValue", "2024-05-01T09:00:00Z"}},
                                 {{"referenceValue", std::string(kRoot) + "/jobs/c"}}};
  EXPECT_EQ(ids(since, cursor, 2), (std::vector<std::string>{"d", "a"}));
}

TEST_F(QueryEngine, MalformedQueriesAreRefused) {
  // In turn: an operator that does not exist, a negative limit, a query with an unknown key, and a
  // body without structuredQuery.
  const nlohmann::json bad[] = {
      {{"structuredQuery", {{"from", {{{"collectionId", "jobs"}}}}, {"where", {{"fieldFilter", {{"field", {{"fieldPath", "x"}}}, {"op", "LIKE"}, {"value", {{"stringValue", "a"}}}}}}}}}},
      {{"structuredQuery", {{"from", {{{"collectionId", "jobs"}}}}, {"limit", -1}}}},
      {{"structuredQuery", {{"from", {{{"collectionId", "jobs"}}}}, {"select", 1}, {"unknown", 1}}}},
      {{"query", {}}},
  };
  for (const auto& q : bad) {
    auto result = run_query(project_, kRoot, "", q);
    // ASSERT stops the test before std::get would throw on a list of hits, and the dump names the
    // query that got through.
    ASSERT_TRUE(std::holds_alternative<FakeReply>(result)) << q.dump();
    EXPECT_EQ(std::get<FakeReply>(result).status, 400);
  }
}

// Each fault is pushed just before the one probe that meets it. A fault left in the queue would
// hit the next request on this route, including the final check here.
TEST_F(FakesTest, EveryFaultModeGivesItsOutcome) {
  const std::string url = "https://admin.solvaroapp.example/api/solvaro/directory";
  const ProbeRequest request{.method = "POST", .url = url, .headers = {kJson}, .body = R"({"email":"a@b.test"})"};
  // Must match the request's host, path and method, or the pushed faults would not meet it.
  const Route route{"admin.solvaroapp.example", "/api/solvaro/directory", "POST"};
  cloud().push_fault(route, Fault::status(429, "slow down", {{"Retry-After", "5"}}));
  const auto limited = probe(cloud(), request);
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.header_count("Retry-After: 5"), 1u);
  cloud().push_fault(route, Fault::wait(std::chrono::milliseconds(5000)));
  // The reply comes 5 s after the request arrives, so a 1 s limit always ends first.
  ProbeRequest impatient = request;
  impatient.timeout = std::chrono::milliseconds(1000);
  EXPECT_EQ(probe(cloud(), impatient).code, CURLE_OPERATION_TIMEDOUT);
  cloud().push_fault(route, Fault::drop());
  // The connection ends without a single byte of reply, which curl reports apart from a reply that
  // breaks off.
  EXPECT_EQ(probe(cloud(), request).code, CURLE_GOT_NOTHING);
  // Object keys are written in sorted order, so the body begins with "companies" and its first 5
  // bytes are {"com. curl reports a partial file because the announced length is never reached.
  cloud().push_fault(route, Fault::cut(FakeReply::json(200, {{"companies", nlohmann::json::array()}, {"version", 1}}), 5));
  const auto cut = probe(cloud(), request);
  EXPECT_EQ(cut.code, CURLE_PARTIAL_FILE);
  EXPECT_EQ(cut.body, R"({"com)");
  cloud().push_fault(route, Fault::raw_bytes("HTTP/1.1 200 OK\r\nContent-Length: +512\r\n\r\nabc"));
  // A sign is not valid in Content-Length. A client that read it as 512 all the same would get
  // only 3 bytes of body, so the transfer fails either way; which code curl gives is left open.
  EXPECT_NE(probe(cloud(), request).code, CURLE_OK);
  // Faults are one-shot: the service answers again.
  EXPECT_EQ(probe(cloud(), request).status, 200);
}

TEST_F(FakesTest, BadInputGetsTheServicesErrorAndTheFakeKeepsServing) {
  const std::string token = cloud().id_token("acme-prod", "u1");
  const std::string bearer = "Authorization: Bearer " + token;
  const std::string docs = "https://firestore.googleapis.com/v1/projects/acme-prod/databases/(default)/documents";
  struct Case {
    ProbeRequest request;
    long status;
  };
  // The accepted gemini request has "body" before "model", "inline_data" before "text" and the
  // integer 10; refused ones name another model, put model first, put text first or write 10.0.
  // The two UUID-shaped ids for pending_uploads differ only in the version digit: 1978 is refused,
  // 4978 accepted. The last body is 50u << 20, or 52,428,800, spaces: 413 rather than 400 shows
  // that its size is judged before its JSON.
  const Case cases[] = {
      {{.method = "POST", .url = "https://admin.solvaroapp.example/api/solvaro/directory", .headers = {kJson}, .body = "{not json"}, 400},
      {{.method = "GET", .url = "https://admin.solvaroapp.example/api/solvaro/directory"}, 405},
      {{.method = "POST", .url = "https://admin.solvaroapp.example/api/solvaro/directory", .headers = {"Content-Type: text/plain"}, .body = R"({"email":"a@b.test"})"}, 400},
      {{.method = "POST", .url = "https://admin.solvaroapp.example/api/solvaro/directory", .headers = {kJson}, .body = R"({"email":"a@b.test","x":1})"}, 400},
      {{.method = "POST", .url = "https://evidence.acme.test/api/solvaro/upload-urls", .headers = {kJson, bearer}, .body = R"({"jobId":"j","manifestId":"m","phase":"during"})"}, 400},
      {{.method = "POST", .url = "https://evidence.acme.test/api/solvaro/gemini", .headers = {kJson, bearer}, .body = R"({"model":"other","body":{}})"}, 400},
      {{.method = "POST", .url = "https://evidence.acme.test/api/solvaro/gemini", .headers = {kJson, bearer}, .body = R"({"model":"photo-analysis","body":{"contents":[{"parts":[{"text":"t"}]}],"generationConfig":{"maxOutputTokens":10}}})"}, 400},
      {{.method = "POST", .url = "https://evidence.acme.test/api/solvaro/gemini", .headers = {kJson, bearer}, .body = R"({"body":{"contents":[{"parts":[{"text":"t"},{"inline_data":{}}]}],"generationConfig":{"maxOutputTokens":10}},"model":"photo-analysis"})"}, 400},
      {{.method = "POST", .url = "https://evidence.acme.test/api/solvaro/gemini", .headers = {kJson, bearer}, .body = R"({"body":{"contents":[{"parts":[{"text":"t"}]}],"generationConfig":{"maxOutputTokens":10.0}},"model":"photo-analysis"})"}, 400},
      {{.method = "POST", .url = "https://evidence.acme.test/api/solvaro/gemini", .headers = {kJson, bearer}, .body = R"({"body":{"contents":[{"parts":[{"inline_data":{}},{"text":"t"}]}],"generationConfig":{"maxOutputTokens":10}},"model":"photo-analysis"})"}, 200},
      {{.method = "POST", .url = "https://identitytoolkit.googleapis.com/v1/accounts:signInWithPassword?key=key-acme", .headers = {kJson}, .body = R"({"email":"ann@acme.test","password":"pw-ann","extra":1})"}, 400},
      {{.method = "POST", .url = "https://identitytoolkit.googleapis.com/v1/accounts:signInWithPassword?key=wrong", .headers = {kJson}, .body = R"({"email":"ann@acme.test","password":"pw-ann"})"}, 400},
      {{.method = "POST", .url = docs + "/tenants/acme/jobs?documentId=j1", .headers = {kJson, bearer}, .body = R"({"fields":{"a":{"stringValue":1}}})"}, 400},
      {{.method = "POST", .url = docs + "/tenants/acme/jobs?documentId=j1", .headers = {kJson, bearer}, .body = R"({"fields":{"a":{"stringValue":"x","integerValue":"1"}}})"}, 400},
      {{.method = "GET", .url = docs + "/tenants/acme/jobs/..", .headers = {bearer}}, 400},
      {{.method = "POST", .url = docs + "/pending_uploads?documentId=item-1", .headers = {kJson, bearer}, .body = R"({"fields":{}})"}, 400},
      {{.method = "POST", .url = docs + "/pending_uploads?documentId=0f1e2d3c-4b5a-1978-8695-a4b3c2d1e0f9", .headers = {kJson, bearer}, .body = R"({"fields":{}})"}, 400},
      {{.method = "POST", .url = docs + "/pending_uploads?documentId=0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9", .headers = {kJson, bearer}, .body = R"({"fields":{}})"}, 200},
      {{.method = "POST", .url = "https://firebasestorage.googleapis.com/v0/b/acme-prod.firebasestorage.app/o?uploadType=media&name=..%2Fescape", .headers = {"Content-Type: image/jpeg", bearer}, .body = "x"}, 400},
      {{.method = "POST", .url = "https://admin.solvaroapp.example/api/solvaro/directory", .headers = {kJson}, .body = std::string(50u << 20, ' ')}, 413},
  };
  for (const auto& c : cases) {
    const auto reply = probe(cloud(), c.request);
    // EXPECT lets the loop go on, so one run reports every mismatch, with method, address and at
    // most 200 bytes of the reply.
    EXPECT_EQ(reply.status, c.status) << c.request.method << " " << c.request.url << " " << reply.body.substr(0, 200);
  }
  // A null field value is a null value; the document is stored.
  EXPECT_EQ(probe(cloud(), {.method = "POST", .url = docs + "/tenants/acme/jobs?documentId=j2", .headers = {kJson, bearer},
                            .body = R"({"fields":{"a":null,"b":{"nullValue":null}}})"}).status, 200);
  // This route was sent broken JSON and an oversized body above; a plain 200 shows that neither
  // left it stuck.
  EXPECT_EQ(probe(cloud(), {.method = "POST", .url = "https://admin.solvaroapp.example/api/solvaro/directory",
                            .headers = {kJson}, .body = R"({"email":"a@b.test"})"}).status, 200);
}

TEST_F(FakesTest, PasswordSignInIssuesTokensTheOtherServicesAccept) {
  const auto signed_in = probe(cloud(), {.method = "POST",
                                         .url = "https://identitytoolkit.googleapis.com/v1/accounts:signInWithPassword?key=key-acme",
                                         .headers = {kJson},
                                         .body = R"({"email":"ann@acme.test","password":"pw-ann","returnSecureToken":true})"});
  ASSERT_EQ(signed_in.status, 200);
  const auto reply = nlohmann::json::parse(signed_in.body);
  EXPECT_EQ(reply["localId"], "u1");
  // The refresh token from the sign-in reply goes to a different host, which must recognise it.
  const auto refreshed = probe(cloud(), {.method = "POST", .url = "https://securetoken.googleapis.com/v1/token?key=key-acme",
                                         .headers = {kJson},
                                         .body = nlohmann::json{{"grant_type", "refresh_token"}, {"refresh_token", reply["refreshToken"]}}.dump()});
  EXPECT_EQ(refreshed.status, 200);
  const auto wrong = probe(cloud(), {.method = "POST",
                                     .url = "https://identitytoolkit.googleapis.com/v1/accounts:signInWithPassword?key=key-acme",
                                     .headers = {kJson}, .body = R"({"email":"ann@acme.test","password":"nope"})"});
  // A wrong key also gives 400 in the table of bad input, so the message is what shows that the
  // credentials were refused.
  EXPECT_EQ(nlohmann::json::parse(wrong.body)["error"]["message"], "INVALID_LOGIN_CREDENTIALS");
  // As the real service: without returnSecureToken the caller gets no tokens.
  const auto tokenless = probe(cloud(), {.method = "POST",
                                         .url = "https://identitytoolkit.googleapis.com/v1/accounts:signInWithPassword?key=key-acme",
                                         .headers = {kJson}, .body = R"({"email":"ann@acme.test","password":"pw-ann"})"});
  // The status has to be checked first: an error reply would also lack both tokens and pass the
  // two checks below.
  ASSERT_EQ(tokenless.status, 200);
  EXPECT_FALSE(nlohmann::json::parse(tokenless.body).contains("idToken"));
  EXPECT_FALSE(nlohmann::json::parse(tokenless.body).contains("refreshToken"));
}

}  // namespace
}  // namespace fakes
