/*
 * Checks the survey row queries for tenant separation, ordering, narrow updates and damaged data.
 * Rows go in as a summary plus a journal text; listing gives summaries for one tenant, and loading
 * gives one summary with its journal. Changes are checked by reading back through these functions,
 * or with plain SQL where a tenant must not see the row.
 */
#include "solvaro/database/survey_queries.hpp"

#include "database_fixture.hpp"

namespace solvaro::testing {
namespace {

using SurveyQueries = DatabaseTest;

// Both times get the same value, and op_count, room_count and job_id are left at their defaults.
survey::SurveySummary summary(std::string id, std::string name, std::string at) {
  return {
      .id = std::move(id), .name = std::move(name), .status = "draft", .created_at = at, .updated_at = at};
}

TEST_F(SurveyQueries, RowsBelongToTheirTenantAndListNewestFirst) {
  ASSERT_TRUE(insert_survey_row(*db_, "t1", summary("a", "Old", "2026-01-01T00:00:00+00:00"), "J-a"));
  // Half a second later than "a". Compared as plain text the order is the same, because '.' sorts
  // after '+', so "b" counts as newer either way.
  ASSERT_TRUE(insert_survey_row(*db_, "t1", summary("b", "New", "2026-01-01T00:00:00.500+00:00"), "J-b"));
  ASSERT_TRUE(insert_survey_row(*db_, "t2", summary("c", "Theirs", "2026-01-02T00:00:00+00:00"), "J-c"));

  auto listed = list_survey_summaries(*db_, "t1");
  ASSERT_TRUE(listed) << listed.error().message;
  ASSERT_EQ(listed->size(), 2u);
  EXPECT_EQ((*listed)[0].id, "b");
  EXPECT_EQ((*listed)[1].id, "a");
  EXPECT_EQ((*listed)[1].status, "draft");
  EXPECT_FALSE((*listed)[1].job_id);
  // A tenant without surveys gets a successful empty list, not an error.
  EXPECT_TRUE(list_survey_summaries(*db_, "t3")->empty());

  auto row = load_survey_row(*db_, "t1", "a");
  ASSERT_TRUE(row) << row.error().message;
  EXPECT_EQ(row->journal, "J-a");
  EXPECT_EQ(row->summary.name, "Old");
  // The id exists under t2, yet the message is the same as for a survey that was deleted.
  EXPECT_EQ(error_of(load_survey_row(*db_, "t1", "c")), "Survey c not found");

  // Another tenant's id changes nothing and reports no row changed.
  EXPECT_EQ(*update_survey_status(*db_, "t1", "c", "complete", "2026-03-01T00:00:00+00:00"), 0);
  EXPECT_EQ(*update_survey_name(*db_, "t1", "c", "Mine", "2026-03-01T00:00:00+00:00"), 0);
  // Unlike the two calls above, no row count is checked here; success alone says little, so the
  // SQL below has to show that row c is unchanged.
  ASSERT_TRUE(update_survey_journal(*db_, "t1", "c", "J-mine", 9, 9, "2026-03-01T00:00:00+00:00"));
  ASSERT_TRUE(delete_survey_row(*db_, "t1", "c"));
  EXPECT_EQ(scalar("SELECT name || status FROM surveys WHERE id = 'c'"), "Theirsdraft");
  // Joined from "J-c", the counts 0 and 0, and the insert time; a written 9 or a March date would
  // show.
  EXPECT_EQ(scalar("SELECT journal || op_count || room_count || updated_at FROM surveys WHERE id = 'c'"),
            "J-c002026-01-02T00:00:00+00:00");
}

TEST_F(SurveyQueries, UpdatesTouchOnlyTheirColumns) {
  ASSERT_TRUE(insert_survey_row(*db_, "t1", summary("a", "Hall", "2026-01-01T00:00:00+00:00"), "J0"));
  // 4 is the op_count and 1 the room_count. The three updates carry the seconds 01, 02 and 03, so
  // the final updated_at must be the last one.
  ASSERT_TRUE(update_survey_journal(*db_, "t1", "a", "J1", 4, 1, "2026-01-01T00:00:01+00:00"));
  EXPECT_EQ(*update_survey_status(*db_, "t1", "a", "complete", "2026-01-01T00:00:02+00:00"), 1);
  EXPECT_EQ(*update_survey_name(*db_, "t1", "a", "Kitchen", "2026-01-01T00:00:03+00:00"), 1);
  auto row = *load_survey_row(*db_, "t1", "a");
  EXPECT_EQ(row.journal, "J1");
  EXPECT_EQ(row.summary.op_count, 4);
  EXPECT_EQ(row.summary.room_count, 1);
  EXPECT_EQ(row.summary.status, "complete");
  EXPECT_EQ(row.summary.name, "Kitchen");
  EXPECT_EQ(row.summary.created_at, "2026-01-01T00:00:00+00:00");
  EXPECT_EQ(row.summary.updated_at, "2026-01-01T00:00:03+00:00");
  ASSERT_TRUE(delete_survey_row(*db_, "t1", "a"));
  EXPECT_EQ(error_of(load_survey_row(*db_, "t1", "a")), "Survey a not found");
}

TEST_F(SurveyQueries, ADamagedRowFailsWithTheDatabaseText) {
  ASSERT_TRUE(insert_survey_row(*db_, "t1", summary("a", "Hall", "2026-01-01T00:00:00+00:00"), "J"));
  // SQLite column types are loose by default, so the word is stored as text where a number is
  // expected.
  sql("UPDATE surveys SET op_count = 'many' WHERE id = 'a';");
  EXPECT_EQ(error_of(load_survey_row(*db_, "t1", "a")),
            "Invalid column type Text at index: 3, name: op_count");
  // One bad row fails the whole listing instead of being skipped. The index differs from the load
  // above because op_count stands at another position in this query.
  EXPECT_EQ(error_of(list_survey_summaries(*db_, "t1")),
            "Invalid column type Text at index: 2, name: op_count");
}

}  // namespace
}  // namespace solvaro::testing
