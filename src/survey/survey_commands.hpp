// The survey commands of the store: create, list, display, append, and the
// record commands that change a row without touching its journal. Each
// resolves the tenant before it takes the database lock and answers its
// record or one message for the page.
#pragma once

#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "planfold/ops.hpp"
#include "solvaro/app/app_state.hpp"
#include "solvaro/survey/survey_results.hpp"
#include "solvaro/survey/survey_view.hpp"

namespace solvaro::survey {

// A new empty draft named `name` trimmed of white space ("Survey needs a
// name" when nothing is left), tied to no job.
core::Result<SurveySummary> create_survey(AppState& state, std::string_view name);
// The tenant's surveys, most recently updated first.
core::Result<std::vector<SurveySummary>> list_surveys(AppState& state);
// The view of a survey in any status; nothing is written.
core::Result<SurveyView> get_survey_display(AppState& state, std::string_view survey_id);

// Append one operation, or several as one undo step, to a draft survey.
core::Result<SurveyView> append_survey_op(AppState& state, std::string_view survey_id, planfold::Op op);
core::Result<SurveyView> append_survey_ops(AppState& state, std::string_view survey_id,
                                           std::vector<planfold::Op> ops);

// Deleting a survey the tenant does not have succeeds.
core::Result<void> delete_survey(AppState& state, std::string_view survey_id);
// `status` must be exactly "draft" or "complete" ("Invalid survey status
// '{}'", checked before anything else).
core::Result<void> set_survey_status(AppState& state, std::string_view survey_id, std::string_view status);
core::Result<void> rename_survey(AppState& state, std::string_view survey_id, std::string_view name);

}  // namespace solvaro::survey
