/*
 * Pins two ways from a role word to a UserRole: JSON reading, which accepts older names but
 * rejects unknown words, and parse_user_role, which answers customer for words it does not know.
 */
#include "solvaro/auth/user_role.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "core/json/record.hpp"
#include "core/tests/error_of.hpp"

namespace solvaro::auth {
namespace {

using core::testing::error_of;

TEST(UserRole, OlderNamesReadAsTheirVariantAndWriteItsWord) {
  EXPECT_EQ(core::json::to_text(*core::json::from_text<UserRole>(R"("owner")")), R"("admin")");
  EXPECT_EQ(core::json::to_text(*core::json::from_text<UserRole>(R"({"contractor":null})")),
            R"("subcontractor")");
  // Matching is case-sensitive, and column 7 is the closing quote: five letters plus two quotes.
  EXPECT_EQ(error_of(core::json::from_text<UserRole>(R"("ADMIN")")),
            "unknown variant `ADMIN`, expected one of `super_admin`, `admin`, `owner`, `manager`, `sales`, "
            "`staff`, "
            "`engineer`, `contractor`, `subcontractor`, `customer` at line 1 column 7");
}

TEST(UserRole, ParsedRoleTextsFallBackToCustomer) {
  // "Admin" and " admin" give customer because the text is neither case-folded nor trimmed before
  // it is matched.
  for (auto [text, role] : std::vector<std::pair<std::string_view, UserRole>>{
           {"super_admin", UserRole::super_admin},
           {"owner", UserRole::admin},
           {"contractor", UserRole::subcontractor},
           {"customer", UserRole::customer},
           {"Admin", UserRole::customer},
           {" admin", UserRole::customer},
           {"", UserRole::customer},
       }) {
    EXPECT_EQ(parse_user_role(text), role) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace solvaro::auth
