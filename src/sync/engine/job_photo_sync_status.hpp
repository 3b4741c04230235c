// How many of a job's photos (optionally of one phase) are uploaded, failed
// or still to go, with the failure texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/json/record.hpp"

namespace solvaro {

struct JobPhotoSyncStatus {
  std::int32_t total = 0;  // uploaded + failed + pending
  std::int32_t uploaded = 0;
  std::int32_t failed = 0;
  std::int32_t pending = 0;
  std::vector<std::string> errors;  // one per failed photo, in the photos' order
  friend bool operator==(const JobPhotoSyncStatus&, const JobPhotoSyncStatus&) = default;
};

constexpr auto json_record(const JobPhotoSyncStatus*) {
  using core::json::field;
  using T = JobPhotoSyncStatus;
  return core::json::record<T>("JobPhotoSyncStatus", field("total", &T::total), field("uploaded", &T::uploaded),
                               field("failed", &T::failed), field("pending", &T::pending),
                               field("errors", &T::errors));
}

}  // namespace solvaro
