/*
 * Runs reply bodies through error_text_from_body and compares the text a user would be shown. A
 * usable message inside JSON wins, a short plain body is used as it is, and anything else gives
 * the fallback "HTTP 403".
 */
#include "solvaro/backend/reply_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace solvaro::backend {
namespace {

TEST(ErrorTextFromBody, PicksTheFirstNonEmptyMessageElseAShortPlainBody) {
  const std::string exactly300(300, 'x');
  const std::string replaced = "\xef\xbf\xbd";
  // 300 replacement characters take 900 bytes, so the length limit counts characters, not bytes.
  std::string latin300_replaced;
  for (int i = 0; i < 300; ++i) latin300_replaced += replaced;
  // Valid JSON without a text message gives the fallback even when short, as "42" does, while
  // broken JSON counts as plain text. Surrounding space is trimmed before measuring: 300
  // characters between two spaces pass, 301 don't.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"message":"  Quota exceeded "})", "Quota exceeded"},
      {R"({"message":"first","error":"second"})", "first"},
      {R"({"message":"  ","error":" fallback text "})", "fallback text"},
      {R"({"error":{"message":" Job closed "}})", "Job closed"},
      {R"({"error":{"code":403}})", "HTTP 403"},
      {R"({"message":7})", "HTTP 403"},
      {R"(["message"])", "HTTP 403"},
      {"42", "HTTP 403"},
      {R"("short")", "HTTP 403"},
      {"null", "HTTP 403"},
      {"  Forbidden by policy \n", "Forbidden by policy"},
      {"\xe2\x80\x83 spaced \xc2\xa0", "spaced"},
      {" " + exactly300 + " ", exactly300},
      {exactly300 + "x", "HTTP 403"},
      {"<html><body>403</body></html>", "HTTP 403"},
      {"", "HTTP 403"},
      {" \t\n ", "HTTP 403"},
      {R"({"message": broken)", R"({"message": broken)"},
      // Whatever the body holds, the text is UTF-8 without NUL.
      {std::string("Bad\0gateway", 11), "Bad" + replaced + "gateway"},
      {"Caf\xe9 closed", "Caf" + replaced + " closed"},
      {std::string(300, '\xe9'), latin300_replaced},
      {R"({"message":"a\u0000b"})", "a" + replaced + "b"},
      {R"({"error":{"message":"Caf\u00e9 \u0000"}})", "Caf\xc3\xa9 " + replaced},
  };
  for (const auto& [body, out] : cases) EXPECT_EQ(error_text_from_body(body, "HTTP 403"), out) << body;
}

}  // namespace
}  // namespace solvaro::backend
