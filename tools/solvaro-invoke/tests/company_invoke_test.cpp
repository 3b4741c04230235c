// The company, back-end information and session commands through the
// program, against the loopback fakes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sign_in_fixture.hpp"

namespace solvaro::testing {
namespace {

TenantEntry firebase_company(std::string id, std::string name, bool active = true) {
  FirebaseConfig config{.api_key = "key-" + id, .project_id = tenant_cache_key(id) + "-prod"};
  return {.id = std::move(id),
          .name = std::move(name),
          .backend_provider = BackendType::Firebase,
          .backend_config = std::move(config),
          .active = active};
}

std::vector<std::string> ids_of(const nlohmann::json& companies) {
  std::vector<std::string> ids;
  for (const auto& company : companies) ids.push_back(company["id"]);
  return ids;
}

TEST_F(SignInInvoke, CompaniesAreFoundListedAndDescribedFromTheRegistryAlone) {
  companies = {
      firebase_company("Nord", "North Ltd"),
      firebase_company("nordic-air", "Nordic Air"),
      firebase_company("Alpha-Nord", "Alpha"),
      {.id = "fjord",
       .name = "NORD Fjord",
       .backend_provider = BackendType::Cloudflare,
       .backend_config = CloudflareConfig{.api_base_url = "https://api.acme.test", .source_site = "fjord"}},
      firebase_company("nord-x", "Nord X", false),
  };
  auto ran = run_lines({
      request("search_companies", {{"query", "NORD"}}),
      request("list_companies", nlohmann::json::object()),
      request("lookup_company", {{"companyId", "NORD-X"}}),
      request("lookup_company", {{"companyId", "NORDIC-AIR"}}),
      request("get_tenant_branding", nlohmann::json::object()),
      request("get_backend_info", nlohmann::json::object()),
      request("get_firebase_config", {{"companyId", "NORD"}}),
      request("get_firebase_config", {{"companyId", "fjord"}}),
      request("search_companies", nlohmann::json::object()),
  });
  EXPECT_EQ(ids_of(ok_of(ran.answers[0])),
            (std::vector<std::string>{"Nord", "nordic-air", "Alpha-Nord", "fjord"}));
  EXPECT_EQ(ok_of(ran.answers[1]),
            (nlohmann::json{"Nord", "nordic-air", "Alpha-Nord", "fjord", "morvel-direct", "solvaro-app"}));
  EXPECT_EQ(ran.answers[2], R"({"ok":{"id":"NORD-X","name":"","exists":false,"branding":null}})");
  EXPECT_EQ(ran.answers[3],
            R"({"ok":{"id":"nordic-air","name":"Nordic Air","exists":true,"branding":null}})");
  EXPECT_EQ(ran.answers[4],
            R"({"ok":{"company_name":"Solvaro","primary_color":"#22c55e","secondary_color":"#1f2937",)"
            R"("accent_color":"#f59e0b","logo_url":null,"favicon_url":null,"custom_css":null}})");
  EXPECT_EQ(ran.answers[5], R"({"ok":{"provider":"none","is_connected":false,"tenant_count":6}})");
  EXPECT_EQ(ran.answers[6],
            R"({"ok":{"apiKey":"key-Nord","authDomain":"nord-prod.firebaseapp.com","projectId":"nord-prod",)"
            R"("storageBucket":"nord-prod.firebasestorage.app"}})");
  EXPECT_EQ(err_of(ran.answers[7]), "Firebase not configured for this company");
  EXPECT_EQ(err_of(ran.answers[8]),
            "invalid args `query` for command `search_companies`: command "
            "search_companies missing required key query");
  EXPECT_TRUE(cloud().requests().empty()) << "no network";
}

TEST_F(SignInInvoke, SignedInTheBackEndIsNamedAndLogoutForgetsTheSession) {
  struct Case {
    std::string company;
    std::string email;
    std::string password;
    std::string provider;
  };
  for (const auto& c : std::vector<Case>{{"acme", "ann@acme.test", "pw-ann", "Firebase"},
                                         {"cloudco", "bob@cloud.test", "pw-bob", "cloudflare"}}) {
    std::filesystem::remove_all(data());
    auto ran = run_lines({
        request("login", {{"email", c.email}, {"password", c.password}, {"companyId", c.company}}),
        request("get_backend_info", nlohmann::json::object()),
        request("logout", nlohmann::json::object()),
        request("get_current_tenant", nlohmann::json::object()),
        request("get_offline_identity", nlohmann::json::object()),
        request("get_backend_info", nlohmann::json::object()),
        request("logout", nlohmann::json::object()),
        request("get_current_tenant", nlohmann::json::object()),
    });
    ASSERT_TRUE(ok_of(ran.answers[0]).is_object()) << ran.answers[0];
    EXPECT_EQ(ran.answers[1],
              R"({"ok":{"provider":")" + c.provider + R"(","is_connected":true,"tenant_count":4}})");
    for (std::size_t i : {2, 3, 4, 6, 7})
      EXPECT_EQ(ran.answers[i], R"({"ok":null})") << c.company << " " << i;
    EXPECT_EQ(ran.answers[5], R"({"ok":{"provider":"none","is_connected":false,"tenant_count":4}})");
    EXPECT_EQ(ran.tagged("👋 User logged out").size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(data() / "offline_identity.json"));
  }
}

TEST_F(SignInInvoke, SubcontractorsNeedASessionAndAnswerNoData) {
  const std::vector<std::string> asks{
      request("get_subcontractor", {{"subcontractorId", "s1"}}),
      request("list_subcontractors", {{"status", "approved"}}),
      request("list_subcontractors", nlohmann::json::object()),
      request("get_subcontractor", nlohmann::json::object()),
  };
  std::vector<std::string> signed_in{
      request("login", {{"email", "ann@acme.test"}, {"password", "pw-ann"}, {"companyId", "acme"}})};
  signed_in.insert(signed_in.end(), asks.begin(), asks.end());
  auto ran = run_lines(signed_in);
  EXPECT_EQ(ran.answers[1], R"({"ok":null})");
  EXPECT_EQ(ran.answers[2], R"({"ok":[]})");
  EXPECT_EQ(ran.answers[3], R"({"ok":[]})");
  const std::string missing =
      "invalid args `subcontractorId` for command `get_subcontractor`: command "
      "get_subcontractor missing required key subcontractorId";
  EXPECT_EQ(err_of(ran.answers[4]), missing);

  // A new start: the identity remembered a moment ago is fresh, but no sign-in.
  ASSERT_TRUE(std::filesystem::exists(data() / "offline_identity.json"));
  ran = run_lines(asks);
  for (std::size_t i : {0, 1, 2}) EXPECT_EQ(err_of(ran.answers[i]), "Not authenticated") << i;
  EXPECT_EQ(err_of(ran.answers[3]), missing) << "arguments are read first";
}

}  // namespace
}  // namespace solvaro::testing
