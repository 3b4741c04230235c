#include "solvaro/directory/offline_identity.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../data_folder.hpp"
#include "core/tests/error_of.hpp"

namespace solvaro {
namespace {

using core::testing::error_of;

using auth::UserRole;

// 2026-12-13T09:00:00+00:00
constexpr core::Timestamp kNow{1'797'152'400, 0};

OfflineIdentity signed_in_at(std::string when) {
  return OfflineIdentity{"acme", "u1", "ann@acme.test", UserRole::engineer, std::move(when)};
}

std::string at(std::int64_t seconds_from_now, std::uint32_t nanos = 0) {
  return core::format_rfc3339(core::Timestamp{kNow.seconds + seconds_from_now, nanos});
}

TEST(OfflineIdentityFreshness, FourteenDaysBackAndFiveMinutesAheadAreTheBounds) {
  struct Case {
    std::string signed_in_at;
    bool fresh;
  };
  for (const auto& [when, fresh] : std::vector<Case>{
           {at(0), true},
           {at(-1'209'600), true},
           {at(-1'209'601, 999'999'999), false},  // one nanosecond past 14 days
           {at(-1'209'601), false},
           {at(300), true},
           {at(300, 1), false},
           {at(301), false},
           {"2026-12-13T10:04:00+01:00", true},  // 4 minutes ahead, another offset
           {"2026-12-13 09:00:00", false},
           {"", false},
       }) {
    EXPECT_EQ(offline_identity_is_fresh(signed_in_at(when), kNow), fresh) << when;
  }
}

TEST(OfflineIdentityFromSession, CopiesTheUserAndStampsTheTimeInTheProgramsForm) {
  const auth::AuthSession session{
      .tenant_id = "acme", .user_id = "u1", .user_email = "ann@acme.test", .user_role = UserRole::manager};
  auto whole = offline_identity_from_session(session, kNow);
  EXPECT_EQ(core::json::to_text(whole),
            R"({"tenant_id":"acme","user_id":"u1","user_email":"ann@acme.test","user_role":"manager",)"
            R"("signed_in_at":"2026-12-13T09:00:00+00:00"})");
  EXPECT_EQ(offline_identity_from_session(session, {kNow.seconds, 250'000'000}).signed_in_at,
            "2026-12-13T09:00:00.250+00:00");
}

using OfflineIdentityFile = testing::DataFolder;

TEST_F(OfflineIdentityFile, LoadsOnlyAReadableFreshIdentity) {
  const std::string fresh = at(-60);
  const std::string members = fmt::format(R"("user_id":"u1","user_email":"e","signed_in_at":"{}")", fresh);
  struct Case {
    std::string text;
    std::optional<UserRole> loads_as;
  };
  for (const auto& [text, loads_as] : std::vector<Case>{
           {fmt::format(R"({{"tenant_id":"t","user_role":"owner",{}}})", members), UserRole::admin},
           {fmt::format(R"({{"tenant_id":"t","user_role":"contractor",{}}})", members),
            UserRole::subcontractor},
           {fmt::format(R"({{"tenant_id":"t","user_role":{{"staff":null}},{}}})", members), UserRole::staff},
           {fmt::format(R"({{"tenant_id":"t","user_role":"sales","extra":[1],{}}})", members),
            UserRole::sales},
           {fmt::format(R"({{"tenant_id":"t","user_role":"sales",{}}})", members) + "\n", UserRole::sales},
           {fmt::format(R"(["t","u1","e","engineer","{}"])", fresh), UserRole::engineer},
           {fmt::format(R"({{"tenant_id":"t","user_role":"Admin",{}}})", members), std::nullopt},
           {fmt::format(R"({{"tenant_id":"t","user_role":"sales",{}}})", members) + "x", std::nullopt},
           {R"({"tenant_id":"t","user_role":"sales","user_id":"u1","user_email":"e"})", std::nullopt},
           {R"(["t","u1","e","engineer"])", std::nullopt},
           {fmt::format(R"({{"tenant_id":"t","user_role":"sales","user_id":"u1","user_email":"e",)"
                        R"("signed_in_at":"{}"}})",
                        at(-1'209'601)),
            std::nullopt},
           {"", std::nullopt},
       }) {
    write("offline_identity.json", text);
    auto loaded = load_offline_identity(dir_, kNow);
    EXPECT_EQ(loaded.has_value(), loads_as.has_value()) << text;
    if (loaded && loads_as) {
      EXPECT_EQ(loaded->user_role, *loads_as) << text;
    }
    EXPECT_TRUE(std::filesystem::exists(dir_ / "offline_identity.json")) << "the file stays: " << text;
  }
  std::filesystem::remove(dir_ / "offline_identity.json");
  EXPECT_FALSE(load_offline_identity(dir_, kNow));
}

TEST_F(OfflineIdentityFile, SavesTheExactLayoutPrivatelyAndReadsItBack) {
  auto identity = signed_in_at(at(0));
  identity.user_role = UserRole::admin;
  ASSERT_TRUE(save_offline_identity(dir_, identity));
  EXPECT_EQ(read("offline_identity.json"),
            "{\n"
            "  \"tenant_id\": \"acme\",\n"
            "  \"user_id\": \"u1\",\n"
            "  \"user_email\": \"ann@acme.test\",\n"
            "  \"user_role\": \"admin\",\n"
            "  \"signed_in_at\": \"2026-12-13T09:00:00+00:00\"\n"
            "}");
  struct stat info {};
  ASSERT_EQ(::stat((dir_ / "offline_identity.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "offline_identity.json.tmp"));

  auto loaded = load_offline_identity(dir_, kNow);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(core::json::to_text(*loaded), core::json::to_text(identity));
}

TEST_F(OfflineIdentityFile, ForgettingSucceedsWhenGoneAndReportsOtherFailures) {
  EXPECT_TRUE(forget_offline_identity(dir_));
  ASSERT_TRUE(save_offline_identity(dir_, signed_in_at(at(0))));
  EXPECT_TRUE(forget_offline_identity(dir_));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "offline_identity.json"));

  std::filesystem::create_directories(dir_ / "offline_identity.json" / "in_the_way");
  EXPECT_EQ(error_of(forget_offline_identity(dir_)),
            "Failed to forget the offline sign-in: Directory not empty");
}

}  // namespace
}  // namespace solvaro
