/*
 * Checks the application state against a real data folder: loading it, the backend slot, and
 * signing in and out. load() builds an AppState under the "data" subfolder of the test's
 * directory; the tests then call the functions that take this state and read its slots back
 * through their locks. A slot's lock can be poisoned by an exception, so poison() shows which
 * steps stop with kPoisoned and which carry on. Steps within a test build on one another, since
 * they share one state and one folder.
 */
#include "solvaro/app/app_state.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "../data_folder.hpp"
#include "core/tests/error_of.hpp"
#include "solvaro/backend/cloudflare/cloudflare_provider.hpp"

namespace solvaro {
namespace {

using core::testing::error_of;

using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr std::string_view kPoisoned = "poisoned lock: another task failed inside";

// Throws while the write guard is still in scope, so the guard is destroyed by stack unwinding,
// and that is what marks the lock as poisoned. The exception ends here; the slot's later users see
// only the mark.
template <class Guarded>
void poison(Guarded& guarded) {
  try {
    auto held = guarded.write();
    throw std::runtime_error("failed while writing");
  } catch (const std::runtime_error&) {
  }
}

class AppStateTest : public testing::DataFolder {
 protected:
  AppState load() {
    std::ostringstream log;
    auto state = load_app_state(dir_ / "data", now_utc(), log);
    EXPECT_TRUE(state) << state.error().message;
    return std::move(*state);
  }
  static auth::AuthSession ann() {
    return {.tenant_id = "acme",
            .user_id = "u1",
            .user_email = "ann@acme.test",
            .user_role = auth::UserRole::admin};
  }
  std::filesystem::path identity_file() const { return dir_ / "data" / "offline_identity.json"; }
};

TEST_F(AppStateTest, LoadsTheFolderDatabaseRegistryAndAFreshIdentity) {
  std::filesystem::create_directories(dir_ / "data");
  // The identity is saved before load() runs, so finding it in the slot below proves that loading
  // reads the file.
  OfflineIdentity remembered = offline_identity_from_session(ann(), now_utc());
  ASSERT_TRUE(save_offline_identity(dir_ / "data", remembered));

  AppState state = load();
  EXPECT_EQ(state.app_data_dir, dir_ / "data");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "solvaro.db"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "tenant_registry.json"));
  EXPECT_FALSE(active_tenant_ids(**state.registry->read()).empty());
  auto identity = state.offline_identity->read();
  // The first test asks whether the lock was granted, the second whether the slot holds an
  // identity: one star reaches the guard, two reach the optional inside it.
  ASSERT_TRUE(identity && **identity);
  EXPECT_EQ((**identity)->user_email, "ann@acme.test");
  EXPECT_FALSE(**state.session->read());
  EXPECT_FALSE(**state.pending_oauth->lock());
}

TEST_F(AppStateTest, EachFatalStepNamesItself) {
  // A plain file stands where a parent folder is needed, so "a_file/data" cannot be created.
  write("a_file", "");
  std::ostringstream log;
  EXPECT_THAT(error_of(load_app_state(dir_ / "a_file" / "data", now_utc(), log)),
              StartsWith("Failed to create app data directory: "));

  // A folder takes the database's file name. Creating "data" still succeeds, so the failure moves
  // on to the database step and its own prefix.
  std::filesystem::create_directories(dir_ / "data" / "solvaro.db");
  EXPECT_THAT(error_of(load_app_state(dir_ / "data", now_utc(), log)),
              StartsWith("Failed to initialize database: "));
}

TEST_F(AppStateTest, TheBackendSlotAnswersNotLoggedInWhenEmpty) {
  AppState state = load();
  EXPECT_EQ(error_of(current_backend(state)), "Not logged in - no backend provider active");
  std::shared_ptr<BackendProvider> provider =
      backend::cloudflare::new_cloudflare_provider({}, std::make_shared<core::SystemClock>()).value();
  // Stored as "Acme" and asked for below as "ACME", so the lookup has to fold case.
  ASSERT_TRUE(set_backend(state, "Acme", provider));
  EXPECT_EQ(*current_backend(state), provider);
  EXPECT_EQ(*current_backend_for(state, "ACME"), provider) << "ids match ignoring ASCII case";
  EXPECT_EQ(error_of(current_backend_for(state, "globex")), "Not logged in - no backend provider active")
      << "another company's caller is never handed this provider";
  ASSERT_TRUE(clear_backend(state));
  EXPECT_FALSE(current_backend(state));

  poison(*state.backend);
  EXPECT_EQ(error_of(set_backend(state, "acme", provider)), kPoisoned);
  // The slot was emptied before it was poisoned, so the local handle is the one owner left. A
  // count of 2 would mean the failed call had kept its copy.
  EXPECT_EQ(provider.use_count(), 1) << "the refused handle is released";
  EXPECT_EQ(error_of(current_backend(state)), kPoisoned);
}

TEST_F(AppStateTest, SignInAndOutMoveSessionIdentityAndFileTogether) {
  AppState state = load();
  std::ostringstream warn;
  ASSERT_TRUE(store_session(state, ann(), now_utc(), warn));
  EXPECT_EQ(warn.str(), "");
  EXPECT_EQ((**state.session->read())->user_id, "u1");
  EXPECT_EQ((**state.offline_identity->read())->user_role, auth::UserRole::admin);
  EXPECT_THAT(read("data/offline_identity.json"), HasSubstr(R"("user_role": "admin")"));

  ASSERT_TRUE(clear_session(state));
  EXPECT_FALSE(**state.session->read());
  EXPECT_FALSE(**state.offline_identity->read());
  EXPECT_FALSE(std::filesystem::exists(identity_file()));
  // By now the slots are empty and the file is gone, so neither may be required for signing out.
  EXPECT_TRUE(clear_session(state)) << "signing out twice is no failure";
}

TEST_F(AppStateTest, AnUnwritableIdentityFileOnlyWarns) {
  AppState state = load();
  // A folder under the temporary file's name blocks the save, while the data folder itself stays
  // writable.
  std::filesystem::create_directories(dir_ / "data" / "offline_identity.json.tmp");
  std::ostringstream warn;
  ASSERT_TRUE(store_session(state, ann(), now_utc(), warn));
  EXPECT_THAT(
      warn.str(),
      StartsWith("⚠️ Signed in, but surveys will not open offline after a restart: Failed to create "));
  EXPECT_TRUE(**state.offline_identity->read()) << "kept in memory all the same";
}

TEST_F(AppStateTest, PoisonedSlotsStopOrAreSkippedAsEachStepSays) {
  AppState state = load();
  ASSERT_TRUE(store_session(state, ann(), now_utc()));

  // The identity slot fails first and the session slot later, because the first half still needs a
  // working session lock to show that the session and the file are cleared.
  poison(*state.offline_identity);
  ASSERT_TRUE(clear_session(state)) << "a poisoned identity slot is passed over";
  EXPECT_FALSE(**state.session->read());
  EXPECT_FALSE(std::filesystem::exists(identity_file()));

  poison(*state.session);
  EXPECT_EQ(error_of(store_session(state, ann(), now_utc())), kPoisoned);
  // The earlier clear_session removed the file, so finding it here could only mean that the
  // refused sign-in wrote it.
  EXPECT_FALSE(std::filesystem::exists(identity_file())) << "nothing is written after a refused sign-in";
  EXPECT_EQ(error_of(clear_session(state)), kPoisoned);
}

}  // namespace
}  // namespace solvaro
