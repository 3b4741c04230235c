// A release manifest as an update endpoint sends it: one download for every
// platform (`url`, `signature`, `store_url`) or one `Wire` entry per
// platform key, and an optional sidecar under "zk". Null counts as absent
// for every optional member.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/base/result.hpp"
#include "core/json/record.hpp"
#include "core/json/value.hpp"
#include "hoptane/sidecar.hpp"

namespace hoptane {

struct Wire {
  std::string url;
  std::string signature;
  std::optional<std::string> store_url;
  friend bool operator==(const Wire&, const Wire&) = default;
};

struct InnerRemoteRelease {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::optional<std::map<std::string, Wire>> platforms;
  std::optional<Sidecar> zk;
  std::optional<std::string> url;
  std::optional<std::string> signature;
  std::optional<std::string> store_url;
  friend bool operator==(const InnerRemoteRelease&, const InnerRemoteRelease&) = default;
};

constexpr auto json_record(const Wire*) {
  using core::json::field;
  return core::json::record<Wire>("Wire", field("url", &Wire::url), field("signature", &Wire::signature),
                                  field("storeUrl", &Wire::store_url).alias("store_url").defaulted());
}

constexpr auto json_record(const InnerRemoteRelease*) {
  using core::json::field;
  using R = InnerRemoteRelease;
  return core::json::record<R>("InnerRemoteRelease", field("version", &R::version).alias("name"),
                               field("notes", &R::notes), field("pub_date", &R::pub_date),
                               field("platforms", &R::platforms), field("zk", &R::zk), field("url", &R::url),
                               field("signature", &R::signature),
                               field("store_url", &R::store_url).alias("storeUrl").defaulted());
}

// The manifest from its parsed value; failures carry the reader's message.
core::Result<InnerRemoteRelease> read_release(const core::json::Value& value);

}  // namespace hoptane
