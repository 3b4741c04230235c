// The pull of a Firebase company: the job window, the order of the queries,
// one record per job, and failures that end the pull.
#include <gtest/gtest.h>

#include "firebase_fixture.hpp"

namespace solvaro::backend::firebase {
namespace {

// Runs sync against the fake and checks which queries it sends, in which order, and what it builds
// from the replies. A pull asks for jobs, then validation results, then admin tasks; a readable
// last pull time adds a second job query, making four instead of three. The tests lean on that
// order: queued faults answer the queries in turn, and queries_sent turns the request log into
// short lists that are compared by position. SetUp clears the log, so a test that pulls in a loop
// has to clear it itself between rounds.
const std::string kFirestore = "firestore.googleapis.com";

nlohmann::json text(std::string_view t) {
  return {{"stringValue", t}};
}

// The filters of each structured query sent, as {collection, [field op value]}.
std::vector<nlohmann::json> queries_sent(const std::vector<fakes::LoggedRequest>& requests) {
  std::vector<nlohmann::json> queries;
  for (const auto& r : requests) {
    // The conditions are looked up under compositeFilter even when there is only one, since the
    // pull wraps a single condition too. The job list sends a lone condition bare, so this helper
    // does not fit its queries.
    const auto q = nlohmann::json::parse(r.body)["structuredQuery"];
    nlohmann::json filters = nlohmann::json::array();
    for (const auto& f : q["where"]["compositeFilter"]["filters"]) {
      filters.push_back(
          {f["fieldFilter"]["field"]["fieldPath"], f["fieldFilter"]["op"], f["fieldFilter"]["value"]});
    }
    queries.push_back({q["from"][0]["collectionId"], filters});
  }
  return queries;
}

// Builds the same two-element array that queries_sent makes, so an expected query can be compared
// with a sent one directly.
nlohmann::json query(std::string_view collection, nlohmann::json filters) {
  return {collection, std::move(filters)};
}

// The condition that opens every job query checked here; a time condition, if there is one,
// follows it.
const nlohmann::json kMine = {"assignedSubcontractorId", "EQUAL", text("u1")};

using FirebasePull = FirebaseTest;

TEST_F(FirebasePull, FirstPullAsksForEverything) {
  put_document("jobs/j1", {{"assignedSubcontractorId", text("u1")},
                           {"status", text("approved")},
                           {"updatedAt", text("2025-03-01T00:00:00.000Z")}});
  auto pulled = provider().sync({.tenant_id = "acme", .user_id = "u1", .id_token = core::Secret(token())});
  ASSERT_TRUE(pulled) << pulled.error().message;
  // The pull time is the provider's standing clock, written with its milliseconds and a "+00:00"
  // offset instead of "Z".
  EXPECT_EQ(pulled->synced_at, "2025-03-07T10:00:00.500+00:00");
  ASSERT_EQ(pulled->job_updates.size(), 1u);
  EXPECT_EQ(pulled->job_updates[0].id, "j1");
  EXPECT_EQ(pulled->job_updates[0].status, "approved");
  EXPECT_EQ(out_lines(), std::vector<std::string>{"📥 Pull sync complete: 1 jobs, 0 validations, 0 tasks"});
  EXPECT_EQ(err_.str(), "");
  const auto queries = queries_sent(cloud().requests());
  ASSERT_EQ(queries.size(), 3u);
  EXPECT_EQ(queries[0], query("jobs", {kMine}));
  EXPECT_EQ(queries[1][0], "validation_results");
  EXPECT_EQ(queries[1][1].size(), 1u);  // the user's photos, no time
  EXPECT_EQ(queries[2][0], "admin_tasks");
}

// Both times are the same instant, as 12:00 at +02:00 is 10:00 UTC, so both rounds must open the
// job window at 09:55 UTC.
TEST_F(FirebasePull, TheWindowOpensFiveMinutesBeforeTheLastPull) {
  for (std::string_view last : {"2024-05-01T10:00:00+00:00", "2024-05-01T12:00:00+02:00"}) {
    cloud().clear_requests();
    ASSERT_TRUE(provider().sync(
        {.tenant_id = "acme", .user_id = "u1", .last_pull_at = last, .id_token = core::Secret(token())}));
    const auto queries = queries_sent(cloud().requests());
    ASSERT_EQ(queries.size(), 4u) << last;
    // Jobs are asked for twice because a Firestore range condition matches only values of its own
    // type, and updatedAt may be stored as a timestamp or as a string. This query covers the
    // timestamps.
    EXPECT_EQ(
        queries[0],
        query("jobs",
              {kMine,
               {"updatedAt", "GREATER_THAN_OR_EQUAL", {{"timestampValue", "2024-05-01T09:55:00.000000Z"}}}}));
    // The string form compares as text, so it is written in UTC with three decimals and "Z", the
    // same shape as the updatedAt stored in the first test.
    EXPECT_EQ(
        queries[1],
        query("jobs", {kMine, {"updatedAt", "GREATER_THAN_OR_EQUAL", text("2024-05-01T09:55:00.000Z")}}));
    EXPECT_EQ(queries[2][0], "validation_results");
    // The validation query takes the last pull time exactly as the caller gave it, neither moved
    // back five minutes nor turned into UTC.
    EXPECT_EQ(queries[2][1].back(), nlohmann::json({"validatedAt", "GREATER_THAN_OR_EQUAL", text(last)}));
    EXPECT_EQ(queries[3][0], "admin_tasks");
  }
}

TEST_F(FirebasePull, ALastPullThatIsNoTimeWidensThePullWithAWarning) {
  ASSERT_TRUE(provider().sync({.tenant_id = "acme",
                               .user_id = "u1",
                               .last_pull_at = "yesterday",
                               .id_token = core::Secret(token())}));
  EXPECT_EQ(err_lines(),
            std::vector<std::string>{
                R"(⚠️ Last pull time "yesterday" is not an RFC 3339 time; pulling every assigned job)"});
  const auto queries = queries_sent(cloud().requests());
  // Without a readable time there is no window and so only one job query. The text still goes
  // unchanged into the validation condition.
  ASSERT_EQ(queries.size(), 3u);
  EXPECT_EQ(queries[0], query("jobs", {kMine}));
  EXPECT_EQ(queries[1][1].back(),
            nlohmann::json({"validatedAt", "GREATER_THAN_OR_EQUAL", text("yesterday")}));
}

// Both job queries return j1, with different statuses, so the result shows which copy was kept.
TEST_F(FirebasePull, AJobInBothWindowsComesOnceFromTheFirst) {
  const std::string name = "projects/acme-prod/databases/(default)/documents/jobs/j1";
  auto page = [&](std::string_view status) {
    return nlohmann::json::array({{{"document", {{"name", name}, {"fields", {{"status", text(status)}}}}}}})
        .dump();
  };
  // Queued in query order: "approved" answers the timestamp window and "pending" the string
  // window.
  fault(kFirestore, "", fakes::Fault::status(200, page("approved")));
  fault(kFirestore, "", fakes::Fault::status(200, page("pending")));
  auto pulled = provider().sync({.tenant_id = "acme",
                                 .user_id = "u1",
                                 .last_pull_at = "2024-05-01T10:00:00Z",
                                 .id_token = core::Secret(token())});
  ASSERT_TRUE(pulled) << pulled.error().message;
  ASSERT_EQ(pulled->job_updates.size(), 1u);
  EXPECT_EQ(pulled->job_updates[0].status, "approved");
}

TEST_F(FirebasePull, AFailingQueryFailsThePull) {
  const std::string empty = R"([{"readTime":"2025-03-07T10:00:00Z"}])";
  // The two job queries and the validation query succeed with nothing found, so the fault after
  // them meets the task query.
  for (int i = 0; i < 3; ++i) fault(kFirestore, "", fakes::Fault::status(200, empty));
  fault(kFirestore, "", fakes::Fault::status(500, "tasks are down"));
  EXPECT_EQ(error_of(provider().sync({.tenant_id = "acme",
                                      .user_id = "u1",
                                      .last_pull_at = "2024-05-01T10:00:00Z",
                                      .id_token = core::Secret(token())})),
            "Failed to query admin tasks: tasks are down");
  EXPECT_EQ(cloud().requests().size(), 4u);
  // The summary line is printed only for a pull that completes, not for one that stops at its last
  // query.
  EXPECT_EQ(out_.str(), "");

  // Here the very first query fails, and the message names the jobs and ends with the reply's body
  // as it came.
  fault(kFirestore, "", fakes::Fault::status(403, "no"));
  EXPECT_EQ(
      error_of(provider().sync({.tenant_id = "acme", .user_id = "u1", .id_token = core::Secret(token())})),
      "Failed to query jobs: no");
}

TEST_F(FirebasePull, ThePullTimeIsTakenBeforeTheFirstRequest) {
  // The fixture's clock stands still and could not show when it was read, so this provider gets
  // the real one.
  auto built = new_firebase_provider({.api_key = std::string(kKey), .project_id = "acme-prod"},
                                     std::make_shared<core::SystemClock>(), {&out_, &err_});
  ASSERT_TRUE(built);
  auto pulled = (*built)->sync({.tenant_id = "acme", .user_id = "u1", .id_token = core::Secret(token())});
  ASSERT_TRUE(pulled) << pulled.error().message;
  const auto synced = core::parse_rfc3339(pulled->synced_at);
  ASSERT_TRUE(synced);
  EXPECT_TRUE(pulled->synced_at.ends_with("+00:00"));
  // A job changed while the queries run must fall after the recorded time, or the next pull could
  // miss it. So the time may not be later than the arrival of the first request.
  EXPECT_LE(*synced, core::Timestamp::from_system(cloud().requests().at(0).arrival));
}

}  // namespace
}  // namespace solvaro::backend::firebase
