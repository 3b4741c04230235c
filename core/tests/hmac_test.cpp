// Vectors from FIPS 180-2 and RFC 4231, the key-length boundary where a
// key stops being used as it is and is hashed first, and the openssl tool
// as a second signer.
#include "core/base/hmac.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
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
      {std::string(20, '\xaa'), std::string(50, '\xdd'),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19",
       std::string(50, '\xcd'), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      // A 131-byte key is longer than the block and is hashed first.
      {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {std::string(131, '\xaa'),
       "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
       "hashed before being used by the HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::hmac_sha256_hex(c.key, c.message), c.hex) << c.message;
  // The vector of a truncated output gives only its first 128 bits.
  EXPECT_TRUE(core::hmac_sha256_hex(std::string(20, '\x0c'), "Test With Truncation")
                  .starts_with("a3b6167473100ee06e0c796c2955552b"));
}

// The openssl command-line tool as a second, independent signer.
std::string openssl_hmac(const std::string& key, const std::string& message) {
  const std::string dir = ::testing::TempDir();
  const std::string path = dir + "hmac-message-" + std::to_string(::getpid());
  std::ofstream(path, std::ios::binary) << message;
  const std::string hex_key = core::lower_hex(std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()));
  const std::string command = "openssl dgst -sha256 -mac HMAC -macopt hexkey:" + hex_key + " -r " + path;
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  std::remove(path.c_str());
  return out.substr(0, out.find(' '));
}

TEST(HmacSha256, AgreesWithOpenssl) {
  const HmacCase cases[] = {
      {"s3cret", R"({"email":"ann@acme.test","password":"p\"w/é","source_site":"acme"})", ""},
      {"line\r\nbreak", "", ""},
      {std::string(64, 'k'), "block-size key", ""},
      {std::string(65, 'k'), "one byte over the block", ""},
      {"\xc3\xa9t\xc3\xa9", std::string(1000, 'x'), ""},
  };
  bool saw_small_byte = false;
  for (const auto& c : cases) {
    const std::string ours = core::hmac_sha256_hex(c.key, c.message);
    EXPECT_EQ(ours, openssl_hmac(c.key, c.message)) << c.key;
    EXPECT_EQ(ours.find_first_not_of("0123456789abcdef"), std::string::npos);
    for (std::size_t i = 0; i < ours.size(); i += 2) saw_small_byte = saw_small_byte || ours[i] == '0';
  }
  EXPECT_TRUE(saw_small_byte) << "no digest byte below 16 in the table";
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
