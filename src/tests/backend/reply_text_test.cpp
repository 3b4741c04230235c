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
  const std::pair<std::string, std::string_view> cases[] = {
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
  };
  for (const auto& [body, out] : cases) EXPECT_EQ(error_text_from_body(body, "HTTP 403"), out) << body;
}

}  // namespace
}  // namespace solvaro::backend
