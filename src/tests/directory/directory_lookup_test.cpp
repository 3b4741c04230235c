// The directory lookup against the administration API's loopback fake, on a
// fixed clock, with the cache file in a fresh folder.
#include "solvaro/directory/directory_lookup.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../backend/transported_cloud.hpp"
#include "../data_folder.hpp"
#include "core/json/record.hpp"
#include "solvaro/directory/directory_cache.hpp"

namespace solvaro {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kNowMs = 1'765'000'000'123;
constexpr std::int64_t kDayMs = 86'400'000;
constexpr const char* kAdminHost = "admin.solvaroapp.example";
constexpr const char* kRoute = "/api/solvaro/directory";
constexpr const char* kUnreachable =
    "Could not reach the sign-in directory. Check your connection and try again.";
constexpr const char* kTooMany = "Too many attempts. Wait a few minutes and try again.";

const nlohmann::json kAcme = {
    {"id", "acme"},
    {"name", "Acme Heating"},
    {"backend_type", "cloudflare"},
    {"backend_config", {{"api_base_url", "https://api.acme.test"}, {"source_site", "acme"}}}};
const nlohmann::json kAtAnAddress = {
    {"id", "lan"},
    {"name", "Lan"},
    {"backend_type", "cloudflare"},
    {"backend_config", {{"api_base_url", "https://10.0.0.1"}, {"source_site", "lan"}}}};

class DirectoryLookup : public testing::DataFolder {
 protected:
  void SetUp() override {
    state_.app_data_dir = dir_;
    state_.registry = std::make_shared<core::SharedGuarded<TenantRegistryStore>>();
    state_.out = &out_;
    state_.err = &err_;
    at(kNowMs);
  }

  void at(std::int64_t ms) {
    state_.clock = std::make_shared<core::FixedClock>(
        core::Timestamp{ms / 1000, static_cast<std::uint32_t>(ms % 1000) * 1'000'000});
  }
  void directory(const std::string& email, nlohmann::json companies) {
    fake_.cloud.with_world([&](fakes::World& w) { w.directory[email] = std::move(companies); });
  }
  void fault(fakes::Fault fault) { fake_.cloud.push_fault({kAdminHost, kRoute, "POST"}, std::move(fault)); }
  void remember(const std::string& email, nlohmann::json companies, std::int64_t at_ms) {
    DirectoryCache cache = fresh_directory_cache();
    auto parsed = core::json::from_text<std::vector<DirectoryCompany>>(companies.dump());
    ASSERT_TRUE(parsed) << parsed.error().message;
    remember_lookup(cache, email, *parsed, at_ms);
    ASSERT_TRUE(write_directory_cache(cache, dir_));
  }

  // The answer's ids, or the failure text.
  std::string lookup(const std::string& email) {
    auto found = directory_lookup(state_, {email});
    if (!found) return found.error().message;
    std::string ids;
    for (const auto& info : *found) ids += (ids.empty() ? "" : ",") + info.id;
    return "[" + ids + "]";
  }
  DirectoryCache cache() { return load_directory_cache(dir_); }

  test_support::TransportedCloud fake_{{}};
  DirectoryLookupState state_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(DirectoryLookup, SendsTheNormalisedAddressAloneAndRemembersTheAnswer) {
  directory("ann@example.com", {kAcme});
  EXPECT_EQ(lookup("  ANN@Example.COM\u00a0"), "[acme]");

  const auto sent = fake_.cloud.requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, R"({"email":"ann@example.com"})");  // the fake also refused any credential
  ASSERT_EQ(cache().entries.size(), 1u);
  EXPECT_EQ(cache().entries[0].email, "ann@example.com");
  EXPECT_EQ(cache().entries[0].fetched_at_ms, kNowMs);
  auto registry = state_.registry->read();
  EXPECT_TRUE(find_tenant(**registry, "ACME")) << "the sign-in commands find it now";
}

TEST_F(DirectoryLookup, AFailedRequestStandsOnAnAnswerYoungerThanThirtyDays) {
  struct Case {
    std::string name;
    std::optional<std::int64_t> cached_at;  // none: no cache file
    fakes::Fault fault;
    std::string answer;
    std::string line;  // on standard output
  };
  const std::vector<Case> cases{
      {"429, 29 days", kNowMs - 29 * kDayMs, fakes::Fault::status(429), "[acme]",
       "[directory] lookup failed (rate_limited), using cached answer\n"},
      {"429, 30 days exactly", kNowMs - 30 * kDayMs, fakes::Fault::status(429), kTooMany, ""},
      {"500, stamped later than now", kNowMs + kDayMs, fakes::Fault::status(500), "[acme]",
       "[directory] lookup failed (directory lookup failed: HTTP 500), using cached answer\n"},
      {"500, no file", std::nullopt, fakes::Fault::status(500), kUnreachable, ""},
      {"no version", std::nullopt, fakes::Fault::status(200, R"({"companies":[]})"), kUnreachable, ""},
      {"markup", std::nullopt, fakes::Fault::status(200, "<html><body>Sign in</body></html>"), kUnreachable,
       ""},
      {"a repeated key", std::nullopt,
       fakes::Fault::status(200, R"({"companies":[],"version":1,"version":1})"), kUnreachable, ""},
      {"too deep", std::nullopt, fakes::Fault::status(200, std::string(200, '[') + std::string(200, ']')),
       kUnreachable, ""},
      {"oversized", std::nullopt,
       fakes::Fault::status(200,
                            R"({"version":1,"companies":[],"pad":")" + std::string(2u << 20, 'x') + "\"}"),
       kUnreachable, ""},
      {"dropped", std::nullopt, fakes::Fault::drop(), kUnreachable, ""},
  };
  for (const auto& c : cases) {
    fs::remove(dir_ / kDirectoryCacheFileName);
    out_.str("");
    if (c.cached_at) remember("ann@example.com", {kAcme}, *c.cached_at);
    const auto before = cache().entries;
    fault(c.fault);
    if (c.name == "dropped") fault(c.fault);  // the client tries a dropped connection once more
    EXPECT_EQ(lookup("ann@example.com"), c.answer) << c.name;
    EXPECT_EQ(out_.str(), c.line) << c.name;
    EXPECT_EQ(fs::exists(dir_ / kDirectoryCacheFileName), c.cached_at.has_value()) << c.name;
    EXPECT_EQ(cache().entries, before) << c.name << ": a failed request changes no file";
  }
  EXPECT_EQ(err_.str(), "");
}

TEST_F(DirectoryLookup, AnEmptyAnswerIsRememberedAndABlankAddressAsksNothing) {
  EXPECT_EQ(lookup("nobody@example.com"), "[]");
  ASSERT_EQ(cache().entries.size(), 1u);
  EXPECT_TRUE(cache().entries[0].companies.empty());

  fs::remove(dir_ / kDirectoryCacheFileName);
  fs::create_directory(dir_ / kDirectoryCacheFileName);  // any read or write of it would fail
  fake_.cloud.clear_requests();
  EXPECT_EQ(lookup(" \t\u3000 "), "[]");
  EXPECT_TRUE(fake_.cloud.requests().empty());
  EXPECT_EQ(err_.str(), "") << "the cache was not touched";
}

TEST_F(DirectoryLookup, ACompanyThatCannotBeRegisteredIsSkippedWithItsLine) {
  directory("ann@example.com", {kAtAnAddress});
  EXPECT_EQ(
      lookup("ann@example.com"),
      "We found your company, but this app can't sign in to it. Update the app, or ask whoever set up your "
      "account.");
  directory("ann@example.com", {kAtAnAddress, kAcme, kAcme});
  EXPECT_EQ(lookup("ann@example.com"), "[acme,acme]")
      << "the rest go on; a company named twice is listed twice";
  EXPECT_EQ(err_.str(),
            "[directory] skipping lan: backend address refused: the host is an IP address, not a name\n"
            "[directory] skipping lan: backend address refused: the host is an IP address, not a name\n");
  auto registry = state_.registry->read();
  EXPECT_FALSE(find_tenant(**registry, "lan"));
}

TEST_F(DirectoryLookup, AKnownCompanyKeepsItsBrandingInTheAnswer) {
  {
    auto registry = state_.registry->write();
    (*registry)->registry.tenants.push_back(
        {.id = "ACME",
         .name = "Old name",
         .backend_config = FirebaseConfig{.api_key = "k", .project_id = "p"},
         .branding =
             TenantBrandingConfig{.primary_color = "#abcdef", .logo_url = "https://acme.test/l.png"}});
  }
  directory("ann@example.com", {kAcme});
  auto found = directory_lookup(state_, {"ann@example.com"});
  ASSERT_TRUE(found) << found.error().message;
  EXPECT_EQ(
      core::json::to_text(*found),
      R"([{"id":"acme","name":"Acme Heating","exists":true,)"
      R"("branding":{"primary_color":"#abcdef","secondary_color":null,"logo_url":"https://acme.test/l.png"}}])");
}

TEST_F(DirectoryLookup, TheCacheKeepsOneEntryPerAddressLastRefreshedLast) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / kDirectoryCacheFileName) << R"({"version":"2","entries":[]})";  // foreign: ignored
  directory("ann@example.com", {kAcme});
  directory("bob@example.com", nlohmann::json::array());
  EXPECT_EQ(lookup("ann@example.com"), "[acme]");
  at(kNowMs + 1000);
  EXPECT_EQ(lookup("bob@example.com"), "[]");
  at(kNowMs + 2000);
  EXPECT_EQ(lookup("ANN@example.com"), "[acme]");

  EXPECT_EQ(read(std::string(kDirectoryCacheFileName)), R"({
  "version": "1",
  "entries": [
    {
      "email": "bob@example.com",
      "companies": [],
      "fetched_at_ms": 1765000001123
    },
    {
      "email": "ann@example.com",
      "companies": [
        {
          "id": "acme",
          "name": "Acme Heating",
          "backend_type": "cloudflare",
          "backend_config": {
            "api_base_url": "https://api.acme.test",
            "source_site": "acme"
          }
        }
      ],
      "fetched_at_ms": 1765000002123
    }
  ]
})");
  struct stat info {};
  ASSERT_EQ(::stat((dir_ / kDirectoryCacheFileName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "it may hold a company's intake key";
}

TEST_F(DirectoryLookup, ACacheFileThatDoesNotReadCountsAsEmptyAndIsReplaced) {
  for (const std::string& damaged : {std::string("{\"entries\":[]}"), std::string("not json"),
                                     std::string(300, '[') + std::string(300, ']'),
                                     std::string(R"({"version":"1","version":"1","entries":[]})")}) {
    write(std::string(kDirectoryCacheFileName), damaged);
    EXPECT_TRUE(cache().entries.empty()) << damaged;
    fault(fakes::Fault::status(500));
    EXPECT_EQ(lookup("ann@example.com"), kUnreachable) << damaged;
    EXPECT_EQ(read(std::string(kDirectoryCacheFileName)), damaged) << "untouched until a success";
    EXPECT_EQ(lookup("ann@example.com"), "[]");
    EXPECT_EQ(cache().version, "1") << damaged;
  }
}

}  // namespace
}  // namespace solvaro
