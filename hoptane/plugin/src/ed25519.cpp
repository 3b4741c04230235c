#include "hoptane/ed25519.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace hoptane {
namespace {

// p = 2^255 - 19 and p - 1, little-endian: the y of an encoding must be below p,
// and y = 1 or p - 1 are the two points whose x is 0.
constexpr std::array<std::uint8_t, 32> kP{0xed, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                          0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                          0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f};
constexpr std::array<std::uint8_t, 32> kPMinusOne{0xec, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                                  0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                                  0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f};
constexpr std::array<std::uint8_t, 32> kOne{1};

void init_sodium() {
  // Without a working libsodium no key can be judged at all.
  if (sodium_init() < 0) std::abort();
}

}  // namespace

bool ed25519_point_decodes(std::span<const std::uint8_t, 32> key) {
  init_sodium();
  std::array<std::uint8_t, 32> y;
  std::ranges::copy(key, y.begin());
  const bool x_odd = (y[31] & 0x80) != 0;
  y[31] &= 0x7F;
  // Compared as little-endian numbers: from the top byte down.
  if (!std::ranges::lexicographical_compare(y.rbegin(), y.rend(), kP.rbegin(), kP.rend())) return false;
  if (x_odd && (y == kOne || y == kPMinusOne)) return false;
  // libsodium's addition decodes both operands and fails when either is no
  // point of the curve; adding the identity changes nothing else.
  std::array<std::uint8_t, 32> sum;
  return crypto_core_ed25519_add(sum.data(), key.data(), kOne.data()) == 0;
}

bool ed25519_key_is_valid(std::span<const std::uint8_t, 32> key) {
  init_sodium();
  return crypto_core_ed25519_is_valid_point(key.data()) == 1;
}

bool ed25519_verify_strict(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t> message,
                           std::span<const std::uint8_t, 64> signature) {
  init_sodium();
  return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), key.data()) == 0;
}

}  // namespace hoptane
