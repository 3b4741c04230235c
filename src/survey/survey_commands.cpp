/*
 * Creates, lists, shows, edits and deletes surveys for the current tenant. Commands that answer a
 * view go through in_survey, which loads and replays the journal; the others resolve the tenant,
 * take the lock and run one query. A failure at any TRY returns at once, so the order of the lines
 * decides which message the caller gets when several things are wrong.
 */
#include "solvaro/survey/survey_commands.hpp"

#include <fmt/format.h>

#include <optional>
#include <span>
#include <utility>

#include "core/base/utf8.hpp"
#include "planfold/journal.hpp"
#include "solvaro/database/survey_queries.hpp"
#include "solvaro/survey/survey_frame.hpp"
#include "solvaro/survey/survey_store.hpp"
#include "solvaro/survey/survey_command_table.hpp"

namespace solvaro::survey {
namespace {

// The trimmed view points into the caller's text, so an owned copy is returned. "  Mill Lane "
// gives "Mill Lane"; blanks alone fail.
core::Result<std::string> survey_name(std::string_view name) {
  const std::string_view trimmed = core::trim_white_space(name);
  if (trimmed.empty()) return core::fail("Survey needs a name");
  return std::string(trimmed);
}

// A row change that must find the survey: 0 rows changed is "not found".
core::Result<void> changed_one(int changed, std::string_view survey_id) {
  // Only zero counts as missing. A database failure never gets here, since callers unwrap the
  // count with TRY first.
  if (changed == 0) return core::fail(fmt::format("Survey {} not found", survey_id));
  return {};
}

// Shared by the single and the batch append. The span only borrows the request's operations, which
// is enough because the body runs before this call returns.
core::Result<SurveyView> append(SurveyStore& store, std::string_view survey_id,
                                std::span<const planfold::Op> ops) {
  return in_survey(store, survey_id, Access::edit,
                   [&](OpenSurvey& survey) -> core::Result<SurveyView> { return commit_ops(survey, ops); });
}

}  // namespace

core::Result<SurveySummary> create_survey(SurveyStore& store, const CreateSurveyArgs& args) {
  const std::string tenant_id = TRY(survey_tenant_id(store, store.clock->now()));
  // The name is checked before the lock is taken. The id and times are filled in below, the counts
  // keep their zeros and job_id stays empty.
  SurveySummary summary{.id = {}, .name = TRY(survey_name(args.name)), .status = "draft"};
  auto db = TRY(store.db->lock());
  summary.created_at = db->now();
  // Copied rather than read from the clock again, so a new survey has identical created and
  // updated times.
  summary.updated_at = summary.created_at;
  summary.id = store.new_id();
  // The row starts with the written form of an empty journal, produced by the same writer that
  // save_survey uses for later saves.
  TRY(insert_survey_row(*db, tenant_id, summary, planfold::write_journal(planfold::Journal{})));
  return summary;
}

core::Result<std::vector<SurveySummary>> list_surveys(SurveyStore& store) {
  const std::string tenant_id = TRY(survey_tenant_id(store, store.clock->now()));
  auto db = TRY(store.db->lock());
  return list_survey_summaries(*db, tenant_id);
}

core::Result<SurveyView> get_survey_display(SurveyStore& store, const SurveyRef& args) {
  return in_survey(store, args.survey_id, Access::read,
                   [&](OpenSurvey& survey) -> core::Result<SurveyView> { return current_view(survey); });
}

core::Result<SurveyView> append_survey_op(SurveyStore& store, const AppendOpArgs& args) {
  // Views the one operation as a list of length 1, so both commands share the same path without a
  // vector being built.
  return append(store, args.survey_id, std::span(&args.op, 1));
}

core::Result<SurveyView> append_survey_ops(SurveyStore& store, const AppendOpsArgs& args) {
  return append(store, args.survey_id, args.ops);
}

core::Result<void> delete_survey(SurveyStore& store, const SurveyRef& args) {
  const std::string tenant_id = TRY(survey_tenant_id(store, store.clock->now()));
  auto db = TRY(store.db->lock());
  // The result is passed on without changed_one, unlike status and rename, and no draft check is
  // made here.
  return delete_survey_row(*db, tenant_id, args.survey_id);
}

core::Result<void> set_survey_status(SurveyStore& store, const SurveyStatusArgs& args) {
  // The comparison is exact, so "Draft" is refused.
  if (args.status != "draft" && args.status != "complete")
    return core::fail(fmt::format("Invalid survey status '{}'", args.status));
  const std::string tenant_id = TRY(survey_tenant_id(store, store.clock->now()));
  auto db = TRY(store.db->lock());
  // No draft check is made here, so a "complete" survey can be set back to "draft", which is the
  // state that edits require.
  return changed_one(TRY(update_survey_status(*db, tenant_id, args.survey_id, args.status, db->now())),
                     args.survey_id);
}

core::Result<void> rename_survey(SurveyStore& store, const RenameSurveyArgs& args) {
  const std::string tenant_id = TRY(survey_tenant_id(store, store.clock->now()));
  // Comes after the tenant, so a blank name sent without a valid login answers "Not
  // authenticated", not the name message.
  const std::string trimmed = TRY(survey_name(args.name));
  auto db = TRY(store.db->lock());
  return changed_one(TRY(update_survey_name(*db, tenant_id, args.survey_id, trimmed, db->now())),
                     args.survey_id);
}

SURVEY_STORE_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::survey
