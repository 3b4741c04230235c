// What the gallery asks of the tenant's media files; every member optional.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace solvaro {

struct MediaFilter {
  std::optional<std::string> file_type = std::nullopt;
  std::optional<std::string> job_id = std::nullopt;
  std::optional<std::string> search = std::nullopt;
  std::optional<bool> unassigned_only = std::nullopt;  // absent counts as false
  std::optional<bool> favorites_only = std::nullopt;   // absent counts as false
  std::optional<std::int32_t> limit = std::nullopt;
  std::optional<std::int32_t> offset = std::nullopt;
};

}  // namespace solvaro
