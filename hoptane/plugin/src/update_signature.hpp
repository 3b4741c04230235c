// No installer runs unless its bytes carry a valid minisign signature by the
// configured key, made for the version the endpoint announced (so a valid
// old installer cannot pass for a newer release). Prehashed ("ED")
// signatures are always accepted, legacy ("Ed") ones only when allowed.
// Pure: reads nothing from disk or network, keeps and logs nothing.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "hoptane/update.hpp"
#include "hoptane/updater_error.hpp"

namespace hoptane {

// What one verification needs, taken from an `Update` and its configuration.
struct SignatureCheck {
  std::string_view pubkey;     // Base64 of the minisign public-key text
  std::string_view signature;  // Base64 of the minisign signature text
  std::string_view version;    // as the endpoint announced it
  bool require_signed_version = true;
  bool allow_legacy_signatures = false;
};

// The first failure, in order: the key's Base64 and form, the signature's,
// the key id, the mode, the signatures, the signed version.
std::expected<void, UpdaterError> verify_signature(const SignatureCheck& check, std::span<const std::uint8_t> bytes);

// The same for an offered update and its downloaded installer.
std::expected<void, UpdaterError> verify_update_signature(const Update& update, std::span<const std::uint8_t> bytes);

// Standard Base64 that must decode to UTF-8 text: `BadBase64` with the
// decoder's message, or `SignatureNotText` carrying `base64`.
std::expected<std::string, UpdaterError> decode_base64_text(std::string_view base64);

// The trusted comment's first tab-separated "version:" field against the
// announced version: equal as versions (leading "v" ignored, build metadata
// counted) or, when either is no version, as texts.
std::expected<void, UpdaterError> check_signed_version(std::string_view trusted_comment, std::string_view announced,
                                                       bool require_signed_version);

}  // namespace hoptane
