// Proof that a sidecar, together with the release entry it travels with,
// was signed by a key of the trust list: the signed payload is built from
// both, written as canonical JSON and checked with strict Ed25519. Also the
// sidecar's expiry test. Pure functions of their arguments.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "core/base/time.hpp"
#include "core/json/value.hpp"
#include "hoptane/sidecar.hpp"
#include "hoptane/sidecar_error.hpp"

namespace hoptane {

// What the signature covers: the release entry and every sidecar field but `sig`.
struct SignedPayload {
  std::string app;
  std::string version;    // the parsed version's text form
  std::string platform;   // the target the entry was chosen under
  std::string url;        // the entry's address exactly as the manifest gave it
  std::string signature;  // the entry's installer signature text
  std::string channel;
  std::uint64_t sequence = 0;
  std::optional<std::string> expires;
  std::optional<Rollout> rollout;
  std::optional<std::string> minimum_version;
  bool critical = false;
  friend bool operator==(const SignedPayload&, const SignedPayload&) = default;
};

SignedPayload build_signed_payload(std::string app, std::string version, std::string platform, std::string url,
                                   std::string signature, const Sidecar& sidecar);

// All eleven keys, an absent value as null; a rollout with both its keys.
core::json::Value signed_payload_to_value(const SignedPayload& payload);

// In order: revoked ids, the first key with the id, its `notAfter`
// (inclusive), its public key, the signature text, the canonical bytes, the
// strict check. Never `ReleaseExpired`.
std::expected<void, SidecarError> verify_sidecar_signature(const TrustList& trust, const SignedPayload& payload,
                                                           const SidecarSignature& signature, core::Timestamp now);

// Expired from the instant of `expires` on; never without `expires`.
std::expected<bool, SidecarError> sidecar_is_expired(const Sidecar& sidecar, core::Timestamp now);

}  // namespace hoptane
