/*
 * Checks three small helpers used by synchronisation: reading ids from the shared session slot,
 * choosing the base address for evidence requests, and wording a failed file read. Failures come
 * back as results with a message, not as exceptions, so the tests compare the exact wording.
 */
#include "solvaro/sync/text_helpers.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace solvaro::sync {
namespace {

TEST(SessionGuard, CopiesTheIdsOrRefuses) {
  SessionSlot slot;
  EXPECT_EQ(current_tenant_id(slot).error().message, "Not authenticated");
  EXPECT_EQ(current_user_id(slot).error().message, "Not authenticated");

  auth::AuthSession session;
  session.user_id = "u1";
  **slot.write() = session;
  // Kept across the sign-out below to show that it is a copy: clearing the slot affects later
  // calls but not an id already handed out.
  auto tenant = current_tenant_id(slot);
  ASSERT_TRUE(tenant);
  EXPECT_EQ(*tenant, "");  // an empty id is not a failure
  EXPECT_EQ(current_user_id(slot).value(), "u1");

  **slot.write() = std::nullopt;
  EXPECT_EQ(*tenant, "");
  EXPECT_EQ(current_tenant_id(slot).error().message, "Not authenticated");

  // The write guard is destroyed while the exception unwinds, which marks the lock as poisoned.
  // Later reads report that instead of "Not authenticated". The slot stays in that state, so this
  // step has to come last.
  try {
    auto held = slot.write();
    throw std::runtime_error("writer failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(current_tenant_id(slot).error().message, "poisoned lock: another task failed inside");
  EXPECT_EQ(current_user_id(slot).error().message, "poisoned lock: another task failed inside");
}

TEST(EvidenceApiBase, TenantsOwnBaseOnlyForFirebase) {
  // Asked for with no tenant base, this is the fallback the other cases are compared with, so the
  // test need not repeat the address.
  const std::string built_in = default_evidence_api_base(std::nullopt);
  EXPECT_FALSE(built_in.empty());
  EXPECT_FALSE(built_in.ends_with('/'));

  TenantEntry firebase{.id = "acme", .backend_config = FirebaseConfig{.evidence_api_base = "https://ev.acme.test"}};
  TenantEntry unset{.id = "b", .backend_config = FirebaseConfig{}};
  TenantEntry empty{.id = "c", .backend_config = FirebaseConfig{.evidence_api_base = ""}};
  TenantEntry cloudflare{.id = "d", .backend_config = CloudflareConfig{}};
  EXPECT_EQ(default_evidence_api_base(evidence_api_base(firebase)), "https://ev.acme.test");
  EXPECT_EQ(default_evidence_api_base(evidence_api_base(unset)), built_in);
  EXPECT_EQ(evidence_api_base(empty), built_in);  // an empty base counts as unset
  // Another backend has no base of its own and answers with no value, leaving the fallback to
  // default_evidence_api_base.
  EXPECT_EQ(evidence_api_base(cloudflare), std::nullopt);
  EXPECT_EQ(default_evidence_api_base(evidence_api_base(std::nullopt)), built_in);
}

TEST(AnalysisErrorText, WordsAFailedRead) {
  std::vector<std::uint8_t> bytes{1, 2, 3};
  // A successful read passes through with its bytes unchanged; only the error side is reworded,
  // with the system's text after a fixed prefix.
  EXPECT_EQ(analysis_error_text(bytes).value(), bytes);
  auto failed = analysis_error_text(std::unexpected(std::make_error_code(std::errc::no_such_file_or_directory)));
  EXPECT_EQ(failed.error().message, "Failed to read file: No such file or directory");
}

}  // namespace
}  // namespace solvaro::sync
