/*
 * Pins which claim of a token's payload becomes the user id, and the exact words of each failure.
 * token_of builds a token around a payload, mostly one encoded by url64, and read turns the answer
 * into one string that a table can compare. The failures follow the path of the text: splitting at
 * the dots, decoding, UTF-8, JSON, then the claims.
 */
#include "solvaro/backend/firebase/token_claims.hpp"

#include <gtest/gtest.h>

#include "core/base/base64.hpp"

namespace solvaro::backend::firebase {
namespace {

std::string url64(std::string_view text) {
  return core::base64_encode(text, core::kBase64UrlNoPad);
}
std::string token_of(std::string_view payload) {
  return "eyJhbGciOiJSUzI1NiJ9." + std::string(payload) + ".sig";
}

// The "user " prefix keeps an id apart from an error message, so one column of expected text
// covers both outcomes.
std::string read(const std::string& token) {
  auto user = token_user_id(token);
  return user ? "user " + *user : user.error().message;
}

TEST(TokenClaims, TheUserIdClaimElseSub) {
  struct Case {
    std::string token;
    std::string outcome;
  };
  // A user_id that is present but not a string is an error: with 42 or null, the sub beside it is
  // not used instead.
  const std::vector<Case> cases = {
      // Payload lengths leaving remainders 0, 3 and 2 when divided by 4.
      {token_of(url64(R"({"sub":"u1"})")), "user u1"},
      {token_of(url64(R"({"sub":"u12"})")), "user u12"},
      {token_of(url64(R"({"sub":"u123"})")), "user u123"},
      // The URL-safe symbols "-" and "_" both occur here.
      {token_of(url64(R"({"user_id":">>>???","sub":"s"})")), "user >>>???"},
      {token_of(url64(R"({"sub":"s","user_id":"u"})")), "user u"},
      {token_of(url64(R"({"user_id":42,"sub":"s"})")), "No user_id or sub claim in token"},
      {token_of(url64(R"({"user_id":null,"sub":"s"})")), "No user_id or sub claim in token"},
      {token_of(url64(R"({"email":"a@b.c"})")), "No user_id or sub claim in token"},
      {token_of(url64(R"(["user_id"])")), "No user_id or sub claim in token"},
      {"a.b", "Invalid JWT token format"},
      {"a.b.c.d", "Invalid JWT token format"},
      {"", "Invalid JWT token format"},
      {token_of(""), "Failed to parse JWT claims: EOF while parsing a value at line 1 column 0"},
      {token_of("abcde"), "Failed to decode JWT payload: Invalid input length: 5"},
      {token_of("ab!d"), "Failed to decode JWT payload: Invalid symbol 33, offset 2."},
      {token_of(url64("\xff\xfe")), "Invalid UTF-8 in JWT payload: invalid utf-8 sequence from index 0"},
      {token_of(url64("{\"sub\":\"\xc3\"}")),
       "Invalid UTF-8 in JWT payload: invalid utf-8 sequence from index 8"},
      {token_of(url64("not json")), "Failed to parse JWT claims: expected ident at line 1 column 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.token), c.outcome) << c.token;
}

TEST(TokenClaims, AHugePayloadEndsInTheReadersWords) {
  const std::string padding(1024 * 1024, 'x');
  EXPECT_EQ(read(token_of(url64(R"({"pad":")" + padding + R"(","sub":"u9"})"))), "user u9");
  // Ten MiB of "A" is a multiple of 4 and decodes to 7864320 zero bytes, which are valid UTF-8, so
  // the failure comes from the JSON reader.
  EXPECT_EQ(read(token_of(std::string(10 * 1024 * 1024, 'A'))),
            "Failed to parse JWT claims: expected value at line 1 column 1");
}

}  // namespace
}  // namespace solvaro::backend::firebase
