/*
 * Checks that random bytes become version 4 UUID text. Fixed bytes pin the exact layout and the
 * overwritten bits, and freshly made ids are then checked for form and for being distinct.
 */
#include "core/base/uuid.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace core {
namespace {

// Lowercase hyphenated hex with version 4 and variant 10x.
bool is_uuid_v4_text(const std::string& id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = id[i];
    // Fails both when a hyphen is missing from its place and when one stands anywhere else.
    if (hyphen != (c == '-')) return false;
    if (!hyphen && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return id[14] == '4' && std::string_view("89ab").find(id[19]) != std::string_view::npos;
}

TEST(Uuid, SetsVersionAndVariantBitsOverTheRandomBytes) {
  std::array<std::uint8_t, 16> ones{};
  ones.fill(0xFF);
  // Byte 6 keeps its low four bits and byte 8 its low six: all ones give 4f and bf. In the last
  // case 0xCD becomes 4d and 0xFE becomes be.
  EXPECT_EQ(uuid_v4_from_bytes(ones), "ffffffff-ffff-4fff-bfff-ffffffffffff");
  EXPECT_EQ(uuid_v4_from_bytes({}), "00000000-0000-4000-8000-000000000000");
  EXPECT_EQ(uuid_v4_from_bytes({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC, 0xBA, 0x98, 0x76,
                                0x54, 0x32, 0x10}),
            "01234567-89ab-4def-bedc-ba9876543210");
}

TEST(Uuid, NewIdsAreLowercaseVersionFourAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const std::string id = new_uuid_v4();
    EXPECT_TRUE(is_uuid_v4_text(id)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 64u);
}

}  // namespace
}  // namespace core
