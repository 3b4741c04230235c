// Undo and redo of whole commands. Every command appends its entries under
// one `at_ms`, so the trailing run of entries sharing the last `at_ms` is
// the last command: undo removes that run and hands it to the page, redo
// puts such a run back unchanged after checking that the survey as it now
// stands still takes it. The redo history lives in the page.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/json/record.hpp"
#include "core/json/value.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/survey/survey_store.hpp"
#include "solvaro/survey/survey_view.hpp"

namespace solvaro::survey {

struct UndoResult {
  SurveyView view;
  std::vector<core::json::Value> undone;  // exactly as they stood, oldest first; [] when none
};

// Requests.
struct RedoArgs {
  std::string survey_id;
  std::vector<core::json::Value> entries;
};
constexpr auto json_record(const RedoArgs*) {
  return core::json::record<RedoArgs>("RedoArgs", SOLVARO_ARG(RedoArgs, survey_id),
                                      SOLVARO_ARG(RedoArgs, entries));
}

// An empty journal answers the view with nothing undone and writes nothing.
core::Result<UndoResult> undo_survey_op(SurveyStore& store, const SurveyRef& args);
// Fails with "That step can't be redone now — the survey has changed since"
// when an entry is not one this build knows or the model would refuse it;
// nothing is written then.
core::Result<SurveyView> redo_survey_ops(SurveyStore& store, const RedoArgs& args);

constexpr auto json_record(const UndoResult*) {
  using core::json::field;
  return core::json::record<UndoResult>("UndoResult", field("view", &UndoResult::view),
                                        field("undone", &UndoResult::undone));
}

// The commands of this file, for the table (see solvaro/command/command.hpp).

}  // namespace solvaro::survey
