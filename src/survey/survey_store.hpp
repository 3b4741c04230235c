// The survey store: a survey is one row of the `surveys` table and nothing
// else. Its content is the journal text; the model is rebuilt from it by
// replay on every command, and nothing is kept between commands.
//
// Appending keeps the journal clean: an operation that changes nothing is
// not recorded, one that would overlap an opening is refused, and one that
// the model refuses, or whose stored entry would not replay, is withdrawn
// again. All entries of one command share one `at_ms`, which is later than
// every entry already in the journal, so one undo step removes exactly one
// command's entries.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/base/clock.hpp"
#include "core/base/guarded.hpp"
#include "core/base/result.hpp"
#include "core/base/time.hpp"
#include "core/base/uuid.hpp"
#include "planfold/journal.hpp"
#include "planfold/model.hpp"
#include "planfold/ops.hpp"
#include "solvaro/auth/auth_session.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/database/survey_queries.hpp"
#include "solvaro/directory/offline_identity.hpp"

namespace solvaro::survey {

// What the survey commands work on: the database, who is signed in (for the
// tenant), the clock and the id source. Each handle is shared with the rest
// of the program and guards itself.
struct SurveyStore {
  std::shared_ptr<core::Guarded<Database>> db;
  std::shared_ptr<core::SharedGuarded<std::optional<auth::AuthSession>>> session;
  std::shared_ptr<core::SharedGuarded<std::optional<OfflineIdentity>>> offline_identity;
  std::shared_ptr<const core::Clock> clock = std::make_shared<core::SystemClock>();
  core::IdSource new_id = core::new_uuid_v4;
};

// The request of a command on one survey, or on one room of it.
struct SurveyRef {
  std::string survey_id;
};
constexpr auto json_record(const SurveyRef*) {
  return core::json::record<SurveyRef>("SurveyRef", SOLVARO_ARG(SurveyRef, survey_id));
}
struct RoomRef {
  std::string survey_id;
  std::string room_id;
};
constexpr auto json_record(const RoomRef*) {
  return core::json::record<RoomRef>("RoomRef", SOLVARO_ARG(RoomRef, survey_id),
                                     SOLVARO_ARG(RoomRef, room_id));
}

// The tenant of a survey command: the session's, else the remembered
// offline identity's while it is fresh at `now`; else "Not authenticated".
// Takes the session and then the identity read lock and releases both, so
// commands call it before taking the database lock.
core::Result<std::string> survey_tenant_id(const SurveyStore& store, core::Timestamp now);

// The row, refused with "Survey is signed off — reopen it to edit" unless
// its status is exactly "draft".
core::Result<SurveyRow> load_draft_survey(Database& db, std::string_view tenant_id,
                                          std::string_view survey_id);

// The journal of a row, or the journal's error text.
core::Result<planfold::Journal> read_survey_journal(const SurveyRow& row);

// True for a wall length or turn the wall already has, and a fixture box
// the fixture already has (rotation within 1e-9 degrees); false otherwise,
// also when the room, wall or fixture is missing.
bool op_changes_nothing(const planfold::SurveyModel& model, const planfold::Op& op);

// For a new opening or a changed offset or width: "That overlaps the opening
// already on wall {n} by {mm} mm — move one of them." when its span would
// overlap another opening on its wall. Nothing when the room or the opening
// is missing: the model decides then.
core::Result<void> check_opening_overlap(const planfold::SurveyModel& model, const planfold::Op& op);

// The `at_ms` for the entries of a command made at `now_ms`: later than the
// journal's last entry, so two commands never form one undo step.
std::int64_t next_at_ms(const planfold::Journal& journal, std::int64_t now_ms);

// Appends the operations as one step stamped `at_ms`, each checked against
// the model as the journal then stands. `replay` must be the replay of
// `journal`; the answer is the replay after the append (equal to a full
// replay of the new journal). Fails, with the journal exactly as it was,
// with "This survey was made with a newer app version — update the app to
// edit it" when the journal holds entries this build cannot read, the
// overlap message, or "Operation refused by the survey model".
core::Result<planfold::ReplayResult> append_ops(planfold::Journal& journal, planfold::ReplayResult replay,
                                                std::int64_t at_ms, std::span<const planfold::Op> ops);

// Writes the journal with its counts, stamped now; answers the new `updated_at`.
core::Result<std::string> save_survey(Database& db, std::string_view tenant_id, std::string_view survey_id,
                                      const planfold::Journal& journal, std::int64_t room_count);

inline constexpr std::string_view kNewerVersion =
    "This survey was made with a newer app version — update the app to edit it";
inline constexpr std::string_view kRefused = "Operation refused by the survey model";

}  // namespace solvaro::survey
