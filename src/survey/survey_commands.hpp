// The survey commands of the store: create, list, display, append, and the
// record commands that change a row without touching its journal. Each
// resolves the tenant before it takes the database lock and answers its
// record or one message for the page.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "planfold/codec/op_codec.hpp"
#include "planfold/ops.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/survey/survey_results.hpp"
#include "solvaro/survey/survey_store.hpp"
#include "solvaro/survey/survey_view.hpp"

namespace solvaro::survey {

// Requests.
struct CreateSurveyArgs {
  std::string name;
};
constexpr auto json_record(const CreateSurveyArgs*) {
  return core::json::record<CreateSurveyArgs>("CreateSurveyArgs", SOLVARO_ARG(CreateSurveyArgs, name));
}
struct AppendOpArgs {
  std::string survey_id;
  planfold::Op op;
};
constexpr auto json_record(const AppendOpArgs*) {
  return core::json::record<AppendOpArgs>("AppendOpArgs", SOLVARO_ARG(AppendOpArgs, survey_id),
                                          SOLVARO_ARG(AppendOpArgs, op));
}
struct AppendOpsArgs {
  std::string survey_id;
  std::vector<planfold::Op> ops;
};
constexpr auto json_record(const AppendOpsArgs*) {
  return core::json::record<AppendOpsArgs>("AppendOpsArgs", SOLVARO_ARG(AppendOpsArgs, survey_id),
                                           SOLVARO_ARG(AppendOpsArgs, ops));
}
struct SurveyStatusArgs {
  std::string survey_id;
  std::string status;
};
constexpr auto json_record(const SurveyStatusArgs*) {
  return core::json::record<SurveyStatusArgs>("SurveyStatusArgs", SOLVARO_ARG(SurveyStatusArgs, survey_id),
                                              SOLVARO_ARG(SurveyStatusArgs, status));
}
struct RenameSurveyArgs {
  std::string survey_id;
  std::string name;
};
constexpr auto json_record(const RenameSurveyArgs*) {
  return core::json::record<RenameSurveyArgs>("RenameSurveyArgs", SOLVARO_ARG(RenameSurveyArgs, survey_id),
                                              SOLVARO_ARG(RenameSurveyArgs, name));
}

// A new empty draft named `name` trimmed of white space ("Survey needs a
// name" when nothing is left), tied to no job.
core::Result<SurveySummary> create_survey(SurveyStore& store, const CreateSurveyArgs& args);
// The tenant's surveys, most recently updated first.
core::Result<std::vector<SurveySummary>> list_surveys(SurveyStore& store);
// The view of a survey in any status; nothing is written.
core::Result<SurveyView> get_survey_display(SurveyStore& store, const SurveyRef& args);

// Append one operation, or several as one undo step, to a draft survey.
core::Result<SurveyView> append_survey_op(SurveyStore& store, const AppendOpArgs& args);
core::Result<SurveyView> append_survey_ops(SurveyStore& store, const AppendOpsArgs& args);

// Deleting a survey the tenant does not have succeeds.
core::Result<void> delete_survey(SurveyStore& store, const SurveyRef& args);
// `status` must be exactly "draft" or "complete" ("Invalid survey status
// '{}'", checked before anything else).
core::Result<void> set_survey_status(SurveyStore& store, const SurveyStatusArgs& args);
core::Result<void> rename_survey(SurveyStore& store, const RenameSurveyArgs& args);

// The commands of this file, for the table (see solvaro/command/command.hpp).

}  // namespace solvaro::survey
