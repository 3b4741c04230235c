// What a pull from the cloud changed locally.
#pragma once

#include <cstdint>

#include "core/json/record.hpp"

namespace solvaro {

// Counts what one pull wrote, starting from zero so that the pull only has to increment, and goes
// to the page as JSON.
struct PullResult {
  std::uint64_t jobs_updated = 0;
  std::uint64_t photos_updated = 0;
  std::uint64_t tasks_received = 0;
  std::uint64_t workflows_updated = 0;
  friend bool operator==(const PullResult&, const PullResult&) = default;
};

constexpr auto json_record(const PullResult*) {
  using core::json::field;
  using T = PullResult;
  // The quoted names are the JSON keys; a new counter must be added here too.
  return core::json::record<T>(
      "PullResult", field("jobs_updated", &T::jobs_updated), field("photos_updated", &T::photos_updated),
      field("tasks_received", &T::tasks_received), field("workflows_updated", &T::workflows_updated));
}

}  // namespace solvaro
