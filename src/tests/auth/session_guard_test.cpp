/*
 * Checks that the tenant and user ids read from a session slot are copies of the session's values,
 * and that an empty or poisoned slot yields an error text instead.
 */
#include "solvaro/auth/session_guard.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/tests/error_of.hpp"

namespace solvaro::auth {
namespace {

using core::testing::error_of;

TEST(SessionGuard, CopiesTheIdsOrRefuses) {
  SessionSlot slot;
  EXPECT_EQ(error_of(current_tenant_id(slot)), "Not authenticated");
  EXPECT_EQ(error_of(current_user_id(slot)), "Not authenticated");

  auth::AuthSession session;
  session.user_id = "u1";
  **slot.write() = session;
  auto tenant = current_tenant_id(slot);
  ASSERT_TRUE(tenant);
  EXPECT_EQ(*tenant, "");  // an empty id is not a failure
  EXPECT_EQ(current_user_id(slot).value(), "u1");

  **slot.write() = std::nullopt;
  EXPECT_EQ(*tenant, "");
  EXPECT_EQ(error_of(current_tenant_id(slot)), "Not authenticated");

  try {
    // Stack unwinding destroys the held write access while the exception is in flight, and that
    // alone poisons the slot for both readers below.
    auto held = slot.write();
    throw std::runtime_error("writer failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(error_of(current_tenant_id(slot)), "poisoned lock: another task failed inside");
  EXPECT_EQ(error_of(current_user_id(slot)), "poisoned lock: another task failed inside");
}

}  // namespace
}  // namespace solvaro::auth
