// Browsing: the buckets of a project (with fresh credentials, no connection
// needed) and one level of the connected bucket, page by page.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/base/result.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/gcs/gcs_explorer.hpp"
#include "solvaro/gcs/gcs_records.hpp"

namespace solvaro::gcs {

// The account the bucket listing reports: credentials are always the
// machine's application-default ones.
inline constexpr std::string_view kAccount = "application-default";

struct ListBucketsArgs {
  std::optional<std::string> project_id;
};
constexpr auto json_record(const ListBucketsArgs*) {
  return core::json::record<ListBucketsArgs>("ListBucketsArgs", SOLVARO_ARG(ListBucketsArgs, project_id));
}

struct ListObjectsArgs {
  std::optional<std::string> prefix;
  std::optional<std::string> page_token;
  std::optional<std::int32_t> max_results;
};
constexpr auto json_record(const ListObjectsArgs*) {
  return core::json::record<ListObjectsArgs>("ListObjectsArgs", SOLVARO_ARG(ListObjectsArgs, prefix),
                                             SOLVARO_ARG(ListObjectsArgs, page_token),
                                             SOLVARO_ARG(ListObjectsArgs, max_results));
}

// The project is `projectId`, else $GOOGLE_CLOUD_PROJECT; with neither, the
// answer says so and no credentials are sought. Failures are answered, not
// rejected: "Authentication failed: …" or "Failed to list buckets: …".
core::Result<GcsBucketList> gcs_list_buckets(GcsExplorer& explorer, const ListBucketsArgs& args);
// Lists under the configured prefix joined with `prefix`, one level deep
// (delimiter "/"), folder placeholders left out. Fails with "Failed to list
// objects: …".
core::Result<GcsObjectList> gcs_list_objects(GcsExplorer& explorer, const ListObjectsArgs& args);

}  // namespace solvaro::gcs
