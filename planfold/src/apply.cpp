/*
 * Dispatches each operation to the rule overload for its type, which finds its room or element,
 * checks the values and only then writes to the model. The lookups here return pointers into the
 * model's own vectors, so a pointer lasts only until the list holding it grows or shrinks. Indices
 * must be resolved against the model as it stood before the operation is applied: once a delete
 * has run, its element's id is no longer found and the journal would store the largest index.
 */
#include "planfold/apply.hpp"

#include <array>
#include <limits>
#include <type_traits>

#include "planfold/apply_rules.hpp"
#include "planfold/vocab.hpp"

namespace planfold {

namespace {

// Indexed by the numeric value of ElementKind, so the order here has to follow that enum.
constexpr std::array<std::string_view, 3> element_id_prefixes{"opening", "emitter", "feature"};

// new_element_id calls this only with an id that is set, so the 0 merely fills the index argument.
bool has_element_id(const Room& room, ElementKind kind, const std::optional<std::string>& id) {
  return element_index_by_id(room, kind, 0, id).found;
}

// The element of a room's list named by id or index, for changing it.
template <class T>
T* element_mut(std::vector<Room>& rooms, std::string_view room_id, ElementKind kind,
               std::vector<T> Room::*list, Index index, const std::optional<std::string>& id) {
  Room* room = find_room_mut(rooms, room_id);
  if (!room) return nullptr;
  const ElementIndex at = element_index_by_id(*room, kind, index, id);
  // The index was found in the list that kind names but is used on the list the member pointer
  // names, so callers must pass a matching pair.
  return at.found ? &((*room).*list)[at.index] : nullptr;
}

// Sets the index an id-carrying operation should journal: the element's
// current position, or the largest index (which no list reaches) when the
// room or element is gone. Without an id the index stays.
void refresh_index(const SurveyModel& model, std::string_view room_id, ElementKind kind, Index& index,
                   const std::optional<std::string>& id) {
  if (!id) return;
  const Room* room = find_room(model, room_id);
  const ElementIndex at = room ? element_index_by_id(*room, kind, index, id) : ElementIndex{};
  index = at.found ? at.index : std::numeric_limits<Index>::max();
}

}  // namespace

bool apply_op(SurveyModel& model, const Op& op) {
  // Overload resolution picks the rule at compile time, so a new operation type needs its own
  // apply_rule before this builds.
  return std::visit([&](const auto& o) { return rules::apply_rule(model, o); }, op);
}

Op resolve_element_indices(const SurveyModel& model, const Op& op) {
  Op resolved = op;
  std::visit(
      [&](auto& o) {
        // Here the index and id sit one level down, inside the target, and only an opening target
        // has them; other targets pass through unchanged.
        if constexpr (std::is_same_v<std::decay_t<decltype(o)>, op::SetUValue>) {
          if (auto* target = std::get_if<FabricTarget::Opening>(&o.target.element)) {
            refresh_index(model, o.room_id, ElementKind::opening, target->opening_idx, target->opening_id);
          }
        } else if constexpr (requires { o.opening_idx, o.opening_id; }) {
          // The test is whether both members exist, so an operation with an index but no id member
          // is copied as it is.
          refresh_index(model, o.room_id, ElementKind::opening, o.opening_idx, o.opening_id);
        } else if constexpr (requires { o.emitter_idx, o.emitter_id; }) {
          refresh_index(model, o.room_id, ElementKind::emitter, o.emitter_idx, o.emitter_id);
        } else if constexpr (requires { o.feature_idx, o.feature_id; }) {
          refresh_index(model, o.room_id, ElementKind::wall_feature, o.feature_idx, o.feature_id);
        }
      },
      resolved);
  return resolved;
}

Room* find_room_mut(std::vector<Room>& rooms, std::string_view room_id) {
  for (Room& room : rooms) {
    // The first match is enough because StartRoom refuses an id already in use.
    if (room.id == room_id) return &room;
  }
  return nullptr;
}

Opening* find_opening_mut(std::vector<Room>& rooms, std::string_view room_id, Index index,
                          const std::optional<std::string>& id) {
  return element_mut(rooms, room_id, ElementKind::opening, &Room::openings, index, id);
}

Emitter* find_emitter_mut(std::vector<Room>& rooms, std::string_view room_id, Index index,
                          const std::optional<std::string>& id) {
  return element_mut(rooms, room_id, ElementKind::emitter, &Room::emitters, index, id);
}

Fixture* find_fixture_mut(std::vector<Room>& rooms, std::string_view room_id, std::string_view fixture_id) {
  Room* room = find_room_mut(rooms, room_id);
  if (!room) return nullptr;
  for (Fixture& fixture : room->fixtures) {
    if (fixture.fixture_id == fixture_id) return &fixture;
  }
  return nullptr;
}

std::optional<std::string> new_element_id(Room& room, ElementKind kind,
                                          const std::optional<std::string>& id) {
  // Counts additions, not elements present, and the delete rules leave it alone: after adding
  // opening-1 and opening-2 and deleting the second, the next generated id is opening-3.
  std::uint64_t& counter = room.element_counters[static_cast<std::size_t>(kind)];
  if (id) {
    if (is_blank(*id) || has_element_id(room, kind, id)) return std::nullopt;
    ++counter;
    return *id;
  }
  const std::string prefix = std::string(element_id_prefixes[static_cast<std::size_t>(kind)]) + "-";
  // A room holds finitely many elements, so a free number is always found.
  for (std::uint64_t n = counter + 1;; ++n) {
    std::optional<std::string> candidate = prefix + std::to_string(n);
    if (!has_element_id(room, kind, candidate)) {
      // Moves by one even when numbers were skipped: with the counter at 2 and opening-3 taken,
      // the result is opening-4 and the counter becomes 3.
      ++counter;
      return candidate;
    }
  }
}

}  // namespace planfold
