// The answer of the plugin's `check` command when an update is found, and
// the sidecar summary it carries under "zk": null when the summary has no
// channel, which is exactly when the release carried no sidecar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json/record.hpp"
#include "core/json/value.hpp"

namespace hoptane {

struct SidecarSummary {
  bool verified = false;
  std::optional<std::string> channel;
  std::optional<std::uint64_t> sequence;
  bool critical = false;
  std::optional<std::uint8_t> rollout_percent;
  std::optional<std::uint64_t> bucket;
  std::optional<std::string> key_id;
  std::optional<std::string> expires;
  std::optional<std::string> minimum_version;
  friend bool operator==(const SidecarSummary&, const SidecarSummary&) = default;
};

struct UpdateMetadata {
  std::uint32_t rid = 0;
  std::string current_version;
  std::string version;
  std::optional<std::string> date;  // RFC 3339
  std::optional<std::string> body;
  core::json::Value raw_json;  // the release as the endpoint sent it
  std::optional<std::string> store_url;
  SidecarSummary zk;
};

constexpr auto json_record(const SidecarSummary*) {
  using core::json::field;
  using S = SidecarSummary;
  return core::json::record<S>("SidecarSummary", field("verified", &S::verified),
                               field("channel", &S::channel), field("sequence", &S::sequence),
                               field("critical", &S::critical), field("rolloutPercent", &S::rollout_percent),
                               field("bucket", &S::bucket), field("keyId", &S::key_id),
                               field("expires", &S::expires), field("minimumVersion", &S::minimum_version));
}

// The summary, or null when it has no channel.
struct SummaryOrNull {
  static void write(core::json::Writer& out, const SidecarSummary& summary) {
    if (summary.channel) {
      core::json::write(out, summary);
    } else {
      out.null();
    }
  }
};

constexpr auto json_record(const UpdateMetadata*) {
  using core::json::field;
  using U = UpdateMetadata;
  return core::json::record<U>("UpdateMetadata", field("rid", &U::rid),
                               field("currentVersion", &U::current_version), field("version", &U::version),
                               field("date", &U::date), field("body", &U::body),
                               field("rawJson", &U::raw_json), field("storeUrl", &U::store_url),
                               field("zk", &U::zk).as<SummaryOrNull>());
}

}  // namespace hoptane
