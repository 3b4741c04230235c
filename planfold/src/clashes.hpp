// Openings drawn over an earlier opening on the same wall, as the editor
// lists them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "planfold/model.hpp"

namespace planfold {

struct OpeningClash {
  Index wall_idx = 0;
  Index opening_idx = 0;  // the later of the two openings
  std::string opening_id;
  std::int64_t overlap_mm = 0;
  friend bool operator==(const OpeningClash&, const OpeningClash&) = default;
};

// One clash per finding of overlapping_openings(room), in the same order.
std::vector<OpeningClash> collect_opening_clashes(const Room& room,
                                                  const std::vector<OpeningOverlap>& findings);

}  // namespace planfold
