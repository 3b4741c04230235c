// Ed25519 as the updater needs it, all through libsodium: whether 32 bytes
// are an encoded curve point at all (RFC 8032 section 5.1.3 decoding, which
// small-order points pass), whether a key is a point of the prime-order group
// (no small-order or mixed-order key), and strict verification: S below the
// group order, no small-order R or key, the recomputed R compared in encoded
// form.
#pragma once

#include <cstdint>
#include <span>

namespace hoptane {

bool ed25519_point_decodes(std::span<const std::uint8_t, 32> key);

// libsodium's crypto_core_ed25519_is_valid_point: canonical, on the curve,
// not of small order and in the prime-order subgroup.
bool ed25519_key_is_valid(std::span<const std::uint8_t, 32> key);

bool ed25519_verify_strict(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t> message,
                           std::span<const std::uint8_t, 64> signature);

}  // namespace hoptane
