// Small vector helpers over plan points, spelled out so that every formula
// evaluates in the order its rule states (floats must reproduce to the bit).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "planfold/model.hpp"

namespace planfold::plane {

// Degrees to radians and back: the constants themselves, not π/180 computed.
inline constexpr double kDegToRad = 0.017453292519943295;
inline constexpr double kRadToDeg = 57.29577951308232;

inline Point sub(Point a, Point b) {
  return {a.x - b.x, a.y - b.y};
}
inline double dot(Point a, Point b) {
  return a.x * b.x + a.y * b.y;
}
inline double cross(Point a, Point b) {
  return a.x * b.y - a.y * b.x;
}
inline double length_sq(Point v) {
  return v.x * v.x + v.y * v.y;
}
inline double length(Point v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}
inline double distance(Point a, Point b) {
  return length(sub(a, b));
}

// IEEE 754 totalOrder as a signed key: negative patterns get their 63 low
// bits flipped, so NaNs and signed zeros have a fixed place.
inline std::int64_t total_order_key(double v) {
  auto bits = std::bit_cast<std::int64_t>(v);
  return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
}

}  // namespace planfold::plane
