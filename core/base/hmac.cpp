/*
 * Computes SHA-256 digests and HMAC-SHA256 codes with libsodium and spells bytes as hex. The text
 * versions view their characters as bytes without copying and pass them on, so equal bytes give
 * equal results either way.
 */
#include "core/base/hmac.hpp"

#include <sodium.h>

namespace core {

namespace {

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

Sha256Digest sha256(std::span<const std::uint8_t> message) {
  Sha256Digest digest{};
  crypto_hash_sha256(digest.data(), message.data(), message.size());
  return digest;
}

Sha256Digest sha256(std::string_view message) { return sha256(bytes_of(message)); }

Sha256Digest hmac_sha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
  // The streaming form takes keys of any length and hashes long ones itself.
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, key.data(), key.size());
  crypto_auth_hmacsha256_update(&state, message.data(), message.size());
  Sha256Digest digest{};
  crypto_auth_hmacsha256_final(&state, digest.data());
  // The state is derived from the key, so it is wiped once the digest is out; unlike a plain
  // memset, this call is not optimised away.
  sodium_memzero(&state, sizeof state);
  return digest;
}

std::string lower_hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // 0xA5 gives "a" from the high four bits and "5" from the low four.
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0x0f]);
  }
  return text;
}

std::string hmac_sha256_hex(std::string_view key, std::string_view message) {
  return lower_hex(hmac_sha256(bytes_of(key), bytes_of(message)));
}

}  // namespace core
