// Positions along a ring's edges: the span an opening or emitter covers, and
// which edge lies nearest a point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "planfold/geometry.hpp"

namespace planfold {

struct Span {
  Point start;
  Point end;
};

// The span of `width_mm` on edge `edge_idx`, from `offset_mm` along it or
// centred when there is no offset, cut at the edge's ends. Absent when the
// edge does not exist or has no length.
std::optional<Span> opening_span_points(const Ring& ring, std::size_t edge_idx,
                                        std::optional<std::int64_t> offset_mm, std::int64_t width_mm);
// The same span moved `inset_m` square to the edge, into the ring when positive.
std::optional<Span> offset_span_points(const Ring& ring, std::size_t edge_idx,
                                       std::optional<std::int64_t> offset_mm, std::int64_t width_mm,
                                       double inset_m);
// Offset of a span of `width_mm` (cut to the wall) centred on `centre_mm`,
// pushed back onto a wall of `wall_length_mm`.
std::int64_t clamp_span_offset(std::int64_t wall_length_mm, std::int64_t centre_mm, std::int64_t width_mm);

// Distance from `p` to segment AB; a segment with no length counts as A.
double point_segment_distance(Point p, Point a, Point b);

// The edge among [from, to) nearest `p`, strictly nearer than the best so far
// (`index0`, `distance0`); equal distances keep the earlier edge.
std::size_t nearest_edge(const Ring& ring, Point p, std::size_t from, std::size_t to, std::size_t index0,
                         double distance0);

}  // namespace planfold
