/*
 * Builds the bytes a sidecar signature covers and checks that signature against the trust list.
 * The release entry's values and the sidecar's are joined into one payload, given their JSON
 * shape, written in canonical form and passed to Ed25519. Verification goes from the key's
 * standing to its bytes, then to the signature text and the message, and returns at the first
 * failure. Whether the sidecar itself has expired is a separate question that verification does
 * not ask, so a caller that needs both answers makes both calls.
 */
#include "hoptane/sidecar_signature.hpp"

#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "core/base/base64.hpp"
#include "core/base/utf8.hpp"
#include "core/json/canonical.hpp"
#include "hoptane/ed25519.hpp"

namespace hoptane {
namespace {

using namespace sidecar_error;

// An absent text becomes JSON null instead of a missing key, so the signed bytes name the key
// either way.
core::json::Value optional_text(const std::optional<std::string>& text) {
  return text ? core::json::Value(*text) : core::json::Value(nullptr);
}

// The character count of a text, as its cause reports it.
std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  // decode_utf8 moves `i` past one character per round, so a two-byte "é" counts once.
  for (std::size_t i = 0; i < text.size(); ++count) core::decode_utf8(text, i);
  return count;
}

}  // namespace

SignedPayload build_signed_payload(std::string app, std::string version, std::string platform, std::string url,
                                   std::string signature, const Sidecar& sidecar) {
  // The values are matched to members by position. The first five are all strings, so swapping two
  // would still compile but change the signed bytes.
  return SignedPayload{std::move(app),      std::move(version),      std::move(platform), std::move(url),
                       std::move(signature), sidecar.channel,        sidecar.sequence,    sidecar.expires,
                       sidecar.rollout,      sidecar.minimum_version, sidecar.critical};
}

core::json::Value signed_payload_to_value(const SignedPayload& payload) {
  using core::json::Object;
  using core::json::Value;
  Value rollout = nullptr;
  if (payload.rollout)
    rollout = Object{{"percent", payload.rollout->percent}, {"startedAt", optional_text(payload.rollout->started_at)}};
  // These spellings are part of the signed message: renaming or dropping a key makes signatures
  // over the earlier bytes fail.
  return Object{
      {"app", payload.app},
      {"version", payload.version},
      {"platform", payload.platform},
      {"url", payload.url},
      {"signature", payload.signature},
      {"channel", payload.channel},
      {"sequence", payload.sequence},
      {"expires", optional_text(payload.expires)},
      {"rollout", std::move(rollout)},
      {"minimumVersion", optional_text(payload.minimum_version)},
      {"critical", payload.critical},
  };
}

std::expected<void, SidecarError> verify_sidecar_signature(const TrustList& trust, const SignedPayload& payload,
                                                           const SidecarSignature& signature, core::Timestamp now) {
  // Revocation is tested first, so an id that is both revoked and listed is refused as revoked.
  if (std::ranges::find(trust.revoked, signature.key_id) != trust.revoked.end())
    return std::unexpected(RevokedKey{signature.key_id});
  // With a repeated id the later entries are not tried, even when the first is expired or
  // malformed.
  const auto key = std::ranges::find(trust.keys, signature.key_id, &TrustKey::key_id);
  if (key == trust.keys.end()) return std::unexpected(UnknownKey{signature.key_id});

  if (key->not_after) {
    core::Result<core::Timestamp> not_after = core::parse_rfc3339(*key->not_after);
    // A limit that cannot be read refuses the key; it does not count as no limit.
    if (!not_after) return std::unexpected(BadTimestamp{"notAfter", *key->not_after});
    if (now > *not_after) return std::unexpected(KeyExpired{key->key_id, *key->not_after});
  }

  core::Result<std::vector<std::uint8_t>> public_key = core::base64_decode(key->public_key, core::kBase64Standard);
  if (!public_key) return std::unexpected(BadPublicKey{key->key_id, public_key.error().message});
  // The length must be settled before the fixed 32-byte span is made over the data. The message
  // counts characters of the Base64 text, not bytes: a padded 16-byte key is reported as 24
  // characters.
  if (public_key->size() != 32)
    return std::unexpected(BadPublicKey{
        key->key_id, fmt::format("expected base64 of 32 bytes, got {} characters", characters(key->public_key))});
  const std::span<const std::uint8_t, 32> point(public_key->data(), 32);
  // Bytes that are no curve point are reported as a bad key, while a point that decodes but lies
  // outside the prime-order group ends as a mismatch below.
  if (!ed25519_point_decodes(point))
    return std::unexpected(BadPublicKey{key->key_id, "signature error: Cannot decompress Edwards point"});

  core::Result<std::vector<std::uint8_t>> bytes = core::base64_decode(signature.ed25519, core::kBase64Standard);
  if (!bytes) return std::unexpected(BadSignatureEncoding{bytes.error().message});
  if (bytes->size() != 64) return std::unexpected(BadSignatureEncoding{"expected 64 bytes"});

  auto message = core::json::canonical_json(signed_payload_to_value(payload));
  if (!message) return std::unexpected(Jcs{message.error()});
  const std::span<const std::uint8_t> message_bytes(reinterpret_cast<const std::uint8_t*>(message->data()),
                                                    message->size());
  // A point outside the prime-order group (small-order or mixed) verifies nothing.
  if (!ed25519_key_is_valid(point) ||
      !ed25519_verify_strict(point, message_bytes, std::span<const std::uint8_t, 64>(bytes->data(), 64)))
    return std::unexpected(SignatureMismatch{});
  return {};
}

std::expected<bool, SidecarError> sidecar_is_expired(const Sidecar& sidecar, core::Timestamp now) {
  if (!sidecar.expires) return false;
  core::Result<core::Timestamp> expires = core::parse_rfc3339(*sidecar.expires);
  if (!expires) return std::unexpected(BadTimestamp{"expires", *sidecar.expires});
  // At the exact instant of `expires` the sidecar is already expired, whereas a key still counts
  // at the exact instant of its `notAfter`.
  return now >= *expires;
}

}  // namespace hoptane
