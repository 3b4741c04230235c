/*
 * Checks the Firestore side of job syncing at two levels. Plain tests compare the built query
 * bodies, page cursors, sync windows and document readers with exact JSON text or whole structs,
 * without any service. The JobQueries fixture then fills a fake Firestore and runs the real
 * listing calls, reading both the returned documents and the recorded requests. The pieces depend
 * on each other: a last-pull time becomes a bound, the bound decides the ordering, and the
 * ordering decides which values a page's last document must supply for the next request.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "core/json/reader.hpp"
#include "core/json/writer.hpp"
#include "core/net/client_factory.hpp"
#include "core/tests/error_of.hpp"
#include "firestore_fixture.hpp"
#include "solvaro/backend/firebase/firestore_fields.hpp"
#include "solvaro/backend/firebase/job_queries.hpp"

namespace solvaro::backend::firebase {
namespace {

using core::testing::error_of;

using ::testing::HasSubstr;
using core::json::to_text;
using core::json::Value;

// Text that does not parse marks the test as failed but still yields a default Value, so the
// caller runs on and its own comparisons report too.
Value json(std::string_view text) {
  auto parsed = core::json::parse(text);
  EXPECT_TRUE(parsed) << text;
  return parsed ? *std::move(parsed) : Value();
}

// Prefix of full document names. The expected cursors compare it with the names the fake gives its
// documents, so it has to agree with the project and database the fixture uses.
constexpr std::string_view kRoot = "projects/acme-prod/databases/(default)/documents";

// The comparison is on exact text, so key order counts: the expected objects have their keys in
// alphabetical order. Without a bound the documents are ordered by name alone; with one,
// "updatedAt" comes first and the name breaks ties between jobs updated at the same moment.
TEST(SubcontractorJobsQuery, OneFilterAndOrderingWithoutABoundTwoWithOne) {
  EXPECT_EQ(to_text(subcontractor_jobs_query("u1", std::nullopt, std::nullopt, 100)),
            R"({"structuredQuery":{"from":[{"collectionId":"jobs"}],"limit":100,)"
            R"("orderBy":[{"direction":"ASCENDING","field":{"fieldPath":"__name__"}}],)"
            R"("where":{"compositeFilter":{"filters":[{"fieldFilter":{"field":{"fieldPath":"assignedSubcontractorId"},)"
            R"("op":"EQUAL","value":{"stringValue":"u1"}}}],"op":"AND"}}}})");
  // The cursor values must come in the same order as the "orderBy" fields, here "updatedAt" and
  // then the name, because Firestore matches them by position.
  const auto cursor = page_cursor_values(
      json(R"({"name":"n/j1","fields":{"updatedAt":{"stringValue":"2024-05-01T09:25:00.500Z"}}})"), true);
  ASSERT_TRUE(cursor);
  // The quote in the user id must come out escaped, which shows that the id goes in as a JSON
  // value and not as pasted text. "before":false makes the next page start after the cursor
  // document, so that document is not returned twice.
  EXPECT_EQ(to_text(subcontractor_jobs_query("u\"1", json(R"({"stringValue":"2024-05-01T09:25:00.500Z"})"), cursor, 7)),
            R"({"structuredQuery":{"from":[{"collectionId":"jobs"}],"limit":7,)"
            R"("orderBy":[{"direction":"ASCENDING","field":{"fieldPath":"updatedAt"}},)"
            R"({"direction":"ASCENDING","field":{"fieldPath":"__name__"}}],)"
            R"("startAt":{"before":false,"values":[{"stringValue":"2024-05-01T09:25:00.500Z"},{"referenceValue":"n/j1"}]},)"
            R"("where":{"compositeFilter":{"filters":[{"fieldFilter":{"field":{"fieldPath":"assignedSubcontractorId"},)"
            R"("op":"EQUAL","value":{"stringValue":"u\"1"}}},{"fieldFilter":{"field":{"fieldPath":"updatedAt"},)"
            R"("op":"GREATER_THAN_OR_EQUAL","value":{"stringValue":"2024-05-01T09:25:00.500Z"}}}],"op":"AND"}}}})");
}

// The "updatedAt" value goes into the cursor whole, with its type key and even the unknown "x",
// since the cursor has to equal what the service sorted by. A missing name, a name that is not a
// string, or a missing "updatedAt" when a bound is in use gives no cursor at all.
TEST(PageCursorValues, NeedANameAndWithTheBoundAnUpdatedAtOfAnyKind) {
  // Each row holds the document, whether the query has an "updatedAt" bound, and the cursor as
  // JSON text, or nullopt where none can be made.
  const std::tuple<const char*, bool, std::optional<std::string>> cases[] = {
      {R"({"name":"n/j1","fields":{}})", false, R"([{"referenceValue":"n/j1"}])"},
      {R"({"name":"n/j1","fields":{}})", true, std::nullopt},
      {R"({"name":"n/j1"})", true, std::nullopt},
      {R"({"name":"n/j1","fields":{"updatedAt":{"integerValue":"5","x":1}}})", true,
       R"([{"integerValue":"5","x":1},{"referenceValue":"n/j1"}])"},
      {R"({"name":"n/j1","fields":{"updatedAt":{"timestampValue":"2024-01-01T00:00:00Z"}}})", true,
       R"([{"timestampValue":"2024-01-01T00:00:00Z"},{"referenceValue":"n/j1"}])"},
      {R"({"fields":{"updatedAt":{"stringValue":"t"}}})", true, std::nullopt},
      {R"({"name":5})", false, std::nullopt},
  };
  for (const auto& [document, with_updated_at, expected] : cases) {
    const auto cursor = page_cursor_values(json(document), with_updated_at);
    // The cursor is a list of values, so it is wrapped in a Value to be printed as a JSON array.
    EXPECT_EQ(cursor ? std::optional(to_text(Value(*cursor))) : std::nullopt, expected) << document;
  }
}

// The first row traced: 10:30:00.5 at +01:00 is 09:30:00.5 UTC, and five minutes less is
// 09:25:00.5. The timestamp form is written with six decimals and the text form with three, and
// further digits are cut, not rounded.
TEST(SyncWindowValues, AreTheLastPullLessFiveMinutesInUtcTruncated) {
  using Pair = std::optional<std::pair<std::string, std::string>>;
  // The edges of the range: 00:04 on 1 March 2024 steps back into 29 February, and five minutes
  // into year 0 is the earliest time that still works. One second earlier would fall before year
  // 0, and 9999-12-31T23:59:59-23:59 is already in year 10000 in UTC, so neither gives a window. A
  // date alone or a space in place of the "T" is refused as well.
  const std::pair<const char*, Pair> cases[] = {
      {"2024-05-01T10:30:00.5+01:00", Pair({"2024-05-01T09:25:00.500000Z", "2024-05-01T09:25:00.500Z"})},
      {"2024-05-01T09:30:00.123456789Z", Pair({"2024-05-01T09:25:00.123456Z", "2024-05-01T09:25:00.123Z"})},
      {"2024-05-01T09:30:00+00:00", Pair({"2024-05-01T09:25:00.000000Z", "2024-05-01T09:25:00.000Z"})},
      {"2024-03-01T00:04:00-00:00", Pair({"2024-02-29T23:59:00.000000Z", "2024-02-29T23:59:00.000Z"})},
      {"0000-01-01T00:05:00Z", Pair({"0000-01-01T00:00:00.000000Z", "0000-01-01T00:00:00.000Z"})},
      {"0000-01-01T00:04:59Z", std::nullopt},
      {"9999-12-31T23:59:59-23:59", std::nullopt},
      {"2024-05-01", std::nullopt},
      {"", std::nullopt},
      {"2024-05-01 09:30:00Z", std::nullopt},
      {"yesterday", std::nullopt},
  };
  for (const auto& [last_pull, expected] : cases) {
    const auto window = sync_window_values(last_pull);
    const Pair got = window ? Pair({std::string(window->timestamp_form.find("timestampValue")->as_string()),
                                    std::string(window->text_form.find("stringValue")->as_string())})
                            : std::nullopt;
    EXPECT_EQ(got, expected) << last_pull;
    if (window) {
      // Both forms were just found to hold their own type key, so a total of two means neither
      // carries a second key beside it.
      EXPECT_EQ(window->timestamp_form.as_object().size() + window->text_form.as_object().size(), 2U);
    }
  }
}

// A field of an unexpected type counts as absent and does not fail the document. Here "createdAt"
// is a timestamp where a string is read, so created_at stays empty, while the missing priority and
// status become "medium" and "pending".
TEST(FirestoreDocumentsOfAKind, TakeTheirDefaults) {
  const auto task = admin_task_from_document(json(R"({"name":"p/admin_tasks/t1","fields":{
      "taskType":{"stringValue":"retake"},"jobId":{"stringValue":"j1"},"title":{"stringValue":"Retake"},
      "createdAt":{"timestampValue":"2024-01-01T00:00:00Z"},"dueDate":{"stringValue":"2024-02-01"}}})"));
  EXPECT_EQ(task, (AdminTask{.id = "t1", .task_type = "retake", .job_id = "j1", .title = "Retake",
                             .priority = "medium", .status = "pending", .created_at = "", .due_date = "2024-02-01"}));
  // A document without a name is still read, with an empty id, but one without "fields" is
  // refused.
  EXPECT_EQ(admin_task_from_document(json(R"({"fields":{"priority":{"stringValue":"high"}}})"))->id, "");
  EXPECT_FALSE(admin_task_from_document(json(R"({"name":"p/admin_tasks/t2"})")));

  // The integer "1" is accepted as confidence 1.0, the boolean among the issues is dropped while
  // its neighbours keep their order, and the string "true" does not count as a true flag.
  const auto result = validation_result_from_document(json(R"({"name":"p/validation_results/v1","fields":{
      "photoId":{"stringValue":"ph"},"confidence":{"integerValue":"1"},
      "issues":{"arrayValue":{"values":[{"stringValue":"dark"},{"booleanValue":true},{"stringValue":"tilted"}]}},
      "requiresResubmission":{"stringValue":"true"},"aiNotes":{"stringValue":"n"}}})"));
  EXPECT_EQ(result, (ValidationResult{.id = "v1", .photo_id = "ph", .confidence = 1.0, .issues = {"dark", "tilted"},
                                      .ai_notes = "n", .validated_by = "ai", .requires_resubmission = false}));
  const auto bare = validation_result_from_document(json(R"({"fields":{"requiresResubmission":{"booleanValue":true}}})"));
  EXPECT_EQ(bare, (ValidationResult{.validated_by = "ai", .requires_resubmission = true}));
}

// 250 jobs of u1 (even ones with a timestamp "updatedAt", odd ones with a
// text), one minute apart from 10:00, and a few of u2 and u1's tasks.
class JobQueries : public FirestoreFixture {
 protected:
  void SetUp() override {
    FirestoreFixture::SetUp();
    for (int i = 0; i < 250; ++i) {
      // One minute per job: j050 is at 10:50 and j249 at 14:09. The fixed width with three
      // decimals makes the order of the text values the same as their order in time.
      const std::string at = fmt::format("2024-05-01T{:02}:{:02}:00.000Z", 10 + i / 60, i % 60);
      // The zero-padded number makes name order equal to numeric order, which the listing without
      // a bound relies on for its expected result.
      put_document(fmt::format("jobs/j{:03}", i),
                   fmt::format(R"({{"assignedSubcontractorId":{{"stringValue":"u1"}},"updatedAt":{{"{}":"{}"}}}})",
                               i % 2 == 0 ? "timestampValue" : "stringValue", at));
    }
    // The jobs of u2 lie at 12:00, within the time span of u1's jobs, so a query that lost its
    // user filter would return them.
    for (int i = 0; i < 3; ++i) {
      put_document(fmt::format("jobs/other{}", i),
                   R"({"assignedSubcontractorId":{"stringValue":"u2"},"updatedAt":{"timestampValue":"2024-05-01T12:00:00Z"}})");
    }
  }

  // The bodies of the requests recorded so far, in order of sending. The tests compare their
  // number exactly, so the fixture's own document setup must not show up among them.
  std::vector<Value> query_bodies() const {
    std::vector<Value> bodies;
    for (const auto& r : requests_to("firestore.googleapis.com")) bodies.push_back(json(r.body));
    return bodies;
  }

  // A document without a usable id becomes "?", so it appears as a mismatch in the compared list
  // instead of vanishing from it.
  static std::vector<std::string> ids(const std::vector<Value>& documents) {
    std::vector<std::string> out;
    for (const Value& d : documents) out.emplace_back(firestore_document_id(d).value_or("?"));
    return out;
  }
};

// The last argument is the page size, not a cap on the result: 250 jobs come back from a limit of
// 100. The third page holds 50, and being short it ends the listing without a fourth request.
TEST_F(JobQueries, WithoutABoundEveryAssignedJobComesInPagesOfTheLimit) {
  auto jobs = query_assigned_job_documents(database_, "u1", token_, std::nullopt, 100);
  ASSERT_TRUE(jobs) << jobs.error().message;
  std::vector<std::string> expected;
  for (int i = 0; i < 250; ++i) expected.push_back(fmt::format("j{:03}", i));
  EXPECT_EQ(ids(*jobs), expected);

  const auto bodies = query_bodies();
  ASSERT_EQ(bodies.size(), 3U) << "pages of 100, 100 and 50";
  EXPECT_FALSE(bodies[0].find("structuredQuery")->find("startAt"));
  // Each later page continues after the last job of the one before: page 1 after j099, page 2
  // after j199.
  for (std::size_t page = 1; page < 3; ++page) {
    EXPECT_EQ(to_text(*bodies[page].find("structuredQuery")->find("startAt")),
              fmt::format(R"({{"before":false,"values":[{{"referenceValue":"{}/jobs/j{:03}"}}]}})", kRoot,
                          page * 100 - 1));
  }
  const auto request = requests_to("firestore.googleapis.com").front();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/v1/projects/acme-prod/databases/(default)/documents:runQuery");
}

TEST_F(JobQueries, EachBoundReturnsOnlyJobsOfItsKindFromTheWindowOn) {
  // 10:55 less five minutes: 100 jobs of each kind from 10:50 on.
  const auto window = sync_window_values("2024-05-01T10:55:00Z");
  ASSERT_TRUE(window);
  // The timestamp bound finds even jobs from j050, which lies exactly on 10:50 and so shows that
  // the bound is inclusive; the text bound finds odd jobs from j051. Firestore range filters match
  // only values of the bound's own type, so both queries are needed to see jobs of both kinds.
  for (const auto& [since, first] : {std::pair{window->timestamp_form, 50}, std::pair{window->text_form, 51}}) {
    // Without this the second round would also count the requests of the first.
    cloud_.clear_requests();
    auto jobs = query_assigned_job_documents(database_, "u1", token_, since, 100);
    ASSERT_TRUE(jobs) << jobs.error().message;
    std::vector<std::string> expected;
    for (int i = first; i < 250; i += 2) expected.push_back(fmt::format("j{:03}", i));
    EXPECT_EQ(ids(*jobs), expected) << to_text(since);

    // Exactly one full page: a second request after the last job, answered with a read time only.
    const auto bodies = query_bodies();
    ASSERT_EQ(bodies.size(), 2U);
    const Value& last = jobs->back();
    // With a bound the cursor carries the last job's "updatedAt" exactly as stored, type key
    // included, followed by its name.
    EXPECT_EQ(to_text(*bodies[1].find("structuredQuery")->find("startAt")),
              R"({"before":false,"values":[)" + to_text(*last.find("fields")->find("updatedAt")) +
                  R"(,{"referenceValue":")" + std::string(last.find("name")->as_string()) + R"("}]})");
    EXPECT_EQ(to_text(*bodies[0].find("structuredQuery")->find("where")->find("compositeFilter")->find("filters")),
              R"([{"fieldFilter":{"field":{"fieldPath":"assignedSubcontractorId"},"op":"EQUAL","value":{"stringValue":"u1"}}},)"
              R"({"fieldFilter":{"field":{"fieldPath":"updatedAt"},"op":"GREATER_THAN_OR_EQUAL","value":)" +
                  to_text(since) + "}}]");
  }
}

// Jobs already received are not handed out when a later page fails, so a caller cannot mistake
// part of the list for the whole.
TEST_F(JobQueries, AFailingPageFailsTheWholeListing) {
  const std::string page_route = "/v1/projects/acme-prod/databases/(default)/documents:runQuery";
  const auto fault = [&](fakes::Fault f) { cloud_.push_fault({"firestore.googleapis.com", page_route, "POST"}, f); };
  // Valid JSON, but nested 200 deep; the reader gives up at the 128th bracket, which is the column
  // in the expected message.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  // Two documents fill a page of the limit 2 used below, so the listing has to go on from the last
  // one, which has a name but no "updatedAt".
  const std::string full_page = fmt::format(R"([{{"document":{{"name":"{0}/jobs/a","fields":{{}}}}}},)"
                                            R"({{"document":{{"name":"{0}/jobs/b","fields":{{}}}}}}])",
                                            kRoot);
  const std::optional<Value> bound = json(R"({"timestampValue":"2024-05-01T00:00:00Z"})");
  struct Case {
    const char* what;
    std::vector<fakes::Fault> faults;
    std::optional<Value> since;
    std::string error;
  };
  // In the case without a name it is the second, empty document that matters, since the cursor
  // comes from the last one. The repeated page guards against a listing that would otherwise ask
  // for the same page without end.
  const Case cases[] = {
      {"refused", {fakes::Fault::status(403, R"({"error":"denied"})")}, std::nullopt,
       R"(Failed to query jobs: {"error":"denied"})"},
      {"refused on the second page", {fakes::Fault::status(200, full_page), fakes::Fault::status(500, "down")},
       std::nullopt, "Failed to query jobs: down"},
      {"no array", {fakes::Fault::status(200, R"({"document":{}})")}, std::nullopt,
       "error decoding response body: a query reply is an array of results"},
      {"no JSON", {fakes::Fault::status(200, "<html>")}, std::nullopt,
       "error decoding response body: expected value at line 1 column 1"},
      {"too deep", {fakes::Fault::status(200, deep)}, std::nullopt,
       "error decoding response body: recursion limit exceeded at line 1 column 128"},
      {"no updatedAt to continue from", {fakes::Fault::status(200, full_page)}, bound,
       "A job page ended on a document with no name or updatedAt"},
      {"no name to continue from", {fakes::Fault::status(200, R"([{"document":{"fields":{}}},{"document":{}}])")},
       std::nullopt, "A job page ended on a document with no name or updatedAt"},
      {"the same page again", {fakes::Fault::status(200, full_page), fakes::Fault::status(200, full_page)},
       std::nullopt, "Failed to query jobs: the service repeated a page"},
  };
  for (const Case& c : cases) {
    // Faults answer the coming requests in the order they are queued. A case must use up its own
    // faults, or the leftover would answer the first request of the next case.
    for (const auto& f : c.faults) fault(f);
    auto jobs = query_assigned_job_documents(database_, "u1", token_, c.since, 2);
    ASSERT_FALSE(jobs) << c.what;
    EXPECT_EQ(jobs.error().message, c.error) << c.what;
  }
  // Without a bound, a full page without "updatedAt" simply goes on.
  fault(fakes::Fault::status(200, full_page));
  cloud_.clear_requests();
  // The faked page ends on jobs/b, and the fake service continues after that name: other0 and
  // other1 fill the next page, and other2 arrives on a short last one.
  auto jobs = query_assigned_job_documents(database_, "u2", token_, std::nullopt, 2);
  ASSERT_TRUE(jobs) << jobs.error().message;
  EXPECT_EQ(ids(*jobs), (std::vector<std::string>{"a", "b", "other0", "other1", "other2"}));

  // A dropped connection is an error as well, not an empty list.
  fault(fakes::Fault::drop());
  EXPECT_FALSE(query_assigned_job_documents(FirestoreDatabase{*core::net::ClientFactory().make({}), root_}, "u1", token_,
                                            std::nullopt, 100));
}

// Each extra document fails exactly one filter: t2 has another status, t3 and v3 another user, and
// v2 lies before the date used further down.
TEST_F(JobQueries, TasksAndResultsOfTheUserOnly) {
  put_document("admin_tasks/t1", R"({"assignedTo":{"stringValue":"u1"},"status":{"stringValue":"pending"},"title":{"stringValue":"Mine"}})");
  put_document("admin_tasks/t2", R"({"assignedTo":{"stringValue":"u1"},"status":{"stringValue":"done"}})");
  put_document("admin_tasks/t3", R"({"assignedTo":{"stringValue":"u2"},"status":{"stringValue":"pending"}})");
  put_document("validation_results/v1", R"({"uploadedBy":{"stringValue":"u1"},"validatedAt":{"stringValue":"2024-05-02"}})");
  put_document("validation_results/v2", R"({"uploadedBy":{"stringValue":"u1"},"validatedAt":{"stringValue":"2024-04-30"}})");
  put_document("validation_results/v3", R"({"uploadedBy":{"stringValue":"u2"},"validatedAt":{"stringValue":"2024-05-02"}})");

  auto tasks = query_pending_admin_tasks(database_, "u1", token_);
  ASSERT_TRUE(tasks) << tasks.error().message;
  EXPECT_EQ(*tasks, (std::vector<AdminTask>{{.id = "t1", .title = "Mine", .priority = "medium", .status = "pending"}}));
  auto all = query_validation_results(database_, "u1", token_, std::nullopt);
  ASSERT_TRUE(all) << all.error().message;
  EXPECT_EQ(all->size(), 2U);
  // "validatedAt" is stored as text and compared as text, so this works because ISO dates sort in
  // time order: "2024-05-02" is past the bound and "2024-04-30" is not.
  auto recent = query_validation_results(database_, "u1", token_, "2024-05-01");
  ASSERT_TRUE(recent) << recent.error().message;
  ASSERT_EQ(recent->size(), 1U);
  EXPECT_EQ(recent->front().id, "v1");
  EXPECT_EQ(recent->front().validated_by, "ai");

  // One request for each of the three calls above, in that order, so bodies[2] belongs to the
  // results query with a date.
  const auto bodies = query_bodies();
  ASSERT_EQ(bodies.size(), 3U);
  EXPECT_EQ(to_text(bodies[0]),
            R"({"structuredQuery":{"from":[{"collectionId":"admin_tasks"}],"limit":50,"where":{"compositeFilter":{"filters":[)"
            R"({"fieldFilter":{"field":{"fieldPath":"assignedTo"},"op":"EQUAL","value":{"stringValue":"u1"}}},)"
            R"({"fieldFilter":{"field":{"fieldPath":"status"},"op":"EQUAL","value":{"stringValue":"pending"}}}],"op":"AND"}}}})");
  // The date is sent as a stringValue, matching the stored type; as a timestampValue it would
  // match none of these documents.
  EXPECT_EQ(to_text(bodies[2]),
            R"({"structuredQuery":{"from":[{"collectionId":"validation_results"}],"limit":200,"where":{"compositeFilter":{"filters":[)"
            R"({"fieldFilter":{"field":{"fieldPath":"uploadedBy"},"op":"EQUAL","value":{"stringValue":"u1"}}},)"
            R"({"fieldFilter":{"field":{"fieldPath":"validatedAt"},"op":"GREATER_THAN_OR_EQUAL","value":{"stringValue":"2024-05-01"}}}],)"
            R"("op":"AND"}}}})");
}

TEST_F(JobQueries, ARefusedTaskOrResultQueryIsAnErrorWithTheBody) {
  // The empty path and method let the fault answer whichever request reaches the host next.
  cloud_.push_fault({"firestore.googleapis.com", "", ""}, fakes::Fault::status(403, "no tasks for you"));
  auto tasks = query_pending_admin_tasks(database_, "u1", token_);
  ASSERT_FALSE(tasks);
  EXPECT_EQ(tasks.error().message, "Failed to query admin tasks: no tasks for you");
  // This refusal comes from the fake service itself, which does not accept the token, so only the
  // start of its body is compared.
  auto results = query_validation_results(database_, "u1", "expired-token", std::nullopt);
  ASSERT_FALSE(results);
  EXPECT_THAT(results.error().message, HasSubstr("Failed to query validation results: {\"error\":{\"code\":401"));
  // A status of 200 is not enough: a reply that is not an array is an error too, with the same
  // message as in the job listing.
  cloud_.push_fault({"firestore.googleapis.com", "", ""}, fakes::Fault::status(200, R"({"document":{}})"));
  EXPECT_EQ(error_of(query_pending_admin_tasks(database_, "u1", token_)),
            "error decoding response body: a query reply is an array of results");
}

}  // namespace
}  // namespace solvaro::backend::firebase
