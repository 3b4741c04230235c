#include "solvaro/survey/survey_commands.hpp"

#include <fmt/format.h>

#include <optional>
#include <span>
#include <utility>

#include "core/base/utf8.hpp"
#include "core/base/uuid.hpp"
#include "planfold/journal.hpp"
#include "solvaro/database/survey_queries.hpp"
#include "solvaro/survey/survey_frame.hpp"
#include "solvaro/survey/survey_store.hpp"

namespace solvaro::survey {
namespace {

core::Result<std::string> survey_name(std::string_view name) {
  const std::string_view trimmed = core::trim_white_space(name);
  if (trimmed.empty()) return core::fail("Survey needs a name");
  return std::string(trimmed);
}

// A row change that must find the survey: 0 rows changed is "not found".
core::Result<void> changed_one(int changed, std::string_view survey_id) {
  if (changed == 0) return core::fail(fmt::format("Survey {} not found", survey_id));
  return {};
}

core::Result<SurveyView> append(AppState& state, std::string_view survey_id,
                                std::span<const planfold::Op> ops) {
  std::optional<SurveyView> view;
  TRY(in_survey(state, survey_id, Access::edit, [&](OpenSurvey& survey) -> core::Result<void> {
    view.emplace(TRY(commit_ops(survey, ops)));
    return {};
  }));
  return *std::move(view);
}

}  // namespace

core::Result<SurveySummary> create_survey(AppState& state, std::string_view name) {
  const std::string tenant_id = TRY(survey_tenant_id(state, now_utc()));
  SurveySummary summary{.id = {}, .name = TRY(survey_name(name)), .status = "draft"};
  auto db = TRY(state.db->lock());
  summary.created_at = db->now();
  summary.updated_at = summary.created_at;
  summary.id = core::new_uuid_v4();
  TRY(insert_survey_row(*db, tenant_id, summary, planfold::write_journal(planfold::Journal{})));
  return summary;
}

core::Result<std::vector<SurveySummary>> list_surveys(AppState& state) {
  const std::string tenant_id = TRY(survey_tenant_id(state, now_utc()));
  auto db = TRY(state.db->lock());
  return list_survey_summaries(*db, tenant_id);
}

core::Result<SurveyView> get_survey_display(AppState& state, std::string_view survey_id) {
  std::optional<SurveyView> view;
  TRY(in_survey(state, survey_id, Access::read, [&](OpenSurvey& survey) -> core::Result<void> {
    view.emplace(current_view(survey));
    return {};
  }));
  return *std::move(view);
}

core::Result<SurveyView> append_survey_op(AppState& state, std::string_view survey_id, planfold::Op op) {
  return append(state, survey_id, std::span(&op, 1));
}

core::Result<SurveyView> append_survey_ops(AppState& state, std::string_view survey_id,
                                           std::vector<planfold::Op> ops) {
  return append(state, survey_id, ops);
}

core::Result<void> delete_survey(AppState& state, std::string_view survey_id) {
  const std::string tenant_id = TRY(survey_tenant_id(state, now_utc()));
  auto db = TRY(state.db->lock());
  return delete_survey_row(*db, tenant_id, survey_id);
}

core::Result<void> set_survey_status(AppState& state, std::string_view survey_id, std::string_view status) {
  if (status != "draft" && status != "complete")
    return core::fail(fmt::format("Invalid survey status '{}'", status));
  const std::string tenant_id = TRY(survey_tenant_id(state, now_utc()));
  auto db = TRY(state.db->lock());
  return changed_one(TRY(update_survey_status(*db, tenant_id, survey_id, status, db->now())), survey_id);
}

core::Result<void> rename_survey(AppState& state, std::string_view survey_id, std::string_view name) {
  const std::string tenant_id = TRY(survey_tenant_id(state, now_utc()));
  const std::string trimmed = TRY(survey_name(name));
  auto db = TRY(state.db->lock());
  return changed_one(TRY(update_survey_name(*db, tenant_id, survey_id, trimmed, db->now())), survey_id);
}

}  // namespace solvaro::survey
