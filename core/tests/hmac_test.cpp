// Vectors from FIPS 180-2 and RFC 4231, plus the key-length boundary where a
// key stops being used as it is and is hashed first.
#include "core/base/hmac.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string sha256_hex(std::string_view text) { return core::lower_hex(core::sha256(text)); }

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

struct HmacCase {
  std::string key;
  std::string message;
  std::string hex;
};

TEST(HmacSha256, Rfc4231Vectors) {
  const HmacCase cases[] = {
      {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      // A 131-byte key is longer than the block and is hashed first.
      {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::hmac_sha256_hex(c.key, c.message), c.hex) << c.message;
}

TEST(HmacSha256, KeyOfExactlyOneBlockIsUsedAsItIs) {
  const std::string block(64, 'k');
  const std::string longer(65, 'k');
  // A 65-byte key equals the HMAC under its digest; a 64-byte key does not
  // equal the HMAC under its own digest.
  const auto digest = core::sha256(longer);
  const std::string hashed_key(digest.begin(), digest.end());
  EXPECT_EQ(core::hmac_sha256_hex(longer, "body"), core::hmac_sha256_hex(hashed_key, "body"));
  const auto block_digest = core::sha256(block);
  EXPECT_NE(core::hmac_sha256_hex(block, "body"),
            core::hmac_sha256_hex(std::string(block_digest.begin(), block_digest.end()), "body"));
}

TEST(LowerHex, KeepsLeadingZeros) {
  const std::uint8_t bytes[] = {0x00, 0x0f, 0xa0, 0xff};
  EXPECT_EQ(core::lower_hex(bytes), "000fa0ff");
}

}  // namespace
