/*
 * Pins how job documents in Firestore's typed-value JSON become CloudJobUpdate records.
 * cloud_job_updates() walks a list and keeps the first usable document for each id, while
 * cloud_job_update_from_document() handles one document against a set of ids that the caller owns.
 * Members of the wrong type fall back to their defaults and do not fail the document. Documents
 * without a usable id or without fields are skipped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/reader.hpp"
#include "solvaro/backend/firebase/cloud_job_update.hpp"

namespace solvaro::backend::firebase {
namespace {

std::vector<core::json::Value> documents(std::string_view array) {
  auto parsed = core::json::parse(array);
  EXPECT_TRUE(parsed && parsed->is_array()) << array;
  // EXPECT_TRUE does not stop the test, so this return keeps the code below from reading a failed
  // parse.
  if (!parsed) return {};
  return std::vector<core::json::Value>(parsed->as_array().begin(), parsed->as_array().end());
}

TEST(CloudJobUpdates, ReadEveryMemberByItsRule) {
  // The id comes from the last segment of the name, J-7, and not from the id field, which says
  // "other". The integer amount arrives as the text "250" and becomes 250.0. For payoutDate, which
  // has both forms, the string value is taken over the timestamp.
  const auto docs = documents(R"([{"name":"projects/p/databases/(default)/documents/jobs/J-7","fields":{
      "id":{"stringValue":"other"},
      "status":{"stringValue":"Whatever_Word"},
      "workflowStatus":{"stringValue":"review"},
      "approvedAt":{"timestampValue":"2024-05-01T09:25:00.123456Z"},
      "approvedBy":{"stringValue":"boss"},
      "rejectionReason":{"stringValue":"blurry"},
      "payoutStatus":{"stringValue":"paid"},
      "payoutAmount":{"integerValue":"250"},
      "payoutDate":{"stringValue":"2024-06-01","timestampValue":"2024-06-02T00:00:00Z"},
      "updatedAt":{"timestampValue":"2024-05-02T00:00:00Z"}}}])");
  const auto updates = cloud_job_updates(docs);
  ASSERT_EQ(updates.size(), 1U);
  EXPECT_EQ(updates[0], (CloudJobUpdate{.id = "J-7",
                                        .status = "Whatever_Word",
                                        .workflow_status = "review",
                                        .approved_at = "2024-05-01T09:25:00.123456Z",
                                        .approved_by = "boss",
                                        .rejection_reason = "blurry",
                                        .payout_status = "paid",
                                        .payout_amount = 250.0,
                                        .payout_date = "2024-06-01",
                                        .updated_at = "2024-05-02T00:00:00Z"}));
}

TEST(CloudJobUpdates, MissingOrMistypedMembersTakeTheirDefaults) {
  // Each member has the wrong form: a status that is an integer, an amount given as a bare number
  // instead of text, and an approver given as a timestamp. The null stringValue of approvedAt also
  // keeps its timestampValue from being used.
  const auto updates = cloud_job_updates(documents(R"([{"name":"jobs/j1","fields":{
      "status":{"integerValue":"1"},"approvedAt":{"stringValue":null,"timestampValue":"t"},
      "payoutAmount":{"integerValue":250},"approvedBy":{"timestampValue":"x"}}}])"));
  ASSERT_EQ(updates.size(), 1U);
  EXPECT_EQ(updates[0], (CloudJobUpdate{.id = "j1"}));
}

TEST(CloudJobUpdates, EachIdOnceFromItsFirstDocumentAndTheRestSkipped) {
  // The id field serves only when the name is absent or not a text, as for b and the document
  // named 7. The first jobs/c has no fields and does not claim its id, so the later document can
  // still take c. A name ending in a slash gives an empty id, and its id field "d" is not
  // consulted.
  const auto docs = documents(R"([
      {"name":"jobs/a","fields":{"status":{"stringValue":"first"}}},
      {"fields":{"id":{"stringValue":"b"},"status":{"stringValue":"by id"}}},
      {"name":"jobs/a","fields":{"status":{"stringValue":"second"}}},
      {"name":"jobs/c"},
      {"fields":{"status":{"stringValue":"no id at all"}}},
      {"name":7,"fields":{"id":{"stringValue":"c"},"status":{"stringValue":"name not a text"}}},
      {"name":"jobs/b","fields":{"status":{"stringValue":"b again"}}},
      {"name":"tenants/t/jobs/","fields":{"id":{"stringValue":"d"},"status":{"stringValue":"empty id"}}},
      {"fields":{"id":{"integerValue":"9"}}},
      "not a document",
      {"name":"jobs/c","fields":{"status":{"stringValue":"c by name"}}}
  ])");
  std::vector<std::pair<std::string, std::string>> seen;
  for (const auto& u : cloud_job_updates(docs)) seen.emplace_back(u.id, u.status);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                      {"a", "first"}, {"b", "by id"}, {"c", "name not a text"}, {"", "empty id"}}));
}

TEST(CloudJobUpdates, TheSeenSetGrowsOnlyWithTakenIds) {
  std::unordered_set<std::string> seen{"x"};
  const auto docs = documents(R"([{"name":"jobs/x","fields":{}},{"name":"jobs/y"},{"name":"jobs/z","fields":{}}])");
  // x is refused because it is already in the set, and y because it has no fields. Only z is
  // taken, and y stays out of the set, so a later complete document for y could still be used.
  EXPECT_FALSE(cloud_job_update_from_document(docs[0], seen));
  EXPECT_FALSE(cloud_job_update_from_document(docs[1], seen));
  EXPECT_TRUE(cloud_job_update_from_document(docs[2], seen));
  EXPECT_EQ(seen, (std::unordered_set<std::string>{"x", "z"}));
}

}  // namespace
}  // namespace solvaro::backend::firebase
