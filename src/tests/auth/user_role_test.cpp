#include "solvaro/auth/user_role.hpp"

#include <gtest/gtest.h>

#include "core/json/record.hpp"

namespace solvaro::auth {
namespace {

TEST(UserRole, OlderNamesReadAsTheirVariantAndWriteItsWord) {
  EXPECT_EQ(core::json::to_text(*core::json::from_text<UserRole>(R"("owner")")), R"("admin")");
  EXPECT_EQ(core::json::to_text(*core::json::from_text<UserRole>(R"({"contractor":null})")),
            R"("subcontractor")");
  EXPECT_EQ(core::json::from_text<UserRole>(R"("ADMIN")").error().message,
            "unknown variant `ADMIN`, expected one of `super_admin`, `admin`, `owner`, `manager`, `sales`, "
            "`staff`, "
            "`engineer`, `contractor`, `subcontractor`, `customer` at line 1 column 7");
}

}  // namespace
}  // namespace solvaro::auth
