// What the gallery asks of the tenant's media files; every member optional.
// Read only from the `filter` argument of the listing; in the array form
// `unassigned_only` may be left out only when everything after it is too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json/record.hpp"

namespace solvaro {

struct MediaFilter {
  std::optional<std::string> file_type = std::nullopt;
  std::optional<std::string> job_id = std::nullopt;
  std::optional<bool> unassigned_only = std::nullopt;  // absent counts as false
  std::optional<bool> favorites_only = std::nullopt;   // absent counts as false
  std::optional<std::string> search = std::nullopt;
  std::optional<std::int32_t> limit = std::nullopt;
  std::optional<std::int32_t> offset = std::nullopt;
};

constexpr auto json_record(const MediaFilter*) {
  using core::json::field;
  using F = MediaFilter;
  return core::json::record<F>("MediaFilter", field("file_type", &F::file_type), field("job_id", &F::job_id),
                               field("unassigned_only", &F::unassigned_only).defaulted(),
                               field("favorites_only", &F::favorites_only), field("search", &F::search),
                               field("limit", &F::limit), field("offset", &F::offset));
}

}  // namespace solvaro
