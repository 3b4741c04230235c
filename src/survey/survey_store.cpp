/*
 * Decides whose survey may be used, whether it may be edited, and whether new operations may enter
 * its journal. append_ops does the main work: it takes operations one at a time, checks each
 * against the model left by those before it, and keeps the journal and the replay in step. A
 * failure takes back every entry of the batch. All this happens in memory; nothing reaches the
 * database until save_survey is called.
 */
#include "solvaro/survey/survey_store.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <optional>
#include <variant>

#include "core/json/reader.hpp"
#include "core/json/writer.hpp"
#include "planfold/apply.hpp"

namespace solvaro::survey {
namespace {

// Joins several lambdas into one visitor. An overload naming the exact operation type beats the
// `const auto&` one, which therefore catches all remaining types.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

const planfold::Wall* find_wall(const planfold::SurveyModel& model, const std::string& room_id,
                                planfold::Index wall_idx) {
  const planfold::Room* room = planfold::find_room(model, room_id);
  // A missing room and an index past the last wall both give null: with four walls, 3 is the last
  // valid index.
  return room != nullptr && wall_idx < room->walls.size() ? &room->walls[wall_idx] : nullptr;
}

// The span an opening operation proposes on its room's wall.
struct ProposedSpan {
  // Borrowed from the model, so a span must be used before the model changes.
  const planfold::Room* room;
  planfold::Index wall_idx;
  // None is passed on as it is; opening_overlap receives the optional itself.
  std::optional<std::int64_t> offset_mm;
  std::int64_t width_mm;
  // Without this an opening would collide with itself: one 900 mm wide moved by 100 mm would
  // overlap its old place by 800 mm.
  std::optional<planfold::Index> excluded;  // the opening being changed
};

// Accepts a null room, so callers can chain the two lookups and test only the final result.
const planfold::Opening* find_opening(const planfold::Room* room, planfold::Index idx) {
  return room != nullptr && idx < room->openings.size() ? &room->openings[idx] : nullptr;
}

std::optional<ProposedSpan> proposed_span(const planfold::SurveyModel& model, const planfold::Op& op) {
  namespace op_ = planfold::op;
  return std::visit(
      Overloaded{
          [&](const op_::AddOpening& o) -> std::optional<ProposedSpan> {
            const planfold::Room* room = planfold::find_room(model, o.room_id);
            if (room == nullptr) return std::nullopt;
            // A new opening has no old place to leave out, so nothing is excluded. Only the room
            // is looked up here; the wall index is passed on unchecked.
            return ProposedSpan{room, o.wall_idx, o.offset_mm, o.width_mm, std::nullopt};
          },
          [&](const op_::SetOpeningOffset& o) -> std::optional<ProposedSpan> {
            const planfold::Room* room = planfold::find_room(model, o.room_id);
            const planfold::Opening* opening = find_opening(room, o.opening_idx);
            if (opening == nullptr) return std::nullopt;
            // The operation brings only the new offset; the wall and the width come from the
            // opening as it stands.
            return ProposedSpan{room, opening->wall_idx, o.offset_mm, opening->width_mm, o.opening_idx};
          },
          [&](const op_::SetOpeningWidth& o) -> std::optional<ProposedSpan> {
            const planfold::Room* room = planfold::find_room(model, o.room_id);
            const planfold::Opening* opening = find_opening(room, o.opening_idx);
            if (opening == nullptr) return std::nullopt;
            // The reverse case: the offset stays and the operation brings the new width.
            return ProposedSpan{room, opening->wall_idx, opening->offset_mm, o.width_mm, o.opening_idx};
          },
          [](const auto&) -> std::optional<ProposedSpan> { return std::nullopt; },
      },
      op);
}

}  // namespace

// A session takes precedence over the offline identity, which counts only while fresh at `now`.
// Both are read before either is tested, so a failure to read the identity fails the call even
// when a session exists.
core::Result<std::string> survey_tenant_id(const SurveyStore& store, core::Timestamp now) {
  auto session = TRY(store.session->read());
  auto identity = TRY(store.offline_identity->read());
  if (session->has_value()) return (*session)->tenant_id;
  if (identity->has_value() && offline_identity_is_fresh(**identity, now)) return (*identity)->tenant_id;
  return core::fail("Not authenticated");
}

core::Result<SurveyRow> load_draft_survey(Database& db, std::string_view tenant_id,
                                          std::string_view survey_id) {
  SurveyRow row = TRY(load_survey_row(db, tenant_id, survey_id));
  // Any status other than "draft" is refused, not just "complete".
  if (row.summary.status != "draft") return core::fail("Survey is signed off — reopen it to edit");
  return row;
}

core::Result<planfold::Journal> read_survey_journal(const SurveyRow& row) {
  return planfold::read_journal(row.journal);
}

// Tells append_ops which operations to drop without an entry. A missing target answers false, so
// the operation goes on to be replayed and can be refused there instead of vanishing silently.
// Operation types not named here also answer false.
bool op_changes_nothing(const planfold::SurveyModel& model, const planfold::Op& op) {
  namespace op_ = planfold::op;
  return std::visit(Overloaded{
                        [&](const op_::SetWallLength& o) {
                          const planfold::Wall* wall = find_wall(model, o.room_id, o.wall_idx);
                          return wall != nullptr && wall->length_mm == o.length_mm;
                        },
                        [&](const op_::SetWallTurn& o) {
                          const planfold::Wall* wall = find_wall(model, o.room_id, o.wall_idx);
                          return wall != nullptr && wall->turn_deg == o.turn_deg;
                        },
                        [&](const op_::SetFixtureBox& o) {
                          const planfold::Room* room = planfold::find_room(model, o.room_id);
                          const planfold::Fixture* fixture =
                              room ? planfold::find_fixture(*room, o.fixture_id) : nullptr;
                          // Millimetres must match exactly, but the rotation may differ by less
                          // than 1e-9 degrees, which absorbs floating-point noise. Angles are not
                          // normalised: 0 and 360 count as a change.
                          return fixture != nullptr && fixture->x_mm == o.x_mm && fixture->y_mm == o.y_mm &&
                                 fixture->width_mm == o.width_mm && fixture->depth_mm == o.depth_mm &&
                                 std::abs(fixture->rotation_deg - o.rotation_deg) < 1e-9;
                        },
                        [](const auto&) { return false; },
                    },
                    op);
}

core::Result<void> check_opening_overlap(const planfold::SurveyModel& model, const planfold::Op& op) {
  const auto span = proposed_span(model, op);
  // No span means the operation is no opening edit, or its target does not exist. Neither is an
  // overlap, so this check passes and the replay judges the operation.
  if (!span) return {};
  const auto overlap =
      planfold::opening_overlap(*span->room, span->wall_idx, span->offset_mm, span->width_mm, span->excluded);
  if (!overlap) return {};
  // Wall indices start at 0 but people count from 1, so index 2 is shown as wall 3.
  return core::fail(fmt::format("That overlaps the opening already on wall {} by {} mm — move one of them.",
                                overlap->wall_idx + 1, overlap->overlap_mm));
}

// Keeps entry times rising even if the clock stands still or runs back. With a last entry at 1000,
// a clock at 900 gives 1001 and a clock at 5000 gives 5000.
std::int64_t next_at_ms(const planfold::Journal& journal, std::int64_t now_ms) {
  if (journal.entries.empty()) return now_ms;
  const auto last = planfold::entry_at_ms(journal.entries.back());
  // An entry without a readable time gives nothing to follow, and adding 1 to the largest value
  // would overflow; both fall back to the clock.
  if (!last || *last == std::numeric_limits<std::int64_t>::max()) return now_ms;
  return std::max(now_ms, *last + 1);
}

// `replay` must be the replay of `journal` as passed in. On failure the journal is back at its old
// length, but the replay has been consumed.
core::Result<planfold::ReplayResult> append_ops(planfold::Journal& journal, planfold::ReplayResult replay,
                                                std::int64_t at_ms, std::span<const planfold::Op> ops) {
  if (ops.empty()) return replay;
  // If the replay skipped entries it does not know, the model may lack their effects, so new
  // operations cannot be checked against it. An empty list has already passed above.
  if (replay.skipped_unknown > 0) return core::fail(std::string(kNewerVersion));
  const std::size_t length_before = journal.entries.size();
  const auto withdraw = [&] {
    while (journal.entries.size() > length_before) planfold::pop_entry(journal);
  };
  for (const planfold::Op& each : ops) {
    // Indices are resolved against the model as the earlier operations of this batch left it, not
    // as it was at the start.
    planfold::Op op = planfold::resolve_element_indices(replay.model, each);
    // If every operation is dropped here, the replay is returned unchanged and the call still
    // succeeds.
    if (op_changes_nothing(replay.model, op)) continue;
    // `overlap` is the result of the check and holds a value when there is no collision, so
    // `!overlap` means a collision was found.
    if (auto overlap = check_opening_overlap(replay.model, op); !overlap) {
      // Also removes entries pushed by earlier operations of the batch: if the third fails, the
      // first two go as well.
      withdraw();
      return std::unexpected(std::move(overlap).error());
    }
    planfold::push_entry(journal, at_ms, std::move(op));
    // Every later replay reads the entry back from the stored text: that
    // entry must read, decode and apply, not merely the operation in hand.
    auto stored = core::json::parse(core::json::to_text(journal.entries.back()));
    // Only a change in these values counts against the new entry, so a journal that already holds
    // refused entries can still be extended.
    const auto before = std::pair(replay.skipped_unknown, replay.refused);
    if (stored) planfold::replay_entry(replay, *stored);
    if (!stored || std::pair(replay.skipped_unknown, replay.refused) != before) {
      withdraw();
      return core::fail(std::string(kRefused));
    }
  }
  return replay;
}

core::Result<std::string> save_survey(Database& db, std::string_view tenant_id, std::string_view survey_id,
                                      const planfold::Journal& journal, std::int64_t room_count) {
  // Read once and returned, so the caller's view shows exactly the time stored in the row.
  std::string updated_at = db.now();
  TRY(update_survey_journal(db, tenant_id, survey_id, planfold::write_journal(journal),
                            static_cast<std::int64_t>(journal.entries.size()), room_count, updated_at));
  return updated_at;
}

}  // namespace solvaro::survey
