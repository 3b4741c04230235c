/*
 * Exercises the tenant registry kept in tenant_registry.json: seeding, loading, merging with the
 * compiled-in companies and changing it in memory. A missing, unparsable or older file is replaced
 * with the defaults, while a current one is merged and left untouched. Text that is not UTF-8, or
 * a folder that cannot be written, ends in an error. Tests typically write a file, load the store
 * through the fixture, then compare the entries, the log and the file's bytes. Later changes
 * through upsert_tenant touch the loaded store and its provider cache, not the file.
 */
#include "solvaro/directory/tenant_registry_store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "../data_folder.hpp"
#include "solvaro/directory/address_checks.hpp"

namespace solvaro {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

class RegistryFolder : public testing::DataFolder {
 protected:
  fs::path file() const { return dir_ / "tenant_registry.json"; }
  // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
  // statement, so the text is on disk before a load reads it.
  void write_file(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
  std::string read_file() const {
    std::ifstream in(file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  TenantRegistryStore load() {
    auto store = load_tenant_registry(dir_, log_);
    EXPECT_TRUE(store) << store.error().message;
    return std::move(*store);
  }

  // Collects the messages of one load after another, so tests that load in a loop empty it before
  // each one.
  std::ostringstream log_;
};

// std::get throws when the entry holds the other kind, so a wrong back end fails the test instead
// of being read as something else.
const FirebaseConfig& firebase_of(const TenantEntry& entry) {
  return std::get<FirebaseConfig>(entry.backend_config);
}
const CloudflareConfig& cloudflare_of(const TenantEntry& entry) {
  return std::get<CloudflareConfig>(entry.backend_config);
}

// The seeded file, with the deployment values of this build filled in.
std::string built_in_file_text() {
  TenantRegistry built_in = built_in_tenant_registry();
  const FirebaseConfig& firebase = firebase_of(built_in.tenants[0]);
  const OAuthTenantConfig& oauth = *built_in.tenants[0].oauth;
  // Both built-in companies carry the same OAuth settings, so this block is rendered once and
  // inserted twice. Its indentation has to match its depth in the file, because the comparison is
  // byte for byte.
  std::string oauth_text = fmt::format(
      R"({{
        "google_client_id": "{}",
        "google_ios_client_id": "{}",
        "google_desktop_client_id": "{}",
        "google_desktop_client_secret": "{}",
        "apple_client_id": null,
        "microsoft_client_id": null
      }})",
      *oauth.google_client_id, *oauth.google_ios_client_id, *oauth.google_desktop_client_id,
      *oauth.google_desktop_client_secret);
  // Doubled braces are fmt's escape for a single one. Just the formatted arguments come from the
  // build; version, ids, names, colours and nulls are spelled out, so a change to the built-in
  // registry has to be repeated here. The text ends at the last brace, without a newline.
  return fmt::format(R"({{
  "version": "1.3",
  "tenants": [
    {{
      "id": "morvel-direct",
      "name": "Morvel Direct",
      "backend_provider": "firebase",
      "backend_config": {{
        "api_key": "{}",
        "project_id": "halvern-v3",
        "auth_domain": "{}",
        "storage_bucket": "{}",
        "evidence_api_base": null
      }},
      "branding": {{
        "primary_color": "#22c55e",
        "secondary_color": "#16a34a",
        "accent_color": "#10B981",
        "logo_url": null,
        "favicon_url": null
      }},
      "oauth": {},
      "active": true
    }},
    {{
      "id": "solvaro-app",
      "name": "Solvaro App",
      "backend_provider": "cloudflare",
      "backend_config": {{
        "api_base_url": "{}",
        "source_site": "solvaro-app",
        "intake_hmac_secret": null
      }},
      "branding": {{
        "primary_color": "#15803d",
        "secondary_color": "#16a34a",
        "accent_color": "#10B981",
        "logo_url": null,
        "favicon_url": null
      }},
      "oauth": {},
      "active": true
    }}
  ]
}})",
                     firebase.api_key, *firebase.auth_domain, *firebase.storage_bucket, oauth_text,
                     cloudflare_of(built_in.tenants[1]).api_base_url, oauth_text);
}

// Values are checked by shape, length or shared parts, so the keys and addresses themselves are
// not spelled out here.
TEST(BuiltInRegistry, DeploymentValuesHaveTheirForms) {
  TenantRegistry built_in = built_in_tenant_registry();
  // Stops the test if an entry is missing, since both are indexed below.
  ASSERT_EQ(built_in.tenants.size(), 2u);
  const FirebaseConfig& firebase = firebase_of(built_in.tenants[0]);
  EXPECT_THAT(firebase.api_key, ::testing::MatchesRegex("AIza[A-Za-z0-9_-]{35}"));
  // Without a project id the helper returns just its fixed ending, so the expected text is
  // halvern-v3 followed by .firebaseapp.com.
  EXPECT_EQ(firebase.auth_domain, "halvern-v3" + effective_auth_domain(FirebaseConfig{}));
  EXPECT_EQ(firebase.storage_bucket, "halvern-v3" + effective_storage_bucket(FirebaseConfig{}));
  EXPECT_EQ(effective_evidence_api_base(FirebaseConfig{}).size(), 23u);
  EXPECT_EQ(cloudflare_of(built_in.tenants[1]).api_base_url.size(), 32u);

  const OAuthTenantConfig& oauth = *built_in.tenants[0].oauth;
  // These 12 characters are the digits before the hyphen; the loop requires the same ones in all
  // three client ids, which ties them to one project.
  const std::string project = oauth.google_client_id->substr(0, 12);
  for (const auto* id :
       {&oauth.google_client_id, &oauth.google_ios_client_id, &oauth.google_desktop_client_id}) {
    // Must come first, because the next line dereferences the optional behind the pointer.
    ASSERT_TRUE(id->has_value());
    EXPECT_THAT(**id, ::testing::MatchesRegex("[0-9]{12}-[a-z0-9]{32}\\.apps\\.googleusercontent\\.com"));
    EXPECT_EQ((*id)->substr(0, 12), project);
  }
  EXPECT_THAT(*oauth.google_desktop_client_secret, ::testing::MatchesRegex("GOCSPX-[A-Za-z0-9_-]{28}"));
  // built_in_file_text relies on this equality when it inserts one OAuth block for both companies.
  EXPECT_EQ(built_in.tenants[1].oauth, built_in.tenants[0].oauth);

  // The compiled-in back ends would pass the checks other companies face.
  for (const auto& tenant : built_in.tenants) EXPECT_TRUE(check_backend_addresses(tenant.backend_config));
}

// The whole id has to match apart from letter case: "morvel" is only the beginning of one and is
// not recognised.
TEST(BuiltInRegistry, RecognisesBuiltInIdsInAnyCase) {
  EXPECT_TRUE(is_built_in_tenant("morvel-direct"));
  EXPECT_TRUE(is_built_in_tenant("Solvaro-App"));
  EXPECT_FALSE(is_built_in_tenant("morvel"));
  EXPECT_FALSE(is_built_in_tenant(""));
}

TEST_F(RegistryFolder, SeedsAMissingFileByteForByteAndOwnerOnly) {
  TenantRegistryStore store = load();
  EXPECT_EQ(read_file(), built_in_file_text());
  // The struct keyword is needed because stat is also the name of the function called next.
  struct stat info {};
  ASSERT_EQ(::stat(file().c_str(), &info), 0);
  // st_mode holds the file type as well, so the mask leaves the permission bits; 0600 is read and
  // write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(store.registry, built_in_tenant_registry());
  EXPECT_EQ(store.file_path, file());
  EXPECT_THAT(active_tenant_ids(store), ElementsAre("morvel-direct", "solvaro-app"));
  // Seeding a missing file is silent, unlike replacing an existing one in the next test.
  EXPECT_EQ(log_.str(), "");
}

// Two causes lead to reseeding: text that cannot be read as a registry, and an older version. A
// file without a version reads as 1.0, so the last case counts as outdated and not as unreadable.
TEST_F(RegistryFolder, ReseedsUnreadableOrOutdatedFilesInPlace) {
  struct Case {
    std::string text;
    std::string line_start;
  };
  for (const auto& [text, line_start] : std::vector<Case>{
           {"", "[registry] on-disk registry is unreadable ("},
           {"{\"tenants\": [] } x", "[registry] on-disk registry is unreadable ("},
           {"{\"version\": \"1.3\"}", "[registry] on-disk registry is unreadable (missing field `tenants`"},
           {"{\"version\": \"1.3\", \"tenants\": [{\"id\": \"a\"}]}",
            "[registry] on-disk registry is unreadable ("},
           {"{\"version\": \"1.2\", \"tenants\": []}",
            "[registry] on-disk registry v1.2 superseded by v1.3, reseeding from defaults\n"},
           {"{\"tenants\": []}",
            "[registry] on-disk registry v1.0 superseded by v1.3, reseeding from defaults\n"},
       }) {
    // The file is given mode 0644 before the load, so finding 0600 afterwards shows that the
    // permissions were set by the reseeding.
    write_file(text);
    ::chmod(file().c_str(), 0644);
    struct stat before {};
    ::stat(file().c_str(), &before);
    log_.str("");

    TenantRegistryStore store = load();
    EXPECT_THAT(log_.str(), ::testing::StartsWith(line_start)) << text;
    EXPECT_THAT(log_.str(), ::testing::EndsWith("reseeding from defaults\n")) << text;
    EXPECT_EQ(store.registry, built_in_tenant_registry()) << text;
    EXPECT_EQ(read_file(), built_in_file_text()) << text;
    struct stat after {};
    ::stat(file().c_str(), &after);
    // Truncating and rewriting the old file would keep its inode number; a different number shows
    // that another file has taken over the name.
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced whole, never rewritten in place";
    EXPECT_EQ(after.st_mode & 0777, 0600u) << text;
  }
}

// An empty list stays on one line, while a filled one is spread over several. Here too the file
// ends without a newline.
TEST_F(RegistryFolder, SavesAnEmptyListAsBrackets) {
  ASSERT_TRUE(save_tenant_registry(TenantRegistry{.version = "1.3", .tenants = {}}, file()));
  EXPECT_EQ(read_file(), "{\n  \"version\": \"1.3\",\n  \"tenants\": []\n}");
}

// Bad encoding is not handled like unparsable JSON: the load returns an error and reseeds nothing.
// The byte 0xFF never occurs in UTF-8, and it sits under an unknown key, which is otherwise
// ignored, so the encoding is the only reason to fail.
TEST_F(RegistryFolder, FailsOnTextThatIsNotUtf8AndKeepsTheFile) {
  const std::string text = "{\"version\": \"1.3\", \"tenants\": [], \"x\": \"\xFF\"}";
  write_file(text);
  auto store = load_tenant_registry(dir_, log_);
  ASSERT_FALSE(store);
  EXPECT_EQ(store.error().message, "stream did not contain valid UTF-8");
  EXPECT_EQ(read_file(), text);
}

// The folder is not created on the way, and the system's own message for the failed write is
// passed on.
TEST_F(RegistryFolder, FailsWhenSeedingCannotWrite) {
  auto store = load_tenant_registry(dir_ / "missing-folder", log_);
  ASSERT_FALSE(store);
  EXPECT_EQ(store.error().message, "No such file or directory");
}

// The extra text goes straight before the closing brace, so it has to begin with a comma, as in ,
// "active": false. The id is also used for source_site and within the name.
std::string entry_text(const std::string& id, const std::string& backend, const std::string& extra = "") {
  return fmt::format(R"({{"id": "{}", "name": "Name of {}", "backend_provider": "cloudflare",
                        "backend_config": {{"api_base_url": "{}", "source_site": "{}"}}{}}})",
                     id, id, backend, id, extra);
}

// Version 1.3 keeps the load from reseeding, so the entries get as far as the merge. With no
// entries the list is simply empty.
std::string file_text(const std::vector<std::string>& entries) {
  std::string joined;
  for (const auto& e : entries) joined += (joined.empty() ? "" : ",") + e;
  return "{\"version\": \"1.3\", \"tenants\": [" + joined + "]}";
}

std::vector<std::string> ids(const TenantRegistryStore& store) {
  std::vector<std::string> out;
  for (const auto& t : store.registry.tenants) out.push_back(t.id);
  return out;
}

// For a built-in id the file decides name, branding and active, while provider, configuration and
// OAuth settings come from the compiled-in entry. The file sets all six differently to show which
// side wins for each.
TEST_F(RegistryFolder, BuiltInCompaniesKeepTheirBackEndButNotTheirLook) {
  const std::string text = file_text({R"({
      "id": "morvel-direct", "name": "Morvel Renamed", "backend_provider": "cloudflare",
      "backend_config": {"api_key": "stolen", "project_id": "attacker-project", "evidence_api_base": "https://evil.example"},
      "branding": {"primary_color": "#000000"},
      "oauth": {"google_client_id": "attacker"},
      "active": false})"});
  write_file(text);
  TenantRegistryStore store = load();

  TenantRegistry built_in = built_in_tenant_registry();
  // The file does not list solvaro-app, so the merge appends it.
  ASSERT_THAT(ids(store), ElementsAre("morvel-direct", "solvaro-app"));
  const TenantEntry& merged = store.registry.tenants[0];
  EXPECT_EQ(merged.name, "Morvel Renamed");
  EXPECT_EQ(merged.backend_provider, BackendType::Firebase);
  EXPECT_EQ(merged.backend_config, built_in.tenants[0].backend_config);
  EXPECT_EQ(merged.oauth, built_in.tenants[0].oauth);
  EXPECT_EQ(merged.branding->primary_color, "#000000");
  // Branding is taken whole and not field by field: the file gives only a primary colour, so the
  // built-in secondary one is gone.
  EXPECT_FALSE(merged.branding->secondary_color);
  EXPECT_FALSE(merged.active);
  EXPECT_THAT(active_tenant_ids(store), ElementsAre("solvaro-app"));
  EXPECT_EQ(read_file(), text) << "merging never writes the file";
  EXPECT_EQ(log_.str(), "");
}

// A refused address costs only that entry: it is skipped with a log line, the load still succeeds,
// and its text stays in the file.
TEST_F(RegistryFolder, LeavesOutFileCompaniesWithRefusedAddresses) {
  const std::string text = file_text({entry_text("acme", "https://10.0.0.8/api")});
  write_file(text);
  TenantRegistryStore store = load();
  EXPECT_THAT(ids(store), ElementsAre("morvel-direct", "solvaro-app"));
  EXPECT_EQ(
      log_.str(),
      "[registry] leaving out tenant acme from the registry file: backend address refused: the host is an IP "
      "address, not a name\n");
  EXPECT_EQ(read_file(), text);
}

TEST_F(RegistryFolder, KeepsFileOrderAndAppendsMissingBuiltIns) {
  struct Case {
    std::vector<std::string> entries;
    std::vector<std::string> ids;
  };
  // File entries come first in their order, followed by the built-ins the file lacks. Ids match
  // without regard to case but keep the file's spelling, so MORVEL-DIRECT counts as present and
  // only solvaro-app is added. The entries acme and ACME both stay, although they differ only in
  // case.
  for (const auto& [entries, expected] : std::vector<Case>{
           {{entry_text("acme", "https://api.acme.example")}, {"acme", "morvel-direct", "solvaro-app"}},
           {{entry_text("MORVEL-DIRECT", "https://x.example")}, {"MORVEL-DIRECT", "solvaro-app"}},
           {{entry_text("solvaro-app", "https://x.example"), entry_text("acme", "https://api.acme.example"),
             entry_text("ACME", "https://other.acme.example", R"(, "active": false)")},
            {"solvaro-app", "acme", "ACME", "morvel-direct"}},
           {{}, {"morvel-direct", "solvaro-app"}},
       }) {
    write_file(file_text(entries));
    log_.str("");
    TenantRegistryStore store = load();
    EXPECT_EQ(ids(store), expected);
    EXPECT_EQ(log_.str(), "");
  }
}

TEST_F(RegistryFolder, UpsertReplacesInPlaceAndDropsTheCachedProvider) {
  // The cache is filled with null providers below, which is enough because the test looks only for
  // the keys.
  TenantRegistryStore store = load();
  (**store.provider_cache->write())["acme"] = nullptr;
  (**store.provider_cache->write())["solvaro-app"] = nullptr;

  TenantEntry acme{.id = "acme",
                   .name = "Acme",
                   .backend_provider = BackendType::Cloudflare,
                   .backend_config = CloudflareConfig{"https://api.acme.example", "acme", std::nullopt}};
  // No entry has this id yet, so it goes to the end; the provider cached under the id is dropped
  // all the same.
  upsert_tenant(store, acme);
  EXPECT_THAT(ids(store), ElementsAre("morvel-direct", "solvaro-app", "acme"));
  EXPECT_FALSE((**store.provider_cache->read()).contains("acme"));

  TenantEntry renamed = acme;
  // Differs from the held id only in case, so the entry at index 1 is replaced and takes the new
  // spelling, and the provider cached under lower-case solvaro-app goes too.
  renamed.id = "Solvaro-App";
  renamed.name = "Replaced";
  upsert_tenant(store, renamed);
  EXPECT_THAT(ids(store), ElementsAre("morvel-direct", "Solvaro-App", "acme"));
  EXPECT_EQ(store.registry.tenants[1].name, "Replaced");
  EXPECT_FALSE((**store.provider_cache->read()).contains("solvaro-app"));
  EXPECT_EQ(read_file(), built_in_file_text()) << "the file is not written";
}

}  // namespace
}  // namespace solvaro
