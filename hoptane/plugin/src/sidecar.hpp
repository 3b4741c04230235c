// The release sidecar (the "zk" member of a release manifest) and the trust
// list of keys that may sign it, as they are read from the manifest and
// from the updater configuration.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/record.hpp"

namespace hoptane {

// The staged part of a release: an installation whose bucket, 0 to 99, is below `percent` is
// offered it.
struct Rollout {
  std::uint8_t percent = 0;  // every value 0..255 reads; 100 or more reaches everyone
  std::optional<std::string> started_at;
  friend bool operator==(const Rollout&, const Rollout&) = default;
};

struct SidecarSignature {
  std::string key_id;
  std::string ed25519;  // standard Base64 of 64 bytes
  friend bool operator==(const SidecarSignature&, const SidecarSignature&) = default;
};

// Texts such as `expires` and `minimum_version` stay unparsed here, so a malformed one does not
// fail the manifest's reading but surfaces when the policy check uses it.
struct Sidecar {
  std::string channel;
  // Compared with the highest sequence recorded for the channel: a lower one is refused, an equal
  // one passes.
  std::uint64_t sequence = 0;
  std::optional<std::string> expires;
  std::optional<Rollout> rollout;
  // A running version below this makes the release mandatory, which lifts the rollout limit;
  // leading "v"s are allowed.
  std::optional<std::string> minimum_version;
  // Also lifts the rollout limit, whatever version is running.
  bool critical = false;
  SidecarSignature sig;
  friend bool operator==(const Sidecar&, const Sidecar&) = default;
};

struct TrustKey {
  std::string key_id;
  std::string public_key;  // standard Base64 of 32 bytes
  // Kept as received, since the error for an ended key quotes this text.
  std::optional<std::string> not_after;
  friend bool operator==(const TrustKey&, const TrustKey&) = default;
};

// A list without keys counts as no list at all: a sidecar is then refused when one is required,
// and otherwise taken as unverified advice.
struct TrustList {
  std::vector<TrustKey> keys;
  std::vector<std::string> revoked;
  friend bool operator==(const TrustList&, const TrustList&) = default;
};

constexpr auto json_record(const Rollout*) {
  using core::json::field;
  return core::json::record<Rollout>("Rollout", field("percent", &Rollout::percent),
                                     field("startedAt", &Rollout::started_at).defaulted());
}

constexpr auto json_record(const SidecarSignature*) {
  using core::json::field;
  return core::json::record<SidecarSignature>("SidecarSignature", field("keyId", &SidecarSignature::key_id),
                                              field("ed25519", &SidecarSignature::ed25519));
}

// The quoted names are the wire format. A C++ member can be renamed freely, but changing a quoted
// name stops existing manifests from being read. `critical` may be left out and is then false.
constexpr auto json_record(const Sidecar*) {
  using core::json::field;
  return core::json::record<Sidecar>(
      "Sidecar", field("channel", &Sidecar::channel), field("sequence", &Sidecar::sequence),
      field("expires", &Sidecar::expires), field("rollout", &Sidecar::rollout),
      field("minimumVersion", &Sidecar::minimum_version), field("critical", &Sidecar::critical).defaulted(),
      field("sig", &Sidecar::sig));
}

constexpr auto json_record(const TrustKey*) {
  using core::json::field;
  return core::json::record<TrustKey>("TrustKey", field("keyId", &TrustKey::key_id),
                                      field("publicKey", &TrustKey::public_key),
                                      field("notAfter", &TrustKey::not_after).defaulted());
}

// Both members may be left out, so an empty object reads as a list without keys.
constexpr auto json_record(const TrustList*) {
  using core::json::field;
  return core::json::record<TrustList>("TrustList", field("keys", &TrustList::keys).defaulted(),
                                       field("revoked", &TrustList::revoked).defaulted());
}

}  // namespace hoptane
