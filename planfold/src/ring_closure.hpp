// Closing a room's ring of walls: by snapping (or a closing run, the same
// rule) when the walk comes home within a hand's breadth, or by the Bowditch
// adjustment when the gap is a small share of the walk.
#pragma once

#include <optional>

#include "planfold/model.hpp"

namespace planfold {

// The closed ring of the room's walls by the method, stored
// counter-clockwise, or none when they do not close that way (fewer than
// three walls, a gap too large for the method, or a ring of no real area).
std::optional<RingClosure> close_room_ring(const Room& room, CloseMethod method);

}  // namespace planfold
