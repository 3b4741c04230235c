// Closing a room's ring of walls: by snapping (or a closing run, the same
// rule) when the walk comes home within a hand's breadth, or by the Bowditch
// adjustment when the gap is a small share of the walk.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "planfold/geometry.hpp"
#include "planfold/model.hpp"

namespace planfold {

// Why walls do not close: the walk does not come home closely enough for the
// method, or it does but encloses no real room (too few corners, too little area).
enum class ClosingFailure : std::uint8_t { cannot_close, bad_shape };

// The ring (room frame, one point per leg) that the legs close into by the
// method, before it is stored counter-clockwise.
std::expected<Ring, ClosingFailure> close_legs(const std::vector<Leg>& legs, CloseMethod method);

// The closed ring of the room's walls by the method, stored
// counter-clockwise, or none when they do not close that way (fewer than
// three walls, a gap too large for the method, or a ring of no real area).
std::optional<RingClosure> close_room_ring(const Room& room, CloseMethod method);

}  // namespace planfold
