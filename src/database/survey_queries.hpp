// The `surveys` table: one row per survey of a tenant, holding the journal
// text verbatim with the counts the list shows. Every statement filters on
// the tenant as well as the id, so one company never reaches another's rows.
// The caller holds AppState's db lock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/survey/survey_results.hpp"

namespace solvaro {

// One loaded row: the survey as listed and its journal text.
struct SurveyRow {
  survey::SurveySummary summary;
  std::string journal;
};

// Inserts a new row of the tenant; one statement, so a failure leaves none.
core::Result<void> insert_survey_row(Database& db, std::string_view tenant_id,
                                     const survey::SurveySummary& summary, std::string_view journal);

// The tenant's surveys, most recently updated first; the journals are not
// read. The first failing row fails the whole list.
core::Result<std::vector<survey::SurveySummary>> list_survey_summaries(Database& db,
                                                                       std::string_view tenant_id);

// Fails with "Survey {id} not found" when the tenant has no such survey.
core::Result<SurveyRow> load_survey_row(Database& db, std::string_view tenant_id, std::string_view survey_id);

// Writes the journal text and its counts, stamped `updated_at`.
core::Result<void> update_survey_journal(Database& db, std::string_view tenant_id, std::string_view survey_id,
                                         std::string_view journal, std::int64_t op_count,
                                         std::int64_t room_count, std::string_view updated_at);

// Deletes the row; an id the tenant does not have is no error.
core::Result<void> delete_survey_row(Database& db, std::string_view tenant_id, std::string_view survey_id);

// These answer the number of rows changed (0: the tenant has no such survey).
core::Result<int> update_survey_status(Database& db, std::string_view tenant_id, std::string_view survey_id,
                                       std::string_view status, std::string_view updated_at);
core::Result<int> update_survey_name(Database& db, std::string_view tenant_id, std::string_view survey_id,
                                     std::string_view name, std::string_view updated_at);

}  // namespace solvaro
