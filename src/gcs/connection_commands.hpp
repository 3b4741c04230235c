// Connecting the explorer to a bucket, asking its state and letting go.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/base/result.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/gcs/gcs_explorer.hpp"
#include "solvaro/gcs/gcs_records.hpp"

namespace solvaro::gcs {

inline constexpr std::string_view kBucketSetting = "gcs_bucket";
inline constexpr std::string_view kPrefixSetting = "gcs_prefix";

struct ConnectArgs {
  std::string bucket_name;
  std::optional<std::string> prefix;
};
constexpr auto json_record(const ConnectArgs*) {
  return core::json::record<ConnectArgs>("ConnectArgs", SOLVARO_ARG(ConnectArgs, bucket_name),
                                         SOLVARO_ARG(ConnectArgs, prefix));
}

// Authenticates, tests the bucket with a one-object listing and only then
// replaces the connection and notes it in the settings "gcs_bucket" and
// "gcs_prefix". Fails with "Failed to authenticate: …" when there are no
// usable credentials; a bucket that cannot be listed answers `connected`
// false with "Failed to connect: …" and leaves the earlier connection.
core::Result<GcsStatus> gcs_connect(GcsExplorer& explorer, const ConnectArgs& args);
core::Result<GcsStatus> gcs_status(GcsExplorer& explorer);
// Forgets the connection; the settings rows stay.
core::Result<void> gcs_disconnect(GcsExplorer& explorer);

}  // namespace solvaro::gcs
