// Turning metres back into the model's whole millimetres.
#pragma once

#include <cstdint>

namespace planfold {

// Rounds half away from zero into a signed 64-bit integer, saturating at
// both ends; NaN gives 0. A plain cast of an out-of-range double is undefined.
std::int64_t saturating_round(double value);

// Whole-millimetre rounding of a length or position in metres.
inline std::int64_t whole_mm(double metres) {
  return saturating_round(metres * 1000.0);
}

}  // namespace planfold
