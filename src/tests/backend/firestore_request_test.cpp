/*
 * Checks how Firestore addresses are formed, how requests travel and how replies are decoded.
 * Address building and reply decoding are called directly, without a server. The tests on the
 * fixture send through the real HTTP client to the loopback fake: they call send_firestore with an
 * address from firestore_address, then look at the reply or at the fake's own log and document
 * map. A reply is a value whatever its status, so a test first asserts that one came and then
 * looks at the status.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/json/reader.hpp"
#include "core/net/client_factory.hpp"
#include "firestore_fixture.hpp"
#include "solvaro/backend/firebase/firestore_fields.hpp"

namespace solvaro::backend::firebase {
namespace {

// In a segment, letters, digits and - _ . ~ stay as they are and the other characters become %XX,
// so an id holding a slash still makes one segment. The ids "." and ".." are the exception: left
// plain, URL normalisation would drop them or climb to the parent, so their dots are encoded too.
// "..." has no such meaning and stays, as do the dots in p%2F..%2Fq, which share their segment
// with other text.
TEST(FirestoreAddresses, AreFormedBelowTheDocumentsRoot) {
  const std::string root = documents_root("https://firestore.googleapis.com", "acme-prod");
  EXPECT_EQ(root, "https://firestore.googleapis.com/v1/projects/acme-prod/databases/(default)/documents");
  EXPECT_EQ(run_query_address(root), root + ":runQuery");
  EXPECT_EQ(firestore_address(root, {"tenants", "acme", "jobs"}), root + "/tenants/acme/jobs");
  EXPECT_EQ(firestore_address(root, {"tenants", "acme", "jobs", "J-42_x.y~z"}), root + "/tenants/acme/jobs/J-42_x.y~z");
  EXPECT_EQ(firestore_address(root, {"jobs", "a/b?c#d%e f"}), root + "/jobs/a%2Fb%3Fc%23d%25e%20f");
  EXPECT_EQ(firestore_address(root, {"jobs", ".."}), root + "/jobs/%2E%2E");
  EXPECT_EQ(firestore_address(root, {"jobs", "."}), root + "/jobs/%2E");
  EXPECT_EQ(firestore_address(root, {"jobs", "..."}), root + "/jobs/...");
  EXPECT_EQ(documents_root("https://h", "p/../q"), "https://h/v1/projects/p%2F..%2Fq/databases/(default)/documents");
}

using FirestoreRequests = FirestoreFixture;

TEST_F(FirestoreRequests, AnOddIdNeverReachesAnotherDocument) {
  put_document("tenants/acme/jobs/a", R"({"who":{"stringValue":"a"}})");
  put_document("tenants/acme/jobs/A", R"({"who":{"stringValue":"A"}})");
  put_document("tenants/acme/jobs/a/b/c", R"({"who":{"stringValue":"nested"}})");
  // Several of these ids would hit a seeded document if a step split or decoded them once too
  // often: "a/b/c" sent plain names the nested one, "a?x=1" cut at the question mark leaves "a",
  // and "%41" must travel as %2541, since sent as it stands it decodes to "A".
  for (const char* id : {"a/b/c", "a?x=1", "a#x", "%41", "%2541", "..", ".", "a/", "a%2Fb%2Fc"}) {
    auto reply = send_firestore(client_, {.url = firestore_address(root_, {"tenants", "acme", "jobs", id}), .bearer = token_});
    ASSERT_TRUE(reply) << id << ": " << reply.error().message;
    EXPECT_FALSE(reply->success()) << id << " reached " << reply->body;
  }
  // The same odd id names one document, there and back.
  const std::string odd = "b?c#d%41 ..";
  // The id passes through firestore_segment for the query too, so its ?, # and % cannot end or
  // alter the parameter.
  auto created = send_firestore(client_, {.method = "POST",
                                          .url = firestore_address(root_, {"tenants", "acme", "jobs"}) +
                                                 "?documentId=" + firestore_segment(odd),
                                          .bearer = token_,
                                          .body = core::json::Value(core::json::Object{{"fields", core::json::Object{}}})});
  ASSERT_TRUE(created && created->success()) << (created ? created->body : created.error().message);
  auto read = send_firestore(client_, {.url = firestore_address(root_, {"tenants", "acme", "jobs", odd}), .bearer = token_});
  ASSERT_TRUE(read && read->success()) << (read ? read->body : read.error().message);
  EXPECT_EQ(firestore_document_id(*read_json_reply(*read)), odd);
  // The fake's key holds the decoded id, so this proves what was stored, not just that two encoded
  // forms agree.
  cloud_.with_world([&](fakes::World& w) {
    EXPECT_TRUE(w.projects.at("acme-prod").documents.contains("tenants/acme/jobs/" + odd));
  });
}

TEST_F(FirestoreRequests, EveryStatusComesBackAndOnlyNoResponseFails) {
  put_document("jobs/j1", R"({"status":{"stringValue":"pending"}})");
  const std::string job = firestore_address(root_, {"jobs", "j1"});

  auto with_bearer = send_firestore(client_, {.url = job, .bearer = token_});
  ASSERT_TRUE(with_bearer) << with_bearer.error().message;
  EXPECT_EQ(with_bearer->status, 200);
  auto without = send_firestore(client_, {.url = job});
  ASSERT_TRUE(without) << "a refusal is a response, not a failure";
  EXPECT_EQ(without->status, 403);
  auto wrong_token = send_firestore(client_, {.url = job, .bearer = "not-a-token"});
  ASSERT_TRUE(wrong_token);
  EXPECT_EQ(wrong_token->status, 401);

  const auto requests = requests_to("firestore.googleapis.com");
  ASSERT_EQ(requests.size(), 3U);
  EXPECT_EQ(fakes::FakeRequest{.headers = requests[0].headers}.header("Authorization"), "Bearer " + token_);
  // Without a bearer the header is left out altogether, not sent empty.
  EXPECT_FALSE(fakes::FakeRequest{.headers = requests[1].headers}.header("Authorization"));

  // A fresh client: libcurl sends again by itself only on a reused connection.
  cloud_.push_fault({"firestore.googleapis.com", "", ""}, fakes::Fault::drop());
  auto dropped = send_firestore(*core::net::ClientFactory().make({}), {.url = job, .bearer = token_});
  ASSERT_FALSE(dropped);
  EXPECT_FALSE(dropped.error().message.empty());
  // Three earlier requests plus the dropped one, which the fake logs as well; a silent retry would
  // make five.
  EXPECT_EQ(requests_to("firestore.googleapis.com").size(), 4U) << "sent once, never again";
}

TEST_F(FirestoreRequests, BodiesGoAsJsonInByteOrder) {
  // Given as z, a; the body checked below must carry a before z.
  core::json::Object fields{{"z", core::json::Object{{"stringValue", "last"}}},
                            {"a", core::json::Object{{"stringValue", "first"}}}};
  auto reply = send_firestore(client_, {.method = "PATCH",
                                        .url = firestore_address(root_, {"jobs", "j2"}),
                                        .bearer = token_,
                                        .body = core::json::Value(core::json::Object{{"fields", fields}})});
  ASSERT_TRUE(reply && reply->success()) << (reply ? reply->body : reply.error().message);
  const auto sent = requests_to("firestore.googleapis.com").back();
  EXPECT_EQ(sent.body, R"({"fields":{"a":{"stringValue":"first"},"z":{"stringValue":"last"}}})");
  EXPECT_TRUE(fakes::FakeRequest{.headers = sent.headers}.content_type_is("application/json"));
}

TEST(FirestoreReplies, ABodyThatIsNoJsonFailsWithTheDecodingError) {
  // The brackets balance, so depth alone can fail this text: the 128th opening bracket is the one
  // refused.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  // Columns count from 1, with 0 for an empty body: "[1," runs out at column 3, while "<html>"
  // fails on its first character.
  const std::pair<std::string, std::string> cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"<html>", "expected value at line 1 column 1"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {deep, "recursion limit exceeded at line 1 column 128"},
  };
  for (const auto& [body, cause] : cases) {
    core::net::Response response{.status = 200, .body = body};
    auto read = read_json_reply(response);
    ASSERT_FALSE(read) << body;
    EXPECT_EQ(read.error().message, "error decoding response body: " + cause);
  }
  // A top-level array is accepted like an object; runQuery answers in that form.
  EXPECT_TRUE(read_json_reply(core::net::Response{.status = 200, .body = R"([{"readTime":"x"}])"}));
}

}  // namespace
}  // namespace solvaro::backend::firebase
