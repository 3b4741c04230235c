// Editing aids: gestures of the plan editor (mirror a room, slide a wall,
// join the last wall to the start, set a wall's length keeping the room
// closed, lay a room against another's door) turned into the operations that
// perform them, or into a preview drawn while the gesture is under way.
//
// Every aid is pure: it reads the model and never changes it. A refusal
// produces no operations; every operation produced is one the model accepts
// when applied in order (lengths are checked against the wall limits first).
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "planfold/geometry.hpp"
#include "planfold/model.hpp"
#include "planfold/ops.hpp"

namespace planfold {

// Why a wall aid refuses.
enum class EditRefusal : std::uint8_t {
  RingOpen,           // the room's ring is not closed
  NoSuchWall,         // no such wall, too few walls, or a wall with no length
  NoCompensation,     // no wall could take up a length change
  LengthOutOfRange,   // a wall would leave 50..100000 mm, or a closing turn exceeds 179°
  ParallelNeighbour,  // a neighbouring wall runs parallel to the slid wall
  BadShape,           // under three corners, at most 0.5 m², or crossing itself
  CannotClose,        // the walls cannot be closed into a ring
  NothingToDo,        // nothing changes, or the room is already closed
  GapShrinks,         // the new length alone brings the ring nearer to closing
};

// The sentences the editor shows for a refused gesture.
inline constexpr std::string_view no_turns_to_mirror_sentence = "This room has no turns to mirror yet";
inline constexpr std::string_view wall_cannot_move_sentence = "That wall can't move there";
std::string_view join_to_start_refusal_sentence(EditRefusal refusal);

// ---- Mirroring ---------------------------------------------------------------

// Reflects the room across its first wall's line: each later turn negated,
// the ring closed again by its own method, fixtures reflected. None below
// two walls or when no later wall turns.
std::optional<std::vector<Op>> mirror_room(const Room& room);

// ---- Sliding a wall -----------------------------------------------------------

struct SlidePreview {
  std::vector<std::int64_t> lengths_mm;  // every wall's length after the slide, in wall order
  Ring ring;                             // the ring after the slide, plan metres
  Point shift;                           // how far the room's origin moves (room frame, metres)
};

// How far a drag between two plan points moves wall `wall_idx` along its
// outward normal (positive: out of the room). None for a missing or
// degenerate wall.
std::optional<double> slide_distance(const Room& room, std::size_t wall_idx, Point from, Point to);

// The walls' lengths and ring after moving the wall `distance_m` outwards,
// its two neighbours stretching to meet it.
std::expected<SlidePreview, EditRefusal> slide_wall_preview(const Room& room, std::size_t wall_idx,
                                                            double distance_m);

// The slide as operations: changed lengths, the closure, and a new placement
// when the room's origin moved, so the walls that stayed keep their place.
std::expected<std::vector<Op>, EditRefusal> slide_wall(const Room& room, std::size_t wall_idx,
                                                       double distance_m);

// The ring (room frame, metres) the walls' turns close into with these
// lengths, one per wall, by the method; refused when it cannot close or is
// no room (too few corners, too small, crossing itself).
std::expected<Ring, EditRefusal> ring_for_lengths(const std::vector<Wall>& walls,
                                                  const std::vector<std::int64_t>& lengths_mm,
                                                  CloseMethod method);

// ---- Joining and the next wall --------------------------------------------------

// One wall from the last wall's end back to the start, then the closure; or
// the closure alone when the gap is small enough to snap.
std::expected<std::vector<Op>, EditRefusal> join_to_start(const Room& room);

// Where a wall with this turn and length (metres) would run, on the plan.
// None for a closed room, a length that is not positive and finite, or a
// turn that is not finite.
std::optional<std::pair<Point, Point>> next_wall_preview(const Room& room, double turn_deg, double length_m);

// ---- Setting a wall's length ------------------------------------------------------

// The requested length for the chosen wall (carrying source and reading),
// with a compensating wall and the closure when the room can stay closed.
// Empty when the wall already has that length. An out-of-range length or
// wall is left for the model to refuse.
std::vector<Op> set_wall_length_ops(const Room& room, std::size_t wall_idx, std::int64_t length_mm,
                                    std::optional<MeasureSource> source, std::optional<std::string> reading);

// The length change plus one more wall, the first after it in ring order not
// within 15° of square to it, changed so that the ring still closes.
std::expected<std::vector<Op>, EditRefusal> keep_closed_length_change(const Room& room, std::size_t wall_idx,
                                                                      std::int64_t length_mm);

// ---- Joining rooms at a door ----------------------------------------------------------

struct JoinPlacement {
  double rotation_deg = 0;
  double tx_m = 0;
  double ty_m = 0;
  std::int64_t gap_mm = 0;               // the host's wall thickness, left between the rooms
  std::int64_t width_difference_mm = 0;  // how much the two doors' widths differ
};

// The gap left between a room and its host's wall: that wall's own
// thickness, else the host room's, else 180 mm (also for a wall index the
// host does not have).
std::int64_t host_wall_thickness_mm(const Room& host, Index wall_idx);

enum class DoorJoinRefusal : std::uint8_t { RoomMissing, SameRoom, NoDoor, Window, NoWallLength };

std::string_view door_join_refusal_sentence(DoorJoinRefusal refusal);

// Where to place the room so that its door meets the host room's door, the
// host's wall thickness apart. Answers only; nothing is appended.
std::expected<JoinPlacement, DoorJoinRefusal> door_join(const SurveyModel& model, std::string_view room_id,
                                                        std::string_view opening_id, std::string_view host_id,
                                                        std::string_view host_opening_id);

}  // namespace planfold
