/*
 * Accepts installer bytes only when a minisign signature by the configured key holds and the
 * version in its trusted comment agrees with the announced one. The key and the signature each go
 * from Base64 to text to their decoded form before the bytes are checked. The version comparison
 * comes last, because the comment can be relied on only after the signature has been verified. The
 * first failure ends the work and is returned as an UpdaterError.
 */
#include "hoptane/update_signature.hpp"

#include <optional>

#include "core/base/base64.hpp"
#include "core/base/utf8.hpp"
#include "hoptane/minisign.hpp"
#include "hoptane/release_wire.hpp"

namespace hoptane {
namespace {

std::unexpected<UpdaterError> invalid(const MinisignError& error) {
  return std::unexpected(UpdaterError{updater_error::SignatureInvalid{error.message()}});
}

// Walks the tab-separated fields from the left. With "timestamp:1\tversion:2.0" the tab is at 11,
// so 12 characters are dropped and the next field yields "2.0". The prefix must start a field and
// match in case; a bare "version:" yields an empty text, which counts as present.
std::optional<std::string_view> signed_version_field(std::string_view comment) {
  constexpr std::string_view prefix = "version:";
  while (true) {
    const std::size_t tab = comment.find('\t');
    // Without a further tab, `tab` is npos and substr takes the whole rest, so the last field is
    // examined before the loop gives up.
    const std::string_view field = comment.substr(0, tab);
    if (field.starts_with(prefix)) return field.substr(prefix.size());
    if (tab == std::string_view::npos) return std::nullopt;
    comment.remove_prefix(tab + 1);
  }
}

}  // namespace

std::expected<std::string, UpdaterError> decode_base64_text(std::string_view base64) {
  core::Result<std::vector<std::uint8_t>> bytes = core::base64_decode(base64, core::kBase64Standard);
  if (!bytes) return std::unexpected(updater_error::BadBase64{bytes.error().message});
  std::string text(bytes->begin(), bytes->end());
  if (!core::is_valid_utf8(text)) return std::unexpected(updater_error::SignatureNotText{std::string(base64)});
  return text;
}

std::expected<void, UpdaterError> check_signed_version(std::string_view trusted_comment, std::string_view announced,
                                                       bool require_signed_version) {
  const std::optional<std::string_view> signed_version = signed_version_field(trusted_comment);
  // The setting matters only when the field is absent: a version that is present must match even
  // when none is required.
  if (!signed_version) {
    if (require_signed_version) return std::unexpected(updater_error::SignedVersionMissing{});
    return {};
  }
  // "1.2.0+a" and "1.2.0+b" differ, since build metadata counts. When just one side parses, the
  // two texts must be identical.
  const core::Result<core::SemVer> a = parse_release_version(*signed_version);
  const core::Result<core::SemVer> b = parse_release_version(announced);
  // Versions compare with build metadata; texts that are no versions compare as given.
  const bool same = a && b ? *a == *b : *signed_version == announced;
  if (!same)
    return std::unexpected(updater_error::SignedVersionMismatch{std::string(*signed_version), std::string(announced)});
  return {};
}

std::expected<void, UpdaterError> verify_signature(const SignatureCheck& check, std::span<const std::uint8_t> bytes) {
  std::expected<std::string, UpdaterError> key_text = decode_base64_text(check.pubkey);
  if (!key_text) return std::unexpected(key_text.error());
  auto key = decode_minisign_public_key(*key_text);
  if (!key) return invalid(key.error());
  std::expected<std::string, UpdaterError> signature_text = decode_base64_text(check.signature);
  if (!signature_text) return std::unexpected(signature_text.error());
  auto signature = decode_minisign_signature(*signature_text);
  if (!signature) return invalid(signature.error());

  if (auto verified = verify_minisign(*key, bytes, *signature, check.allow_legacy_signatures); !verified) {
    // A refused legacy signature keeps its own error kind, so callers can tell it from a signature
    // that is invalid.
    if (verified.error().kind == MinisignError::Kind::legacy_refused)
      return std::unexpected(updater_error::LegacySignature{});
    return invalid(verified.error());
  }
  return check_signed_version(signature->trusted_comment, check.version, check.require_signed_version);
}

std::expected<void, UpdaterError> verify_update_signature(const Update& update, std::span<const std::uint8_t> bytes) {
  // The check holds views into `update`, which outlives this call; nothing is copied.
  return verify_signature({.pubkey = update.config.pubkey,
                           .signature = update.signature,
                           .version = update.version,
                           .require_signed_version = update.config.require_signed_version,
                           .allow_legacy_signatures = update.config.allow_legacy_signatures},
                          bytes);
}

}  // namespace hoptane
