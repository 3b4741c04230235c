/*
 * Tests sidecar signatures from the bottom up: Ed25519 points and keys, the exact text that is
 * signed, the check against a trust list, and expiry. `Signer` turns a payload into canonical
 * JSON, signs those bytes and encodes the signature as base64; `verify_sidecar_signature` has to
 * arrive at the same bytes to accept it. Failures are compared by their formatted message, which
 * also pins the order of the checks when more than one thing is wrong.
 */
#include "hoptane/sidecar_signature.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <string>
#include <vector>

#include "core/base/base64.hpp"
#include "core/json/canonical.hpp"
#include "hoptane/ed25519.hpp"

namespace hoptane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Expects an even number of hex digits, as two make one byte: `af82` gives two bytes. Empty text
// returns early, since an empty vector may have no buffer to hand over.
Bytes hex(std::string_view text) {
  Bytes out(text.size() / 2);
  if (out.empty()) return out;
  sodium_hex2bin(out.data(), out.size(), text.data(), text.size(), nullptr, nullptr, nullptr);
  return out;
}
std::string b64(const Bytes& bytes) { return core::base64_encode(bytes, core::kBase64Standard); }
core::Timestamp at(std::string_view text) { return core::parse_rfc3339(text).value(); }

// RFC 8032 section 7.1, tests 1 to 3.
TEST(Ed25519, VerifiesTheRfcVectorsStrictly) {
  struct Vector {
    const char* key;
    const char* message;
    const char* signature;
  };
  for (const Vector& v : {
           Vector{"d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
                  "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b4"
                  "6bd25bf5f0595bbe24655141438e7a100b"},
           Vector{"3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
                  "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c"
                  "387b2eaeb4302aeeb00d291612bb0c00"},
           Vector{"fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
                  "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc659"
                  "4a7c15e9716ed28dc027beceea1ec40a"},
       }) {
    const Bytes key = hex(v.key), message = hex(v.message), signature = hex(v.signature);
    // A span of fixed size does not check the length of the buffer behind it, so the vectors must
    // hold exactly 32 key bytes and 64 signature bytes.
    EXPECT_TRUE(ed25519_point_decodes(std::span<const std::uint8_t, 32>(key.data(), 32)));
    EXPECT_TRUE(ed25519_verify_strict(std::span<const std::uint8_t, 32>(key.data(), 32), message,
                                      std::span<const std::uint8_t, 64>(signature.data(), 64)));
    // Appending a byte changes the empty message too, which has no byte to flip.
    Bytes other = message;
    other.push_back(0);
    EXPECT_FALSE(ed25519_verify_strict(std::span<const std::uint8_t, 32>(key.data(), 32), other,
                                       std::span<const std::uint8_t, 64>(signature.data(), 64)));
  }
}

// A point is encoded as y in little-endian order, with the sign of x in the top bit of the last
// byte. Small values of y therefore go in byte 0 and the sign in byte 31.
TEST(Ed25519, PointDecodingFollowsTheRfc) {
  auto decodes = [](Bytes key) { return ed25519_point_decodes(std::span<const std::uint8_t, 32>(key.data(), 32)); };
  Bytes identity(32, 0);
  identity[0] = 1;  // y = 1, x = 0: of small order, but a point
  EXPECT_TRUE(decodes(identity));
  Bytes negative_zero = identity;
  negative_zero[31] |= 0x80;  // x = 0 with the sign bit set
  EXPECT_FALSE(decodes(negative_zero));
  Bytes two(32, 0);
  two[0] = 2;  // (y^2 - 1) / (d y^2 + 1) is no square
  EXPECT_FALSE(decodes(two));
  // The value p is zero modulo p, and y = 0 is a point when written as zero bytes. This one is
  // refused because y is not below p, not because it misses the curve.
  Bytes p = hex("edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f");  // y = p
  EXPECT_FALSE(decodes(p));
}

// A key has to pass more than decoding: each of the three refused encodings below is a point on
// the curve, but lies outside the prime order group.
TEST(Ed25519, OnlyPointsOfThePrimeOrderGroupAreKeys) {
  auto decodes = [](Bytes key) { return ed25519_point_decodes(std::span<const std::uint8_t, 32>(key.data(), 32)); };
  auto valid = [](Bytes key) { return ed25519_key_is_valid(std::span<const std::uint8_t, 32>(key.data(), 32)); };
  const Bytes key = hex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
  Bytes identity(32, 0);
  identity[0] = 1;
  // With y = 0 the curve equation leaves x^2 = -1, whose solutions are points of order four.
  const Bytes order_four(32, 0);  // y = 0
  Bytes mixed(32);  // a key plus a point of order four
  // Must stop the test on failure. If the sum were not written, `mixed` would still be all zeros,
  // the same bytes as `order_four`, and the loop would pass without testing a mixed key.
  ASSERT_EQ(crypto_core_ed25519_add(mixed.data(), key.data(), order_four.data()), 0);
  EXPECT_TRUE(valid(key));
  for (const Bytes& weak : {identity, order_four, mixed}) {
    EXPECT_TRUE(decodes(weak));
    EXPECT_FALSE(valid(weak));
  }
}

// A trust key made from a fixed seed, which signs payloads in the test.
struct Signer {
  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> public_key;
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret_key;

  explicit Signer(std::uint8_t seed_byte) {
    // Returns 0 on the first call, 1 when the library is already set up and -1 on failure, so a
    // second `Signer` passes as well.
    EXPECT_GE(sodium_init(), 0);
    std::array<std::uint8_t, crypto_sign_SEEDBYTES> seed;
    // The same seed byte gives the same key pair on every run, and different bytes give different
    // pairs.
    seed.fill(seed_byte);
    crypto_sign_seed_keypair(public_key.data(), secret_key.data(), seed.data());
  }
  [[nodiscard]] std::string public_b64() const { return b64(Bytes(public_key.begin(), public_key.end())); }

  [[nodiscard]] Bytes sign_text(std::string_view text) const {
    Bytes signature(crypto_sign_BYTES);
    // The length output may be null because a detached signature has a fixed size, for which the
    // buffer above is already made.
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                         secret_key.data());
    return signature;
  }
  // Signs the canonical text and not some other dump of the value: a different key order or an
  // extra blank would change the bytes and break verification.
  [[nodiscard]] std::string sign(const SignedPayload& payload) const {
    return b64(sign_text(core::json::canonical_json(signed_payload_to_value(payload)).value()));
  }
};

// The signature is left empty because it is not part of the payload; the tests pass one
// separately.
Sidecar sample_sidecar() {
  return Sidecar{.channel = "stable", .sequence = 7, .rollout = Rollout{.percent = 25}, .sig = {"zk-2026a", ""}};
}

// Single letters make each argument easy to find in the expected JSON: app, version, platform, url
// and signature, in that order.
SignedPayload sample_payload(const Sidecar& sidecar = sample_sidecar()) {
  return build_signed_payload("A", "V", "P", "U", "S", sidecar);
}

// Keys are sorted, there are no blanks, and members without a value are written as null, including
// `startedAt` inside the rollout.
TEST(SignedPayload, WritesAllElevenKeysCanonically) {
  EXPECT_EQ(core::json::canonical_json(signed_payload_to_value(sample_payload())).value(),
            R"({"app":"A","channel":"stable","critical":false,"expires":null,"minimumVersion":null,"platform":"P",)"
            R"("rollout":{"percent":25,"startedAt":null},"sequence":7,"signature":"S","url":"U","version":"V"})");
  // The largest 64-bit sequence must come out digit for digit; passing through a double would
  // round it to 18446744073709551616. The text of `sig` must not appear in the result.
  Sidecar full{.channel = "beta",
               .sequence = 18446744073709551615u,
               .expires = "2026-04-01T00:00:00+01:00",
               .minimum_version = "v1.0.0",
               .critical = true,
               .sig = {"k", "sig is not signed"}};
  EXPECT_EQ(core::json::canonical_json(signed_payload_to_value(sample_payload(full))).value(),
            R"({"app":"A","channel":"beta","critical":true,"expires":"2026-04-01T00:00:00+01:00",)"
            R"("minimumVersion":"v1.0.0","platform":"P","rollout":null,"sequence":18446744073709551615,)"
            R"("signature":"S","url":"U","version":"V"})");
}

class SidecarVerification : public ::testing::Test {
 protected:
  std::string verdict(const TrustList& trust, const SignedPayload& payload, const SidecarSignature& signature,
                      core::Timestamp now = at("2026-03-01T00:00:00Z")) {
    auto result = verify_sidecar_signature(trust, payload, signature, now);
    return result ? "verified" : format_sidecar_error(result.error());
  }
  [[nodiscard]] TrustList trust_of(std::vector<TrustKey> keys, std::vector<std::string> revoked = {}) const {
    return TrustList{std::move(keys), std::move(revoked)};
  }

  // The order of these members matters: `signature` is computed from `signer` and `payload`, and
  // `key` from `signer`, so both must come after them.
  Signer signer{1}, other{2};
  SignedPayload payload = sample_payload();
  SidecarSignature signature{"zk-2026a", signer.sign(payload)};
  TrustKey key{"zk-2026a", signer.public_b64(), std::nullopt};
};

TEST_F(SidecarVerification, TrustListRules) {
  // Has the id of the good key but the public key of another pair, so a lookup by id finds it and
  // the signature then fails.
  const TrustKey other_key{"zk-2026a", other.public_b64(), std::nullopt};
  struct Case {
    const char* what;
    TrustList trust;
    SidecarSignature signature;
    std::string expected;
  };
  // Revocation is checked before the lookup, so a revoked id that is not listed is reported as
  // revoked and not as unknown. Ids must match exactly, including case and blanks. When two keys
  // share an id the first one decides, with no second try using the other.
  const std::vector<Case> cases = {
      {"good", trust_of({key}), signature, "verified"},
      {"revoked and listed", trust_of({key}, {"x", "zk-2026a"}), signature, "sidecar signed by revoked key `zk-2026a`"},
      {"revoked, not listed", trust_of({}, {"zk-2026a"}), signature, "sidecar signed by revoked key `zk-2026a`"},
      {"unknown", trust_of({key}), {"zk-2026b", signature.ed25519}, "sidecar signed by unknown key `zk-2026b`"},
      {"case counts", trust_of({key}), {"ZK-2026a", signature.ed25519}, "sidecar signed by unknown key `ZK-2026a`"},
      {"blank counts", trust_of({key}), {"zk-2026a ", signature.ed25519}, "sidecar signed by unknown key `zk-2026a `"},
      {"first of one id wins", trust_of({other_key, key}), signature, "sidecar signature does not verify"},
      {"second of one id unused", trust_of({key, other_key}), signature, "verified"},
  };
  for (const Case& c : cases) EXPECT_EQ(verdict(c.trust, payload, c.signature), c.expected) << c.what;
}

TEST_F(SidecarVerification, KeyValidityIsInclusiveAndComparedAsInstants) {
  auto until = [&](const char* not_after) {
    TrustKey limited = key;
    limited.not_after = not_after;
    return trust_of({limited});
  };
  // One nanosecond past noon separates the cases: an end at this very instant still verifies, an
  // end at noon does not. 13:00+01:00 is noon in UTC, so the offset has to be applied before
  // comparing, while the message keeps the text as written.
  const core::Timestamp now = at("2026-03-01T12:00:00.000000001Z");
  EXPECT_EQ(verdict(until("2026-03-01T12:00:00.000000001Z"), payload, signature, now), "verified");
  EXPECT_EQ(verdict(until("2026-03-01T13:00:00.000000001+01:00"), payload, signature, now), "verified");
  EXPECT_EQ(verdict(until("2026-03-01T12:00:00Z"), payload, signature, now),
            "sidecar signed by key `zk-2026a` whose validity ended 2026-03-01T12:00:00Z");
  EXPECT_EQ(verdict(until("2026-03-01T13:00:00+01:00"), payload, signature, now),
            "sidecar signed by key `zk-2026a` whose validity ended 2026-03-01T13:00:00+01:00");
  // An unreadable notAfter fails before the key is decoded; on another key it is never read.
  TrustKey broken = key;
  broken.not_after = "soon";
  broken.public_key = "!";
  // With both members unreadable, the message shows which was read first.
  EXPECT_EQ(verdict(trust_of({broken}), payload, signature), "`notAfter` is not a valid RFC 3339 timestamp: soon");
  TrustKey elsewhere{"zk-old", "!", "soon"};
  EXPECT_EQ(verdict(trust_of({elsewhere, key}), payload, signature), "verified");
}

TEST_F(SidecarVerification, PublicKeyAndSignatureEncodings) {
  // The id stays that of the signature, so the lookup succeeds and the outcome depends on the
  // public key alone.
  auto with_key = [&](std::string public_key) { return trust_of({TrustKey{"zk-2026a", std::move(public_key), {}}}); };
  const std::string good_key = key.public_key;
  Bytes small_order(32, 0);
  small_order[0] = 1;
  // y = 2 is not on the curve and fails while decoding. The point above does decode, so it gets
  // past that step and is refused with the plain verification message instead.
  Bytes two(32, 0);
  two[0] = 2;
  const std::string prefix = "trust list key `zk-2026a` has an unusable publicKey: ";
  // 32 bytes become 44 characters, the last one padding, so 43 characters cut off just the `=`.
  EXPECT_EQ(verdict(with_key(good_key.substr(0, 43)), payload, signature), prefix + "Invalid padding");
  // 31 and 33 bytes are both 44 characters: the cause counts characters.
  EXPECT_EQ(verdict(with_key(b64(Bytes(31, 7))), payload, signature),
            prefix + "expected base64 of 32 bytes, got 44 characters");
  EXPECT_EQ(verdict(with_key(b64(Bytes(33, 7))), payload, signature),
            prefix + "expected base64 of 32 bytes, got 44 characters");
  EXPECT_EQ(verdict(with_key(b64(two)), payload, signature),
            prefix + "signature error: Cannot decompress Edwards point");
  EXPECT_EQ(verdict(with_key(b64(small_order)), payload, signature), "sidecar signature does not verify");
  // A key with a small-order part decodes but is no key of the group.
  Bytes mixed(32);
  const Bytes order_four(32, 0);
  // The signer's own key with a part of order four added, so what differs from the good key is
  // that part.
  ASSERT_EQ(crypto_core_ed25519_add(mixed.data(), signer.public_key.data(), order_four.data()), 0);
  EXPECT_EQ(verdict(with_key(b64(mixed)), payload, signature), "sidecar signature does not verify");

  const std::string encoding = "sidecar signature is not a base64 64-byte Ed25519 signature: ";
  // 64 bytes become 88 characters ending in two `=`; taking 86 drops both.
  EXPECT_EQ(verdict(trust_of({key}), payload, {"zk-2026a", signature.ed25519.substr(0, 86)}),
            encoding + "Invalid padding");
  // 48 bytes encode to 64 characters without padding, so this decodes and must be refused by its
  // count of bytes, not of characters.
  EXPECT_EQ(verdict(trust_of({key}), payload, {"zk-2026a", b64(Bytes(48, 1))}), encoding + "expected 64 bytes");

  // S + L: the same signature with a scalar that is not reduced.
  Bytes raw = core::base64_decode(signature.ed25519, core::kBase64Standard).value();
  // The group order L in little-endian form, the same byte order as the scalar S in the second
  // half of the signature.
  const Bytes order = hex("edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");
  unsigned carry = 0;
  // Adds from the lowest byte up: a sum of 0x1a5 stores a5 and carries 1. S is below L and L is
  // below 2^253, so the total fits in 32 bytes and nothing is carried out of the last one.
  for (std::size_t i = 0; i < 32; ++i) {
    const unsigned sum = raw[32 + i] + order[i] + carry;
    raw[32 + i] = static_cast<std::uint8_t>(sum);
    carry = sum >> 8;
  }
  // Adding L does not change the scalar modulo L, so the signature equation would still hold. The
  // refusal depends on the range check of S.
  EXPECT_EQ(verdict(trust_of({key}), payload, {"zk-2026a", b64(raw)}), "sidecar signature does not verify");
}

TEST_F(SidecarVerification, EveryPayloadFieldIsCovered) {
  // Alters a copy of the payload and checks it against the signature of the unaltered one, so a
  // field left out of the signed text would show up as verified.
  auto changed = [&](auto change) {
    SignedPayload p = payload;
    change(p);
    return verdict(trust_of({key}), p, signature);
  };
  const std::string mismatch = "sidecar signature does not verify";
  EXPECT_EQ(changed([](SignedPayload& p) { p.url = "u"; }), mismatch);
  EXPECT_EQ(changed([](SignedPayload& p) { p.sequence = 8; }), mismatch);
  // Follows a pointer into the rollout, so the sample payload must have one. Here `startedAt` goes
  // from null to a value.
  EXPECT_EQ(changed([](SignedPayload& p) { p.rollout->started_at = "2026-03-01T00:00:00Z"; }), mismatch);
  EXPECT_EQ(changed([](SignedPayload& p) { p.critical = true; }), mismatch);

  // A signature over the text without its null members does not verify.
  const std::string without_nulls =
      R"({"app":"A","channel":"stable","critical":false,"platform":"P","rollout":{"percent":25},"sequence":7,)"
      R"("signature":"S","url":"U","version":"V"})";
  // The signature itself is good, but the verifier writes `expires`, `minimumVersion` and
  // `startedAt` as null, so it checks different bytes.
  EXPECT_EQ(verdict(trust_of({key}), payload, {"zk-2026a", b64(signer.sign_text(without_nulls))}), mismatch);

  // The address is signed as text: the same address written otherwise fails.
  SignedPayload address = build_signed_payload("A", "1.0.0", "windows-x86_64", "https://d.example/i.msi", "S",
                                               sample_sidecar());
  const SidecarSignature signed_address{"zk-2026a", signer.sign(address)};
  EXPECT_EQ(verdict(trust_of({key}), address, signed_address), "verified");
  // Host names ignore case and 443 is the default port of https, so both forms lead to the same
  // place. No such normalising takes place before signing or checking.
  address.url = "https://D.example:443/i.msi";
  EXPECT_EQ(verdict(trust_of({key}), address, signed_address), mismatch);
}

// The comparisons with true and false also fail if an error comes back, so they check that the
// timestamp was readable.
TEST(SidecarExpiry, ExpiredFromTheInstantOn) {
  Sidecar sidecar = sample_sidecar();
  // A sidecar without `expires` does not expire, even at this far date.
  EXPECT_EQ(sidecar_is_expired(sidecar, at("9999-01-01T00:00:00Z")), false);
  sidecar.expires = "2026-03-01T01:00:00+01:00";
  // 01:00+01:00 is midnight UTC, exactly the time given, and counts as expired; one nanosecond
  // earlier does not.
  EXPECT_EQ(sidecar_is_expired(sidecar, at("2026-03-01T00:00:00Z")), true);
  EXPECT_EQ(sidecar_is_expired(sidecar, at("2026-02-28T23:59:59.999999999Z")), false);
  // A date alone lacks the time and offset that RFC 3339 timestamps need, so the result is an
  // error and neither true nor false.
  sidecar.expires = "2026-03-01";
  auto refused = sidecar_is_expired(sidecar, at("2026-03-01T00:00:00Z"));
  // Must stop the test here, as reading the error of a successful result is undefined.
  ASSERT_FALSE(refused);
  EXPECT_EQ(format_sidecar_error(refused.error()), "`expires` is not a valid RFC 3339 timestamp: 2026-03-01");
}

}  // namespace
}  // namespace hoptane
