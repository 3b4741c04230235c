/*
 * Checks the base64 encoder and decoder against each other and against fixed strings, in the
 * padded standard form and the unpadded URL form. Tables drive the first two tests, one of strings
 * that must convert both ways and one of strings that must be refused with an exact message.
 * Decoding in them goes through one helper that turns a result into plain text, so success and
 * failure are compared the same way.
 */
#include "core/base/base64.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using core::base64_decode;
using core::base64_encode;
using core::kBase64Standard;
using core::kBase64UrlNoPad;

// Folds both outcomes into one string: the decoded bytes, or the message behind "error: ", so a
// failed decode shows its reason in the mismatch.
std::string decoded_text(std::string_view text, core::Base64Form form) {
  auto bytes = base64_decode(text, form);
  if (!bytes) return "error: " + bytes.error().message;
  return std::string(bytes->begin(), bytes->end());
}

TEST(Base64, EncodesTheRfcVectorsInBothForms) {
  struct Case { std::string_view plain, standard, url; };
  for (auto [plain, standard, url] : {
           Case{"", "", ""},
           Case{"f", "Zg==", "Zg"},
           Case{"fo", "Zm8=", "Zm8"},
           Case{"foo", "Zm9v", "Zm9v"},
           Case{"foob", "Zm9vYg==", "Zm9vYg"},
           Case{"fooba", "Zm9vYmE=", "Zm9vYmE"},
           Case{"foobar", "Zm9vYmFy", "Zm9vYmFy"},
           Case{"\xfb\xff\xbf", "+/+/", "-_-_"},
       }) {
    EXPECT_EQ(base64_encode(plain, kBase64Standard), standard);
    EXPECT_EQ(base64_encode(plain, kBase64UrlNoPad), url);
    EXPECT_EQ(decoded_text(standard, kBase64Standard), plain);
    EXPECT_EQ(decoded_text(url, kBase64UrlNoPad), plain);
    // Appending keeps what the document already holds.
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size());
    std::string document = "{\"a\":\"";
    core::base64_append(document, bytes, kBase64Standard);
    EXPECT_EQ(document, "{\"a\":\"" + std::string(standard));
    EXPECT_EQ(core::base64_length(plain.size(), kBase64UrlNoPad), url.size());
  }
}

TEST(Base64, RefusesWhatNoEncoderWrites) {
  struct Case { std::string_view text; core::Base64Form form; std::string_view error; };
  // The last symbol may carry no stray bits: in "Zh==" the h is 33, binary 100001, and one byte
  // uses just its top two bits, so the set low bit is refused, while g, 32, passes. Offsets count
  // from zero.
  for (auto [text, form, error] : {
           Case{"Zm9v!", kBase64Standard, "Invalid symbol 33, offset 4."},
           Case{"-_-_", kBase64Standard, "Invalid symbol 45, offset 0."},
           Case{"+/+/", kBase64UrlNoPad, "Invalid symbol 43, offset 0."},
           Case{"Zg==Zg==", kBase64Standard, "Invalid symbol 61, offset 2."},
           Case{"Z===", kBase64Standard, "Invalid symbol 61, offset 1."},
           Case{"Zm9v=", kBase64Standard, "Invalid symbol 61, offset 4."},
           Case{"Zm9vY", kBase64Standard, "Invalid input length: 5"},
           Case{"Zm9vY", kBase64UrlNoPad, "Invalid input length: 5"},
           Case{"Zg", kBase64Standard, "Invalid padding"},
           Case{"Zg=", kBase64Standard, "Invalid padding"},
           Case{"Zg==", kBase64UrlNoPad, "Invalid padding"},
           Case{"Zh==", kBase64Standard, "Invalid last symbol 104, offset 1."},
           Case{"Zm9=", kBase64Standard, "Invalid last symbol 57, offset 2."},
           Case{"Zh", kBase64UrlNoPad, "Invalid last symbol 104, offset 1."},
       }) {
    EXPECT_EQ(decoded_text(text, form), "error: " + std::string(error)) << text;
  }
}

TEST(Base64, EveryByteValueSurvivesTheRoundTrip) {
  std::vector<std::uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  for (auto form : {kBase64Standard, kBase64UrlNoPad}) {
    // Sizes 0, 85, 170 and 255 leave remainders 0, 1, 2 and 0 when divided by three, so each tail
    // length is exercised in both forms.
    for (std::size_t size = 0; size <= all.size(); size += 85) {
      std::span part(all.data(), size);
      auto back = base64_decode(base64_encode(part, form), form);
      ASSERT_TRUE(back.has_value());
      EXPECT_TRUE(std::ranges::equal(*back, part));
    }
  }
}

}  // namespace
