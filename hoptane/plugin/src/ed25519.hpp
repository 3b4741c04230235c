// Ed25519 as the updater needs it: whether 32 bytes are an encoded curve
// point at all (RFC 8032 section 5.1.3 decoding, which small-order points
// pass), and strict verification (libsodium): S below the group order, no
// small-order R or key, the recomputed R compared in encoded form.
#pragma once

#include <cstdint>
#include <span>

namespace hoptane {

bool ed25519_point_decodes(std::span<const std::uint8_t, 32> key);

bool ed25519_verify_strict(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t> message,
                           std::span<const std::uint8_t, 64> signature);

}  // namespace hoptane
