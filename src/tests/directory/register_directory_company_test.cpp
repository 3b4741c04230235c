// Taking directory companies into the running registry.
#include "solvaro/directory/register_directory_company.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/json/reader.hpp"

namespace solvaro {
namespace {

// Parses the configuration text into a company as the directory would hand it over. The kind
// defaults to cloudflare, so only the unknown-kind case passes another.
DirectoryCompany directory_company(std::string id, std::string name, std::string config_json,
                                   std::string type = "cloudflare") {
  auto config = core::json::parse(config_json);
  EXPECT_TRUE(config) << config_json;
  return {.id = std::move(id),
          .name = std::move(name),
          .backend_type = std::move(type),
          .backend_config = *config};
}

// The two configurations differ only in their host, so a different outcome between them comes from
// the address check.
constexpr const char* kGoodConfig = R"({"api_base_url":"https://api.acme.test","source_site":"new"})";
constexpr const char* kRefusedConfig = R"({"api_base_url":"https://10.0.0.1","source_site":"new"})";

// Branding and OAuth are filled in because a directory company carries neither, so a replaced
// entry can show that both were kept.
TenantEntry known(std::string id, bool active = true) {
  return {.id = std::move(id),
          .name = "Known",
          .backend_provider = BackendType::Firebase,
          .backend_config = FirebaseConfig{.api_key = "k", .project_id = "known"},
          .branding = TenantBrandingConfig{.primary_color = "#101010"},
          .oauth = OAuthTenantConfig{.google_client_id = "g"},
          .active = active};
}

// The result depends on the entry already held and on whether the company can be built into an
// entry. A failed build is an error when nothing is held; with a known entry in the registry the
// same failure still registers and leaves that entry as it was.
TEST(RegisterDirectoryCompany, DecidesByTheEntryHeldAndWhetherTheCompanyBuilds) {
  const TenantEntry built_in = built_in_tenant_registry().tenants.at(0);
  struct Case {
    std::string name;
    std::vector<TenantEntry> held;
    DirectoryCompany company;
    std::string error;                  // empty: registered
    std::vector<TenantEntry> expected;  // the registry after it
  };
  TenantEntry taken_in{
      .id = "NEW",
      .name = "New Co",
      .backend_provider = BackendType::Cloudflare,
      .backend_config = CloudflareConfig{.api_base_url = "https://api.acme.test", .source_site = "new"}};
  // Ids match without regard to case: held "new" gives way to "NEW", which takes its name and back
  // end from the company and these two fields from the old entry.
  TenantEntry replacing = taken_in;
  replacing.branding = known("x").branding;
  replacing.oauth = known("x").oauth;
  // The built-in back end stays although the company arrives with kGoodConfig.
  TenantEntry renamed_built_in = built_in;
  renamed_built_in.name = "Renamed";
  TenantEntry inactive_built_in = built_in;
  inactive_built_in.active = false;

  const std::vector<Case> cases{
      {"new company", {}, directory_company("NEW", "New Co", kGoodConfig), "", {taken_in}},
      {"refused address, nothing held",
       {},
       directory_company("NEW", "New Co", kRefusedConfig),
       "backend address refused: the host is an IP address, not a name",
       {}},
      {"unknown kind",
       {},
       directory_company("NEW", "New Co", kGoodConfig, "azure"),
       "unsupported backend_type azure",
       {}},
      {"built-in id not held",
       {},
       directory_company(built_in.id, "Morvel", kGoodConfig),
       "Morvel is not available on this device",
       {}},
      {"built-in id held inactive",
       {inactive_built_in},
       directory_company(built_in.id, "Morvel", kGoodConfig),
       "Morvel is not available on this device",
       {inactive_built_in}},
      {"known, replaced in the directory's letter case with its branding and OAuth kept",
       {known("new")},
       directory_company("NEW", "New Co", kGoodConfig),
       "",
       {replacing}},
      {"known, company does not build",
       {known("new")},
       directory_company("NEW", "New Co", kRefusedConfig),
       "",
       {known("new")}},
      {"built-in held: only the name changes",
       {built_in},
       directory_company(built_in.id, "Renamed", kGoodConfig),
       "",
       {renamed_built_in}},
  };
  for (const auto& c : cases) {
    // A new store for each case keeps entries and cached providers of one case out of the next.
    TenantRegistryStore store;
    store.registry.tenants = c.held;
    (*store.provider_cache->write().value())["new"] = nullptr;  // a cached provider of the id
    auto registered = register_directory_company(store, c.company);
    EXPECT_EQ(registered ? "" : registered.error().message, c.error) << c.name;
    EXPECT_EQ(store.registry.tenants, c.expected) << c.name;
    // The provider is cached under "new", so tenant_cache_key has to turn "NEW" into that key for
    // a drop to be expected. A built-in id has another key, so the rename case registers yet
    // leaves "new" cached.
    const bool dropped = registered && tenant_cache_key(c.company.id) == "new";
    EXPECT_EQ((*store.provider_cache->read().value()).contains("new"), !dropped)
        << c.name << ": a registration drops the company's cached provider, a refusal keeps it";
  }
}

}  // namespace
}  // namespace solvaro
