// What the wall aids share: each wall's direction in the room frame, the
// walls' lengths, closing legs as the model would, and the length limits.
#pragma once

#include <cstdint>
#include <expected>
#include <vector>

#include "planfold/edit.hpp"
#include "planfold/geometry.hpp"
#include "planfold/in_range.hpp"
#include "planfold/model.hpp"

namespace planfold::edit {

// Unit direction of each wall: the heading is the sum of the turns up to and
// including the wall's own, summed in wall order as the walk does.
std::vector<Point> wall_directions(const std::vector<Wall>& walls);

std::vector<std::int64_t> wall_lengths(const std::vector<Wall>& walls);

// The ring the legs close into by the method, as the model would close it,
// refused also when it crosses itself.
std::expected<Ring, EditRefusal> closing_ring(const std::vector<Leg>& legs, CloseMethod method);

constexpr bool wall_length_fits(std::int64_t length_mm) {
  return in_range(length_mm, min_wall_length_mm, max_wall_length_mm);
}

}  // namespace planfold::edit
