// The one frame every command on a stored survey runs in:
//
//   tenant → database lock → load the row → read the journal → replay →
//   the command's own work → (edits) append and save → the reply
//
// The tenant is resolved before the database lock is taken, in every
// command, so no command ever waits for the session or identity lock while
// holding the database (the only nesting is none at all). The database lock
// is held from the load until the reply value is built, so two commands on
// one survey run one after the other and the later sees what the earlier
// saved. Nothing is written unless every check has passed.
//
// Edits (Access::edit) accept only a survey in status "draft"; reads accept
// any status and also a journal holding entries this build cannot read.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "planfold/journal.hpp"
#include "planfold/model.hpp"
#include "planfold/ops.hpp"
#include "solvaro/database/survey_queries.hpp"
#include "solvaro/survey/survey_store.hpp"
#include "solvaro/survey/survey_view.hpp"

namespace solvaro::survey {

// A survey loaded with its journal read, under the lock.
struct LoadedSurvey {
  Database& db;
  std::string tenant_id;
  SurveyRow row;
  planfold::Journal journal;
};

// A survey loaded and replayed, as a command's body sees it under the lock.
struct OpenSurvey : LoadedSurvey {
  planfold::ReplayResult replay;  // of `journal`
};

enum class Access : bool { read, edit };

namespace detail {
core::Result<void> in_loaded_survey(SurveyStore& store, std::string_view survey_id, Access access,
                                    const std::function<core::Result<void>(LoadedSurvey&)>& body);
core::Result<void> in_survey(SurveyStore& store, std::string_view survey_id, Access access,
                             const std::function<core::Result<void>(OpenSurvey&)>& body);

// Runs `body` through `frame`, carrying its answer out of the frame.
template <class Survey, class Frame, class Body>
auto answer_in(Frame frame, Body& body) -> std::invoke_result_t<Body&, Survey&> {
  using Answer = typename std::invoke_result_t<Body&, Survey&>::value_type;
  if constexpr (std::is_void_v<Answer>) {
    return frame(body);
  } else {
    std::optional<Answer> answer;
    TRY(frame([&](Survey& survey) -> core::Result<void> {
      answer.emplace(TRY(body(survey)));
      return {};
    }));
    return *std::move(answer);
  }
}
}  // namespace detail

// Runs `body` on the survey under the database lock and answers what it
// answers (a core::Result). Fails before the body with "Not authenticated",
// "poisoned lock: another task failed inside", "Survey {id} not found", the
// database's text, "Survey is signed off — reopen it to edit" (edits only)
// or the journal's error text.
template <class Body>
auto in_survey(SurveyStore& store, std::string_view survey_id, Access access, Body&& body)
    -> std::invoke_result_t<Body&, OpenSurvey&> {
  return detail::answer_in<OpenSurvey>(
      [&](const std::function<core::Result<void>(OpenSurvey&)>& each) {
        return detail::in_survey(store, survey_id, access, each);
      },
      body);
}

// As in_survey, for a body that replays the journal itself.
template <class Body>
auto in_loaded_survey(SurveyStore& store, std::string_view survey_id, Access access, Body&& body)
    -> std::invoke_result_t<Body&, LoadedSurvey&> {
  return detail::answer_in<LoadedSurvey>(
      [&](const std::function<core::Result<void>(LoadedSurvey&)>& each) {
        return detail::in_loaded_survey(store, survey_id, access, each);
      },
      body);
}

// Appends the operations as one step of the command, saves and answers the
// view. An empty list writes nothing and answers the view as loaded; a list
// whose operations all change nothing is still saved.
core::Result<SurveyView> commit_ops(OpenSurvey& survey, std::span<const planfold::Op> ops);

// The survey's view as it stands, nothing written. Takes the survey's
// replay: call it last.
SurveyView current_view(OpenSurvey& survey);

// Saves the survey's changed journal, whose replay is `replay`, and answers
// the view with the row's new counts and `updated_at`.
core::Result<SurveyView> save_and_view(LoadedSurvey& survey, planfold::ReplayResult replay);

// An edit command: `build` turns the replayed model into the operations of
// the command (or refuses with its message, nothing written); they are
// appended as one undo step, saved, and the new view is the answer.
using BuildOps = std::function<core::Result<std::vector<planfold::Op>>(const planfold::SurveyModel& model)>;
core::Result<SurveyView> with_survey(SurveyStore& store, std::string_view survey_id, const BuildOps& build);

// A read command (previews, hit tests): `compute` answers from the replayed
// model of a survey in any status; nothing is written.
template <class Compute>
auto read_survey(SurveyStore& store, std::string_view survey_id, Compute&& compute)
    -> std::invoke_result_t<Compute&, const planfold::SurveyModel&> {
  return in_survey(store, survey_id, Access::read,
                   [&](OpenSurvey& survey) { return compute(std::as_const(survey.replay.model)); });
}

// The room a command names, or "Room {id} not found".
core::Result<const planfold::Room*> find_survey_room(const planfold::SurveyModel& model,
                                                     std::string_view room_id);

}  // namespace solvaro::survey
