// Finding the room a survey command names.
#pragma once

#include <string_view>

#include <fmt/format.h>

#include "core/base/result.hpp"
#include "planfold/model.hpp"

namespace solvaro::survey {

// The first room with exactly this id, or "Room {id} not found".
inline core::Result<const planfold::Room*> require_room(const planfold::SurveyModel& model,
                                                        std::string_view room_id) {
  if (const planfold::Room* room = planfold::find_room(model, room_id)) return room;
  return core::fail(fmt::format("Room {} not found", room_id));
}

}  // namespace solvaro::survey
