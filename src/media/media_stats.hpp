// The gallery's counts for one tenant.
#pragma once

#include <cstdint>

namespace solvaro {

struct MediaStats {
  std::int64_t total_files = 0;
  std::int64_t total_photos = 0;
  std::int64_t total_documents = 0;
  std::int64_t total_compliance = 0;
  std::int64_t total_size_bytes = 0;
  std::int64_t favorites_count = 0;
  std::int64_t unassigned_photos = 0;

  friend bool operator==(const MediaStats&, const MediaStats&) = default;
};

}  // namespace solvaro
