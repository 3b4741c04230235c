// The provider through the back-end interface: the five operations that
// reach the service in one working session, and the ones that send nothing.
#include "cloudflare_fixture.hpp"

namespace solvaro::backend::cloudflare {
namespace {

using SlotTableTest = CloudflareTest;

TEST_F(SlotTableTest, ASessionThroughTheInterface) {
  // Seeded before the provider is used, so that the listing below has one job to find.
  cloud().with_world([](fakes::World& w) {
    w.cloudflare.at(std::string(kHost)).jobs =
        nlohmann::json::parse(R"([{"id":"j1","installation_type":"solar","status":"pending"}])");
  });
  auto built = provider();
  // Calls go through the const base interface, as the application's would; the reference is valid
  // only while `built` lives.
  const BackendProvider& p = *built;
  auto session =
      p.authenticate({.email = "ann@acme.test", .password = core::Secret("pw"), .tenant_id = "acme"});
  ASSERT_TRUE(session) << session.error().message;
  // The session's access token is what the data operations take as their id token.
  auto jobs = p.list_jobs({.tenant_id = "acme", .id_token = core::Secret(session->access_token)});
  ASSERT_TRUE(jobs) << jobs.error().message;
  EXPECT_EQ(jobs->size(), 1u);

  VerifiedPhotoUpload upload;
  upload.image = {1, 2, 3};
  upload.filename = "a.jpg";
  upload.manifest_json = R"({"id":"m1"})";
  auto stored = p.upload_verified_photo(
      {.tenant_id = "acme", .upload = upload, .id_token = core::Secret(session->access_token)});
  ASSERT_TRUE(stored) << stored.error().message;
  // The fake received the three image bytes unchanged.
  EXPECT_EQ(tenant().intakes.at(0).image, "\x01\x02\x03");

  // Without a refresh token this sends an empty one and fails at the next check, instead of
  // reading an empty optional.
  auto renewed = p.refresh_token({.refresh_token = session->refresh_token.value_or(core::Secret())});
  ASSERT_TRUE(renewed) << renewed.error().message;
  EXPECT_TRUE(p.sign_out({.access_token = core::Secret(renewed->access_token)}));
  // The token just signed out is used once more: the 401 shows that sign-out ended it at the
  // service and not only locally.
  EXPECT_EQ(error_of(p.list_jobs({.tenant_id = "acme", .id_token = core::Secret(renewed->access_token)})),
            "Cloudflare jobs fetch failed: HTTP 401 \u2014 {\"error\":\"Unauthorized\",\"ok\":false}");
  // The failed listing is reported to its caller alone.
  EXPECT_TRUE(lines.empty());
}

TEST_F(SlotTableTest, HealthAndPullSendNothingEvenWithTheServiceDown) {
  auto built = provider("https://offline.invalid");
  const BackendProvider& p = *built;
  // True even for an unreachable host, so this result says nothing about whether the service is
  // up.
  EXPECT_EQ(p.health_check(), BackendResult<bool>(true));
  auto pulled = p.sync({.tenant_id = "acme",
                        .user_id = "cf-u1",
                        .last_pull_at = "2025-01-01T00:00:00+00:00",
                        .id_token = core::Secret("token")});
  ASSERT_TRUE(pulled);
  // Three empty lists and the clock's present time, not the last_pull_at passed in. The half
  // second shown here is absent from session expiries, which are whole seconds.
  EXPECT_EQ(*pulled, (SyncResult{{}, {}, {}, "2025-03-07T10:00:00.500+00:00"}));
  EXPECT_TRUE(p.requires_upload_manifest());
  EXPECT_TRUE(cloud().requests().empty());
}

}  // namespace
}  // namespace solvaro::backend::cloudflare
