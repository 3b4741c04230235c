// Whether a release an endpoint sent is an update for this installation:
// the version rules, the download entry for this platform, then the
// sidecar policy. Runs to its end without waiting on the network.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"
#include "hoptane/release_wire.hpp"
#include "hoptane/update.hpp"
#include "hoptane/updater.hpp"

namespace hoptane {

// The platform keys tried without a target, in order.
std::vector<std::string> platform_candidates(const Updater& updater);

// The entry under `key`: the top-level one whatever the key, else the
// platforms entry of exactly that key, else `PlatformMissing`.
std::expected<ReleaseManifestPlatform, UpdaterError> release_entry(const RemoteRelease& release,
                                                                   std::string_view key);

std::expected<std::optional<Update>, UpdaterError> evaluate_release(const Updater& updater,
                                                                    const RemoteRelease& release,
                                                                    const core::json::Value& raw_json,
                                                                    std::string_view target);

}  // namespace hoptane
