// What the gallery asks of the tenant's media files; every member optional.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace solvaro {

struct MediaFilter {
  std::optional<std::string> file_type;
  std::optional<std::string> job_id;
  std::optional<std::string> search;
  std::optional<bool> unassigned_only;  // absent counts as false
  std::optional<bool> favorites_only;   // absent counts as false
  std::optional<std::int32_t> limit;
  std::optional<std::int32_t> offset;
};

}  // namespace solvaro
