/*
 * Checks how tenant records are read from JSON, written back and turned into the entries and
 * addresses used later. One table drives round trips, comparing either the text written back or
 * the exact error with its column. The later tests start from records or parsed values: they
 * derive default addresses, build an entry from directory data and pick an evidence base. The two
 * ways of reading a configuration differ: a stored record takes the first form that fits, while a
 * directory entry is read by its kind.
 */
#include "solvaro/directory/tenant_records_json.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/json/reader.hpp"
#include "solvaro/directory/address_checks.hpp"

#include "../record_round_trip.hpp"

namespace solvaro {
namespace {

using testing::round_trip;

// The reader parses the text and writes the record out again, so the expected string is either the
// full written form or "error: " followed by the message.
struct Case {
  std::function<std::string(std::string_view)> read;
  std::string text;
  std::string expected;
};

// Writing names absent fields as null, so a configuration read from two keys comes back with
// three.
const std::string kCloudflare =
    R"({"api_base_url":"https://a.example","source_site":"s","intake_hmac_secret":null})";
// In the Firebase form two given keys come back as five.
const std::string kFirebase =
    R"({"api_key":"k","project_id":"p","auth_domain":null,"storage_bucket":null,"evidence_api_base":null})";

// The untagged configuration is tried as Firebase first and then as Cloudflare, whatever
// backend_provider says: a cloudflare entry holding the keys of both comes back as Firebase. With
// api_key set to the number 1 the Firebase form fails and the Cloudflare form is taken. When
// neither fits, the particular reason is replaced by the general message, as with the repeated
// api_key, but broken JSON still reports its own syntax error.
TEST(TenantRecords, ReadAndWriteByTheirTables) {
  // Objects and arrays treat a missing branding differently: an object without it reads as null,
  // while an array of four elements, which stops just before it, is refused. The oauth and active
  // fields may be left off in both forms.
  auto entry = round_trip<TenantEntry>;
  auto registry = round_trip<TenantRegistry>;
  // Columns count from 1: {"version":"1.3"} is 17 characters long, and the missing tenants field
  // is noticed at the closing brace, column 17. For arrays, the length in a message counts the
  // fields passed before the first required one that is missing, defaulted fields included. So
  // ["a","b"] for OAuthTenantConfig reports 4: two given, two defaulted, and the fifth has no
  // default.
  for (
      const auto& [read, text, expected] : std::vector<Case>{
          // defaults, nulls, unknown keys at every level, full write-back
          {entry,
           R"({"id":"a","name":"A","backend_provider":"cloudflare","extra":[1,{"x":2}],
                "backend_config":{"api_base_url":"https://a.example","source_site":"s","extra":true}})",
           R"({"id":"a","name":"A","backend_provider":"cloudflare","backend_config":)" + kCloudflare +
               R"(,"branding":null,"oauth":null,"active":true})"},
          {entry,
           R"({"id":"a","name":"A","backend_provider":{"cloudflare":null},"branding":null,"active":false,
                "backend_config":{"api_key":"k","project_id":"p","api_base_url":"u","source_site":"s"}})",
           R"({"id":"a","name":"A","backend_provider":"cloudflare","backend_config":)" + kFirebase +
               R"(,"branding":null,"oauth":null,"active":false})"},
          {entry,
           R"({"id":"a","name":"A","backend_provider":"vantory","backend_config":{"api_key":"k","project_id":"p"},
                "branding":{"accent_color":"#10B981"},"oauth":{"apple_client_id":"apple"}})",
           R"({"id":"a","name":"A","backend_provider":"vantory","backend_config":)" + kFirebase +
               R"(,"branding":{"primary_color":null,"secondary_color":null,"accent_color":"#10B981","logo_url":null,)"
               R"("favicon_url":null},"oauth":{"google_client_id":null,"google_ios_client_id":null,)"
               R"("google_desktop_client_id":null,"google_desktop_client_secret":null,"apple_client_id":"apple",)"
               R"("microsoft_client_id":null},"active":true})"},
          // kinds are words with case
          {entry, R"({"id":"a","name":"A","backend_provider":"Firebase","backend_config":{}})",
           "error: unknown variant `Firebase`, expected one of `firebase`, `vantory`, `cloudflare` at line 1 "
           "column "
           "50"},
          {entry, R"({"id":"a","name":"A","backend_provider":{"firebase":{}},"backend_config":{}})",
           "error: invalid type: map, expected unit at line 1 column 52"},
          // the untagged configuration
          {entry, R"({"id":"a","name":"A","backend_provider":"firebase","backend_config":{"api_key":"k"}})",
           "error: data did not match any variant of untagged enum TenantBackendConfig at line 1 column 83"},
          {entry, R"({"id":"a","name":"A","backend_provider":"firebase","backend_config":null})",
           "error: data did not match any variant of untagged enum TenantBackendConfig at line 1 column 72"},
          {entry,
           R"({"id":"a","name":"A","backend_provider":"firebase","backend_config":{"api_key":"k","project_id":"p","api_key":"k"}})",
           "error: data did not match any variant of untagged enum TenantBackendConfig at line 1 column 114"},
          {round_trip<TenantBackendConfig>,
           R"({"api_key":1,"project_id":"p","api_base_url":"u","source_site":"s"})",
           R"({"api_base_url":"u","source_site":"s","intake_hmac_secret":null})"},
          {round_trip<TenantBackendConfig>, R"(["k","p",null,null,null])", kFirebase},
          {round_trip<TenantBackendConfig>, R"({"api_key":"k")",
           "error: EOF while parsing an object at line 1 column 14"},
          // duplicates, missing fields, wrong kinds
          {entry,
           R"({"id":"a","name":"A","backend_provider":"firebase","backend_config":{"api_key":"k","project_id":"p"},"oauth":null,"oauth":{}})",
           "error: duplicate field `oauth` at line 1 column 121"},
          {entry, R"({"id":"a","name":"A","backend_provider":"firebase"})",
           "error: missing field `backend_config` at line 1 column 51"},
          {entry, "5", "error: invalid type: integer `5`, expected struct TenantEntry at line 1 column 1"},
          {registry, R"({"tenants":[]})", R"({"version":"1.0","tenants":[]})"},
          {registry, R"({"version":"1.3"})", "error: missing field `tenants` at line 1 column 17"},
          {registry, R"("x")",
           "error: invalid type: string \"x\", expected struct TenantRegistry at line 1 column 3"},
          {registry, R"({"version":"1.3","tenants":[{"id":"a"}]})",
           "error: missing field `name` at line 1 column 38"},
          // array forms: only the defaulted fields may be left off
          {entry, R"(["a","A","vantory",{"api_key":"k","project_id":"p"},null])",
           R"({"id":"a","name":"A","backend_provider":"vantory","backend_config":)" + kFirebase +
               R"(,"branding":null,"oauth":null,"active":true})"},
          {entry, R"(["a","A","vantory",{"api_key":"k","project_id":"p"}])",
           "error: invalid length 4, expected struct TenantEntry with 7 elements at line 1 column 52"},
          {entry, R"(["a","A","vantory",{"api_key":"k","project_id":"p"},null,null,true,1])",
           "error: trailing characters at line 1 column 68"},
          {registry, "[]",
           "error: invalid length 1, expected struct TenantRegistry with 2 elements at line 1 column 2"},
          {round_trip<OAuthTenantConfig>, R"(["a","b"])",
           "error: invalid length 4, expected struct OAuthTenantConfig with 6 elements at line 1 column 9"},
          {round_trip<OAuthTenantConfig>, R"(["a","b","c","d","e"])",
           "error: invalid length 5, expected struct OAuthTenantConfig with 6 elements at line 1 column 21"},
          {round_trip<TenantBrandingConfig>, R"(["a","b","c","d"])",
           "error: invalid length 4, expected struct TenantBrandingConfig with 5 elements at line 1 column "
           "17"},
          {round_trip<FirebaseConfig>, R"(["k","p","a","b"])",
           "error: invalid length 4, expected struct FirebaseConfig with 5 elements at line 1 column 17"},
          {round_trip<CloudflareConfig>, R"(["u","s"])",
           R"({"api_base_url":"u","source_site":"s","intake_hmac_secret":null})"},
          {round_trip<CloudflareConfig>, R"(["u"])",
           "error: invalid length 1, expected struct CloudflareConfig with 3 elements at line 1 column 5"},
      }) {
    // Rows have no title, so the input text identifies the one that failed.
    EXPECT_EQ(read(text), expected) << text;
  }
}

// An empty string counts as given for the auth domain and the storage bucket and is returned as it
// stands. The evidence base is the exception: empty falls back to the default, just like unset.
TEST(TenantRecords, EffectiveDefaultsKeepGivenValuesEvenEmpty) {
  FirebaseConfig config;
  config.project_id = "acme";
  EXPECT_EQ(effective_auth_domain(config), "acme.firebaseapp.com");
  EXPECT_EQ(effective_storage_bucket(config), "acme.firebasestorage.app");
  // Only the scheme is compared, so the test does not pin the built-in base itself.
  EXPECT_TRUE(effective_evidence_api_base(config).starts_with("https://"));
  config.auth_domain = "";
  config.storage_bucket = "bucket";
  config.evidence_api_base = "https://ev.example";
  EXPECT_EQ(effective_auth_domain(config), "");
  EXPECT_EQ(effective_storage_bucket(config), "bucket");
  EXPECT_EQ(effective_evidence_api_base(config), "https://ev.example");
  config.evidence_api_base = "";  // counts as unset
  EXPECT_TRUE(effective_evidence_api_base(config).starts_with("https://"));
}

// The result is optional because the refusal table also needs an absent configuration, given there
// as std::nullopt.
std::optional<core::json::Value> value_of(std::string_view text) {
  auto value = core::json::parse(text);
  EXPECT_TRUE(value) << value.error().message;
  return *value;
}

TEST(TenantEntryFromDirectory, ReadsByKindChecksAndBuildsAnActiveEntry) {
  auto entry = tenant_entry_from_directory(
      "acme", "Acme Heat", "cloudflare",
      value_of(
          R"({"api_base_url":"https://api.acme.example","source_site":"acme","intake_hmac_secret":"k"})"));
  // Has to stop the test on failure, since the checks after it dereference the entry.
  ASSERT_TRUE(entry) << entry.error().message;
  EXPECT_EQ(entry->id, "acme");
  EXPECT_EQ(entry->name, "Acme Heat");
  EXPECT_EQ(entry->backend_provider, BackendType::Cloudflare);
  EXPECT_EQ(entry->backend_config,
            TenantBackendConfig(CloudflareConfig{"https://api.acme.example", "acme", std::string("k")}));
  // The directory call passes no look and no sign-in settings, so both stay unset.
  EXPECT_FALSE(entry->branding);
  EXPECT_FALSE(entry->oauth);
  EXPECT_TRUE(entry->active);

  // Two keys are enough for Firebase, as the other three are optional. The project id f-1 also
  // passes the check that refuses Acme in the next test.
  auto firebase =
      tenant_entry_from_directory("f", "F", "firebase", value_of(R"({"api_key":"k","project_id":"f-1"})"));
  ASSERT_TRUE(firebase) << firebase.error().message;
  EXPECT_EQ(firebase->backend_provider, BackendType::Firebase);
}

// The rows also show the order of the checks. A missing configuration is reported before the kind,
// since the first row pairs it with a kind that would itself be refused. Kinds must match exactly:
// Cloudflare with a capital is unsupported, and so is vantory, although stored records accept that
// word. The address refusals concern configurations that read in full.
TEST(TenantEntryFromDirectory, RefusesWithTheExactText) {
  struct Refusal {
    std::string kind;
    std::optional<core::json::Value> config;
    std::string error;
  };
  // Reading starts from a parsed value, so these messages carry no line or column. The kind alone
  // selects the form: firebase with Cloudflare keys is told that api_key is missing and is not
  // tried as the other form.
  for (const auto& [kind, config, error] : std::vector<Refusal>{
           {"Cloudflare", std::nullopt, "tenant acme has no backend config"},
           {"cloudflare", value_of(R"({"api_base_url":"https://api.acme.example"})"),
            "missing field `source_site`"},
           {"Cloudflare", value_of(R"({"api_base_url":"https://api.acme.example","source_site":"a"})"),
            "unsupported backend_type Cloudflare"},
           {"vantory", value_of(R"({"api_key":"k","project_id":"p"})"), "unsupported backend_type vantory"},
           {"firebase", value_of(R"({"api_base_url":"https://api.acme.example","source_site":"a"})"),
            "missing field `api_key`"},
           {"firebase", value_of(R"(["k"])"),
            "invalid length 1, expected struct FirebaseConfig with 5 elements"},
           {"cloudflare", value_of(R"({"api_base_url":"https://api.acme.example:8443","source_site":"a"})"),
            "backend address refused: the address names port 8443"},
           {"firebase", value_of(R"({"api_key":"k","project_id":"Acme"})"),
            "backend address refused: Acme is not a project id"},
       }) {
    // Id and name are the same for all rows; the id turns up in the message about the missing
    // configuration.
    auto entry = tenant_entry_from_directory("acme", "Acme", kind, config);
    // An entry that is wrongly built shows up as "accepted" in the failure, and error() is read
    // only when there is an error.
    EXPECT_EQ(entry ? "accepted" : entry.error().message, error) << kind;
  }
}

// Two steps work together here. evidence_api_base gives a base for a Firebase entry and none for a
// Cloudflare entry or no entry; default_evidence_api_base then turns none into the built-in base
// and passes a given one through.
TEST(EvidenceApiBase, TenantsOwnBaseOnlyForFirebase) {
  const std::string built_in = default_evidence_api_base(std::nullopt);
  EXPECT_FALSE(built_in.empty());
  // Without a slash at the end, a path that starts with one can be appended without doubling it.
  EXPECT_FALSE(built_in.ends_with('/'));

  TenantEntry firebase{.id = "acme", .backend_config = FirebaseConfig{.evidence_api_base = "https://ev.acme.test"}};
  TenantEntry unset{.id = "b", .backend_config = FirebaseConfig{}};
  TenantEntry empty{.id = "c", .backend_config = FirebaseConfig{.evidence_api_base = ""}};
  TenantEntry cloudflare{.id = "d", .backend_config = CloudflareConfig{}};
  EXPECT_EQ(default_evidence_api_base(evidence_api_base(firebase)), "https://ev.acme.test");
  EXPECT_EQ(default_evidence_api_base(evidence_api_base(unset)), built_in);
  // No second step is involved here, so the empty base is already replaced inside
  // evidence_api_base.
  EXPECT_EQ(evidence_api_base(empty), built_in);  // an empty base counts as unset
  // The result is none and not the built-in base, which leaves the fallback to the caller.
  EXPECT_EQ(evidence_api_base(cloudflare), std::nullopt);
  EXPECT_EQ(default_evidence_api_base(evidence_api_base(std::nullopt)), built_in);
}

}  // namespace
}  // namespace solvaro
