#include "hoptane/ed25519.hpp"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <sodium.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace hoptane {
namespace {

struct BnFree {
  void operator()(BIGNUM* n) const { BN_free(n); }
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

Bn bn() {
  // Allocation failure is not a verdict on the key.
  BIGNUM* n = BN_new();
  if (n == nullptr) std::abort();
  return Bn(n);
}

}  // namespace

bool ed25519_point_decodes(std::span<const std::uint8_t, 32> key) {
  std::unique_ptr<BN_CTX, BnFree> ctx(BN_CTX_new());
  if (!ctx) std::abort();
  // y is the little-endian number without its top bit, which is the sign of x.
  std::array<std::uint8_t, 32> y_bytes;
  std::copy(key.begin(), key.end(), y_bytes.begin());
  const bool x_odd = (y_bytes[31] & 0x80) != 0;
  y_bytes[31] &= 0x7F;

  Bn p = bn(), d = bn(), y = bn(), u = bn(), v = bn(), x2 = bn(), t = bn(), one = bn();
  // p = 2^255 - 19; d = -121665 / 121666 mod p.
  BN_set_word(t.get(), 19);
  BN_set_bit(p.get(), 255);
  BN_sub(p.get(), p.get(), t.get());
  BN_one(one.get());
  BN_set_word(d.get(), 121666);
  BN_mod_inverse(d.get(), d.get(), p.get(), ctx.get());
  BN_set_word(t.get(), 121665);
  BN_mod_mul(d.get(), d.get(), t.get(), p.get(), ctx.get());
  BN_mod_sub(d.get(), p.get(), d.get(), p.get(), ctx.get());

  BN_lebin2bn(y_bytes.data(), static_cast<int>(y_bytes.size()), y.get());
  if (BN_cmp(y.get(), p.get()) >= 0) return false;
  // x^2 = (y^2 - 1) / (d y^2 + 1); the denominator is never zero since d is no square.
  BN_mod_sqr(t.get(), y.get(), p.get(), ctx.get());
  BN_mod_sub(u.get(), t.get(), one.get(), p.get(), ctx.get());
  BN_mod_mul(v.get(), d.get(), t.get(), p.get(), ctx.get());
  BN_mod_add(v.get(), v.get(), one.get(), p.get(), ctx.get());
  BN_mod_inverse(v.get(), v.get(), p.get(), ctx.get());
  BN_mod_mul(x2.get(), u.get(), v.get(), p.get(), ctx.get());
  if (BN_is_zero(x2.get())) return !x_odd;
  // BN_mod_sqrt checks its answer and fails for a non-square.
  BIGNUM* root = BN_mod_sqrt(nullptr, x2.get(), p.get(), ctx.get());
  if (root == nullptr) {
    ERR_clear_error();  // a non-square leaves its reason on this thread's queue
    return false;
  }
  BN_free(root);
  return true;
}

bool ed25519_verify_strict(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t> message,
                           std::span<const std::uint8_t, 64> signature) {
  if (sodium_init() < 0) std::abort();
  return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), key.data()) == 0;
}

}  // namespace hoptane
