#include "planfold/apply.hpp"

#include <array>
#include <limits>
#include <type_traits>

#include "planfold/apply_rules.hpp"
#include "planfold/vocab.hpp"

namespace planfold {

namespace {

constexpr std::array<std::string_view, 3> element_id_prefixes{"opening", "emitter", "feature"};

bool has_element_id(const Room& room, ElementKind kind, std::string_view id) {
  const auto holds = [&](const auto& list) {
    for (const auto& element : list) {
      if (element.id == id) return true;
    }
    return false;
  };
  switch (kind) {
    case ElementKind::opening:
      return holds(room.openings);
    case ElementKind::emitter:
      return holds(room.emitters);
    case ElementKind::wall_feature:
      return holds(room.features);
  }
  return false;
}

// The index an id-carrying operation should journal: the element's current
// position, or the largest index (which no list reaches) when it is gone.
Index resolved_index(const SurveyModel& model, std::string_view room_id, ElementKind kind, Index index,
                     const std::string& id) {
  const Room* room = find_room(model, room_id);
  if (!room) return std::numeric_limits<Index>::max();
  const ElementIndex at = element_index_by_id(*room, kind, index, id);
  return at.found ? at.index : std::numeric_limits<Index>::max();
}

}  // namespace

bool apply_op(SurveyModel& model, const Op& op) {
  return std::visit([&](const auto& o) { return rules::apply_rule(model, o); }, op);
}

Op resolve_element_indices(const SurveyModel& model, const Op& op) {
  Op resolved = op;
  std::visit(
      [&](auto& o) {
        using T = std::decay_t<decltype(o)>;
        if constexpr (std::is_same_v<T, op::SetUValue>) {
          auto* target = std::get_if<FabricTarget::Opening>(&o.target.element);
          if (target && target->opening_id) {
            target->opening_idx = resolved_index(model, o.room_id, ElementKind::opening, target->opening_idx,
                                                 *target->opening_id);
          }
        } else if constexpr (requires {
                               o.opening_id;
                               o.opening_idx;
                             }) {
          if (o.opening_id)
            o.opening_idx =
                resolved_index(model, o.room_id, ElementKind::opening, o.opening_idx, *o.opening_id);
        } else if constexpr (requires {
                               o.emitter_id;
                               o.emitter_idx;
                             }) {
          if (o.emitter_id)
            o.emitter_idx =
                resolved_index(model, o.room_id, ElementKind::emitter, o.emitter_idx, *o.emitter_id);
        } else if constexpr (requires {
                               o.feature_id;
                               o.feature_idx;
                             }) {
          if (o.feature_id)
            o.feature_idx =
                resolved_index(model, o.room_id, ElementKind::wall_feature, o.feature_idx, *o.feature_id);
        }
      },
      resolved);
  return resolved;
}

Room* find_room_mut(std::vector<Room>& rooms, std::string_view room_id) {
  for (Room& room : rooms) {
    if (room.id == room_id) return &room;
  }
  return nullptr;
}

Opening* find_opening_mut(std::vector<Room>& rooms, std::string_view room_id, Index index,
                          const std::optional<std::string>& id) {
  Room* room = find_room_mut(rooms, room_id);
  if (!room) return nullptr;
  const ElementIndex at = element_index_by_id(*room, ElementKind::opening, index, id);
  return at.found ? &room->openings[at.index] : nullptr;
}

Emitter* find_emitter_mut(std::vector<Room>& rooms, std::string_view room_id, Index index,
                          const std::optional<std::string>& id) {
  Room* room = find_room_mut(rooms, room_id);
  if (!room) return nullptr;
  const ElementIndex at = element_index_by_id(*room, ElementKind::emitter, index, id);
  return at.found ? &room->emitters[at.index] : nullptr;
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
  std::uint64_t& counter = room.element_counters[static_cast<std::size_t>(kind)];
  if (id) {
    if (is_blank(*id) || has_element_id(room, kind, *id)) return std::nullopt;
    ++counter;
    return *id;
  }
  const std::string prefix = std::string(element_id_prefixes[static_cast<std::size_t>(kind)]) + "-";
  // A room holds finitely many elements, so a free number is always found.
  for (std::uint64_t n = counter + 1;; ++n) {
    std::string candidate = prefix + std::to_string(n);
    if (!has_element_id(room, kind, candidate)) {
      ++counter;
      return candidate;
    }
  }
}

}  // namespace planfold
