// Searching and looking up the registry's companies.
#include "solvaro/auth/company_commands.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace solvaro::auth {
namespace {

// Builds an entry with a filler backend configuration; the search tests vary its id, name and
// active flag.
TenantEntry company(std::string id, std::string name, bool active = true) {
  return {.id = std::move(id),
          .name = std::move(name),
          .backend_config = FirebaseConfig{.api_key = "k", .project_id = "p"},
          .active = active};
}

// Keeps the entries in the order given, which matters where ids repeat and the first active one
// wins.
TenantRegistryStore registry_of(std::vector<TenantEntry> tenants) {
  TenantRegistryStore store;
  store.registry.tenants = std::move(tenants);
  return store;
}

// Keeps the order of the results, so comparing the lists checks the ranking as well as the
// matches.
std::vector<std::string> ids(const std::vector<CompanyInfo>& found) {
  std::vector<std::string> out;
  for (const auto& info : found) out.push_back(info.id);
  return out;
}

TEST(SearchCompanies, OrdersByIdOnlyExactThenPrefixThenBytes) {
  const auto registry = registry_of({
      company("zeta", "Nord Zeta"),  // found by its name only
      company("nordic-air", "Nordic Air"),
      company("Nord", "North Ltd"),
      company("Alpha-Nord", "Alpha"),
      company("NORDWIND", "Wind"),
      company("nord-x", "Inactive", false),
      company("fjord", "NORD Fjord"),
      company("élan", "Élan Énergie"),
      company("ÉCLAT", "Éclat"),
      company("οδος", "ΟΔΟΣ Ltd"),
  });
  struct Case {
    std::string query;
    std::vector<std::string> ids;
  };
  // For "NORD", the id Nord is equal when case is ignored and comes first. NORDWIND and nordic-air
  // start with the query and follow in byte order, capitals before small letters. Alpha-Nord,
  // fjord and zeta come last, again by bytes, though fjord and zeta match by name alone. The empty
  // query finds each active company; accented and Greek ids sort after the ASCII ones because
  // their UTF-8 bytes are larger.
  for (const auto& [query, expected] : std::vector<Case>{
           {"NORD", {"Nord", "NORDWIND", "nordic-air", "Alpha-Nord", "fjord", "zeta"}},
           {"nordwind", {"NORDWIND"}},
           {"", {"Alpha-Nord", "NORDWIND", "Nord", "fjord", "nordic-air", "zeta", "ÉCLAT", "élan", "οδος"}},
           {"ÉNERGIE", {"élan"}},  // upper-case accents match lower-case ones
           {"éclat", {"ÉCLAT"}},
           {"ΟΔΟΣ", {"οδος"}},  // final sigma: "ΟΔΟΣ" lowers to "οδος"
           {" nord", {}},       // not trimmed
           {"x", {}},           // an inactive company is never found
       }) {
    EXPECT_EQ(ids(matching_companies(registry, query)), expected) << query;
  }
}

TEST(SearchCompanies, ADuplicatedIdStandsForItsFirstActiveEntryEachTime) {
  const auto registry = registry_of({
      company("ACME", "Old", false),
      company("acme", "First"),
      company("Acme", "Second"),
  });
  // The inactive entry drops out and the two active ones each give a result. Both results show
  // "First", even the one that comes from the entry named "Second".
  const auto found = matching_companies(registry, "acme");
  ASSERT_EQ(found.size(), 2u);
  for (const auto& info : found) {
    EXPECT_EQ(info.id, "acme");
    EXPECT_EQ(info.name, "First");
  }
}

TEST(SearchCompanies, CarriesTheColoursAndLogoOfTheBranding) {
  TenantEntry branded = company("acme", "Acme");
  branded.branding = TenantBrandingConfig{
      .primary_color = "#111111", .accent_color = "#222222", .favicon_url = "https://acme.test/i.ico"};
  // The empty query returns both companies ordered by id, so acme is at index 0 and bare at index
  // 1.
  const auto found = matching_companies(registry_of({branded, company("bare", "Bare")}), "");
  ASSERT_EQ(found.size(), 2u);
  // Colours and a logo that are not set appear as null. The accent colour and the favicon are left
  // out, and neither fills in for a missing value.
  EXPECT_EQ(core::json::to_text(found[0]),
            R"({"id":"acme","name":"Acme","exists":true,)"
            R"("branding":{"primary_color":"#111111","secondary_color":null,"logo_url":null}})");
  // A company without branding gets a plain null, not an object full of nulls.
  EXPECT_EQ(core::json::to_text(found[1]), R"({"id":"bare","name":"Bare","exists":true,"branding":null})");
}

}  // namespace
}  // namespace solvaro::auth
