#include "planfold/clashes.hpp"

namespace planfold {

std::vector<OpeningClash> collect_opening_clashes(const Room& room,
                                                  const std::vector<OpeningOverlap>& findings) {
  std::vector<OpeningClash> clashes;
  clashes.reserve(findings.size());
  // Every finding names an opening of this room: it was made from its list.
  for (const OpeningOverlap& finding : findings) {
    clashes.push_back({finding.wall_idx, finding.opening_idx, room.openings.at(finding.opening_idx).id,
                       finding.overlap_mm});
  }
  return clashes;
}

}  // namespace planfold
