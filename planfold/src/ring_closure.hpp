// Closing a room's ring of walls: by snapping (or a closing run, the same
// rule) when the walk comes home within a hand's breadth, or by the Bowditch
// adjustment when the gap is a small share of the walk.
#pragma once

#include <optional>
#include <vector>

#include "planfold/model.hpp"

namespace planfold {

// The closed ring of these walls by the method, stored counter-clockwise, or
// none when the walls do not close that way (fewer than three walls, a gap
// too large for the method, or a ring of no real area).
std::optional<RingClosure> close_walls(const std::vector<Wall>& walls, CloseMethod method);

}  // namespace planfold
