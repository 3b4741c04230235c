// SHA-256 and HMAC-SHA256 (libsodium), and the lower-case hex text that
// signatures travel as. HMAC keys of any length are accepted; a key longer
// than the 64-byte block is first replaced by its SHA-256 digest (RFC 2104).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace core {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::span<const std::uint8_t> message);
Sha256Digest hmac_sha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

// Two lower-case hex digits per byte, high nibble first, no separators.
std::string lower_hex(std::span<const std::uint8_t> bytes);

// The same over the bytes of texts, as signatures of request bodies use them.
Sha256Digest sha256(std::string_view message);
std::string hmac_sha256_hex(std::string_view key, std::string_view message);

}  // namespace core
