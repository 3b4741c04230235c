#include "planfold/rounding.hpp"

#include <cmath>
#include <limits>

namespace planfold {

std::int64_t saturating_round(double value) {
  // 2^63 is exact as a double; every double below it converts without loss.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (std::isnan(value)) return 0;
  if (value >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
  if (value < -kTwoTo63) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::round(value));
}

}  // namespace planfold
