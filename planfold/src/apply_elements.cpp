// Rules for what sits on a room's walls and floor: openings, emitters, wall
// features and fixtures.
#include <algorithm>

#include "planfold/apply.hpp"
#include "planfold/apply_rules.hpp"
#include "planfold/fixtures.hpp"
#include "planfold/vocab.hpp"

namespace planfold::rules {

namespace {

constexpr std::int64_t max_opening_height_mm = 6'000;
constexpr std::int64_t max_cill_mm = 300;  // projection and overhang alike
constexpr std::int64_t max_frame_setback_mm = 600;
constexpr std::int64_t min_emitter_side_mm = 100;
constexpr std::int64_t max_emitter_side_mm = 6'000;
constexpr std::int64_t max_feature_depth_mm = 1'500;  // proud or recessed

// A known style of the other kind is dropped when adding (a passage has no
// styles of its own, so it keeps only unknown words).
std::optional<std::string> style_for(OpeningKind kind, const std::optional<std::string>& style) {
  // No style stays no style. A word that no kind owns gets past the next test too and is stored as
  // given.
  if (!style) return std::nullopt;
  const std::optional<OpeningKind> owner = opening_kind_for_style(*style);
  if (owner && *owner != kind) return std::nullopt;
  return style;
}

// Fixture ids are supplied by the operation and not generated, so the add rules rely on this test
// to keep them unique within a room.
bool has_fixture(const Room& room, std::string_view fixture_id) {
  return find_fixture(room, fixture_id) != nullptr;
}

// The position of an element named by id or index, or none.
std::optional<Index> position(const Room& room, ElementKind kind, Index index,
                              const std::optional<std::string>& id) {
  const ElementIndex at = element_index_by_id(room, kind, index, id);
  return at.found ? std::optional<Index>(at.index) : std::nullopt;
}

// Later elements move down one place: erasing 1 from A, B, C leaves C at 1. An index held from
// before then names another element, while an id still names the same one. The caller must already
// know that the position exists.
template <class T>
void erase_at(std::vector<T>& list, Index at) {
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

// ---- Openings ---------------------------------------------------------------

bool apply_rule(SurveyModel& model, const op::AddOpening& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  if (!room || op.wall_idx >= room->walls.size() || op.width_mm <= 0) return false;
  // Comes after the other checks because success moves the room's counter, and a refusal after
  // that would leave the model changed.
  std::optional<std::string> id = new_element_id(*room, ElementKind::opening, op.opening_id);
  if (!id) return false;
  Opening& opening = room->openings.emplace_back();
  opening.id = std::move(*id);
  opening.wall_idx = op.wall_idx;
  opening.kind = op.kind;
  opening.offset_mm = op.offset_mm;
  opening.width_mm = op.width_mm;
  opening.sill_mm = op.sill_mm;
  opening.head_mm = op.head_mm;
  // A style owned by another kind is dropped here and the opening is still added, whereas
  // SetOpeningStyle refuses the whole operation.
  opening.style = style_for(op.kind, op.style);
  return true;
}

// The offset is stored whatever its value, negative included, unlike an emitter's, which must not
// be below zero.
bool apply_rule(SurveyModel& model, const op::SetOpeningOffset& op) {
  Opening* opening = find_opening_mut(model.rooms, op.room_id, op.opening_idx, op.opening_id);
  if (!opening) return false;
  opening->offset_mm = op.offset_mm;  // spans are clamped to the wall where used
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetOpeningWidth& op) {
  Opening* opening = find_opening_mut(model.rooms, op.room_id, op.opening_idx, op.opening_id);
  if (!opening || op.width_mm <= 0) return false;
  opening->width_mm = op.width_mm;
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetOpeningHeights& op) {
  Opening* opening = find_opening_mut(model.rooms, op.room_id, op.opening_idx, op.opening_id);
  // The head needs no lower limit of its own, since it must exceed a sill that is at least 0. A
  // sill of 900 with a head of 2100 passes; 2100 with 2100 is refused because the opening would
  // have no height. The type is named for in_range because the literal 0 is an int while the other
  // values are 64-bit.
  if (!opening || !in_range<std::int64_t>(op.sill_mm, 0, max_opening_height_mm) ||
      op.head_mm > max_opening_height_mm || op.head_mm <= op.sill_mm) {
    return false;
  }
  opening->sill_mm = op.sill_mm;
  opening->head_mm = op.head_mm;
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetOpeningStyle& op) {
  Opening* opening = find_opening_mut(model.rooms, op.room_id, op.opening_idx, op.opening_id);
  if (!opening) return false;
  // An absent style skips the check and clears the stored one. A word that belongs to no kind is
  // accepted, and only a style known to belong to another kind is refused.
  if (op.style) {
    const std::optional<OpeningKind> owner = opening_kind_for_style(*op.style);
    if (owner && *owner != opening->kind) return false;
  }
  opening->style = op.style;
  return true;
}

bool apply_rule(SurveyModel& model, const op::DeleteOpening& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  if (!room) return false;
  // Resolves id or index to a single position before anything is erased, so an unknown element
  // refuses with the list intact.
  const auto at = position(*room, ElementKind::opening, op.opening_idx, op.opening_id);
  if (!at) return false;
  erase_at(room->openings, *at);
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetCill& op) {
  Opening* opening = find_opening_mut(model.rooms, op.room_id, op.opening_idx, op.opening_id);
  if (!opening) return false;
  // An absent cill is valid and removes the stored one. When a cill is given, both measurements
  // must pass, since they are stored together.
  if (op.cill && !(in_range<std::int64_t>(op.cill->projection_mm, 0, max_cill_mm) &&
                   in_range<std::int64_t>(op.cill->overhang_mm, 0, max_cill_mm))) {
    return false;
  }
  opening->cill = op.cill;
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetFrameSetback& op) {
  Opening* opening = find_opening_mut(model.rooms, op.room_id, op.opening_idx, op.opening_id);
  // An absent setback passes the check and clears the stored value.
  if (!opening || !absent_or_in_range<std::int64_t>(op.setback_mm, 0, max_frame_setback_mm)) return false;
  opening->frame_setback_mm = op.setback_mm;
  return true;
}

// ---- Emitters ---------------------------------------------------------------

bool apply_rule(SurveyModel& model, const op::AddEmitter& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  if (!room || op.wall_idx >= room->walls.size() || op.width_mm <= 0) return false;
  // As for openings, taking the id is the last step that can refuse, because it moves the emitter
  // counter.
  std::optional<std::string> id = new_element_id(*room, ElementKind::emitter, op.emitter_id);
  if (!id) return false;
  room->emitters.push_back(Emitter{.id = std::move(*id),
                                   .wall_idx = op.wall_idx,
                                   .offset_mm = op.offset_mm,
                                   .kind = op.kind,
                                   .width_mm = op.width_mm,
                                   .height_mm = op.height_mm,
                                   .mount_mm = op.mount_mm});
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetEmitterOffset& op) {
  Emitter* emitter = find_emitter_mut(model.rooms, op.room_id, op.emitter_idx, op.emitter_id);
  // Without the sign check a negative offset would be stored as it is, since nothing later in this
  // rule adjusts it.
  if (!emitter || op.offset_mm < 0) return false;
  emitter->offset_mm = op.offset_mm;
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetEmitterSize& op) {
  Emitter* emitter = find_emitter_mut(model.rooms, op.room_id, op.emitter_idx, op.emitter_id);
  // Both sides are checked before either is written, so a good width with a bad height leaves the
  // old size whole.
  if (!emitter || !in_range(op.width_mm, min_emitter_side_mm, max_emitter_side_mm) ||
      !in_range(op.height_mm, min_emitter_side_mm, max_emitter_side_mm)) {
    return false;
  }
  emitter->width_mm = op.width_mm;
  emitter->height_mm = op.height_mm;
  return true;
}

// The emitter counter is not lowered, so the count of additions survives the deletion.
bool apply_rule(SurveyModel& model, const op::DeleteEmitter& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  if (!room) return false;
  const auto at = position(*room, ElementKind::emitter, op.emitter_idx, op.emitter_id);
  if (!at) return false;
  erase_at(room->emitters, *at);
  return true;
}

// ---- Wall features ----------------------------------------------------------

bool apply_rule(SurveyModel& model, const op::AddWallFeature& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  // Depth is signed, so the range runs both ways from the wall face: 300 and -300 both pass, while
  // 1501 is too deep either way. Zero is refused separately because it lies inside the range yet
  // describes neither a projection nor a recess.
  if (!room || op.wall_idx >= room->walls.size() || op.width_mm <= 0 ||
      !in_range(op.depth_mm, -max_feature_depth_mm, max_feature_depth_mm) || op.depth_mm == 0) {
    return false;
  }
  // Generated ids use the prefix "feature" and a counter of their own, so adding openings or
  // emitters does not affect the numbering here.
  std::optional<std::string> id = new_element_id(*room, ElementKind::wall_feature, op.feature_id);
  if (!id) return false;
  room->features.push_back(WallFeature{.id = std::move(*id),
                                       .wall_idx = op.wall_idx,
                                       .kind = op.kind,
                                       .offset_mm = op.offset_mm,
                                       .width_mm = op.width_mm,
                                       .depth_mm = op.depth_mm});
  return true;
}

bool apply_rule(SurveyModel& model, const op::DeleteWallFeature& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  if (!room) return false;
  // The kind given here must match the list erased from below, as the position is only meaningful
  // in that list.
  const auto at = position(*room, ElementKind::wall_feature, op.feature_idx, op.feature_id);
  if (!at) return false;
  erase_at(room->features, *at);
  return true;
}

// ---- Fixtures ---------------------------------------------------------------

bool apply_rule(SurveyModel& model, const op::AddFixture& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  // Validity is judged on the fixture as received, and the normalised form is what gets stored.
  if (!room || !fixture_is_valid(op.fixture) || has_fixture(*room, op.fixture.fixture_id)) return false;
  room->fixtures.push_back(normalised_fixture(op.fixture));
  return true;
}

bool apply_rule(SurveyModel& model, const op::AddFixtureRun& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  // An empty run is refused, so a successful run has added at least one fixture.
  if (!room || op.fixtures.empty()) return false;
  // Nothing is added until the whole run has passed. Each fixture is compared with the room and
  // with those before it in the run, because the room does not yet hold them: for ids a, b, a the
  // third finds the first, and all three are refused.
  for (auto it = op.fixtures.begin(); it != op.fixtures.end(); ++it) {
    const auto same_id = [&](const Fixture& other) { return other.fixture_id == it->fixture_id; };
    if (!fixture_is_valid(*it) || has_fixture(*room, it->fixture_id) ||
        std::any_of(op.fixtures.begin(), it, same_id)) {
      return false;
    }
  }
  // Reached only when no fixture was refused, so this loop has no failure to undo.
  for (const Fixture& fixture : op.fixtures) room->fixtures.push_back(normalised_fixture(fixture));
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetFixtureBox& op) {
  Fixture* fixture = find_fixture_mut(model.rooms, op.room_id, op.fixture_id);
  if (!fixture) return false;
  // The new box is tried on a copy, so validity is judged on the fixture as it would become, with
  // its other fields included, and a refusal leaves the stored one untouched.
  Fixture moved = *fixture;
  moved.x_mm = op.x_mm;
  moved.y_mm = op.y_mm;
  moved.width_mm = op.width_mm;
  moved.depth_mm = op.depth_mm;
  moved.rotation_deg = op.rotation_deg;
  if (!fixture_is_valid(moved)) return false;
  *fixture = normalised_fixture(moved);
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetFixtureHeight& op) {
  Fixture* fixture = find_fixture_mut(model.rooms, op.room_id, op.fixture_id);
  // An absent height is accepted and clears the stored one; the limits apply only to a height that
  // is given.
  if (!fixture || !absent_or_in_range(op.height_mm, fixture_min_height_mm, fixture_max_height_mm))
    return false;
  fixture->height_mm = op.height_mm;
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetFixtureElevation& op) {
  Fixture* fixture = find_fixture_mut(model.rooms, op.room_id, op.fixture_id);
  // Zero is the lower limit, so a negative elevation is refused, while an absent one clears the
  // field.
  if (!fixture || !absent_or_in_range<std::int64_t>(op.elevation_mm, 0, fixture_max_elevation_mm))
    return false;
  fixture->elevation_mm = op.elevation_mm;
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetFixtureKind& op) {
  Fixture* fixture = find_fixture_mut(model.rooms, op.room_id, op.fixture_id);
  // The blank test comes before trimming, so a kind with nothing left after trimming is refused
  // and does not replace the old one.
  if (!fixture || is_blank(op.kind)) return false;
  fixture->kind = trimmed_text(op.kind);
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetFixtureName& op) {
  Fixture* fixture = find_fixture_mut(model.rooms, op.room_id, op.fixture_id);
  // Absent and blank differ: an absent name removes the stored one, while a blank name is refused.
  if (!fixture || (op.name && is_blank(*op.name))) return false;
  // The explicit optional gives both branches a common type; a plain string and nullopt would not
  // compile together.
  fixture->name = op.name ? std::optional(trimmed_text(*op.name)) : std::nullopt;
  return true;
}

bool apply_rule(SurveyModel& model, const op::DeleteFixture& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  // The existence check decides the result, since erase_if does nothing when no id matches and the
  // rule would then report success.
  if (!room || !has_fixture(*room, op.fixture_id)) return false;
  std::erase_if(room->fixtures, [&](const Fixture& fixture) { return fixture.fixture_id == op.fixture_id; });
  return true;
}

}  // namespace planfold::rules
