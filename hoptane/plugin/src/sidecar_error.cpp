/*
 * Gives each kind of sidecar error its message through one `message` overload per kind, chosen by
 * visiting the variant.
 */
#include "hoptane/sidecar_error.hpp"

#include <fmt/format.h>

namespace hoptane {
namespace {

using namespace sidecar_error;

std::string message(const Jcs& e) { return e.error.message(); }
std::string message(const UnknownKey& e) { return fmt::format("sidecar signed by unknown key `{}`", e.key_id); }
std::string message(const RevokedKey& e) { return fmt::format("sidecar signed by revoked key `{}`", e.key_id); }
std::string message(const KeyExpired& e) {
  return fmt::format("sidecar signed by key `{}` whose validity ended {}", e.key_id, e.not_after);
}
std::string message(const BadPublicKey& e) {
  return fmt::format("trust list key `{}` has an unusable publicKey: {}", e.key_id, e.cause);
}
std::string message(const BadSignatureEncoding& e) {
  return "sidecar signature is not a base64 64-byte Ed25519 signature: " + e.cause;
}
std::string message(const SignatureMismatch&) { return "sidecar signature does not verify"; }
std::string message(const BadTimestamp& e) {
  return fmt::format("`{}` is not a valid RFC 3339 timestamp: {}", e.field, e.text);
}
// `expires` is the sidecar's own text, while `now` was formatted by the policy check at offset
// zero, so the two may be written differently.
std::string message(const ReleaseExpired& e) {
  return fmt::format("the release expired at {} (now {})", e.expires, e.now);
}

}  // namespace

// Overload resolution picks the text, so a kind added to `SidecarError` without its own `message`
// overload does not compile.
std::string format_sidecar_error(const SidecarError& error) {
  return std::visit([](const auto& kind) { return message(kind); }, error);
}

}  // namespace hoptane
