// The gallery's counts for one tenant.
#pragma once

#include <cstdint>

#include "core/json/record.hpp"

namespace solvaro {

// Holds one tenant's gallery counts, all starting at zero, and describes them for JSON.
// json_record pairs each key with its member by hand, so a count added to the struct needs a field
// there too.
struct MediaStats {
  std::int64_t total_files = 0;
  std::int64_t total_photos = 0;
  std::int64_t total_documents = 0;
  std::int64_t total_compliance = 0;
  std::int64_t total_size_bytes = 0;
  std::int64_t favorites_count = 0;
  std::int64_t unassigned_photos = 0;

  // Compares every member, so an added count takes part without a change here.
  friend bool operator==(const MediaStats&, const MediaStats&) = default;
};

// The unnamed pointer is never read; its type alone selects this overload.
constexpr auto json_record(const MediaStats*) {
  using core::json::field;
  using T = MediaStats;
  return core::json::record<T>("MediaStats", field("total_files", &T::total_files),
                               field("total_photos", &T::total_photos),
                               field("total_documents", &T::total_documents),
                               field("total_compliance", &T::total_compliance),
                               field("total_size_bytes", &T::total_size_bytes),
                               field("favorites_count", &T::favorites_count),
                               field("unassigned_photos", &T::unassigned_photos));
}

}  // namespace solvaro
