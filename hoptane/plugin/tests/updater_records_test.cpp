/*
 * Feeds JSON texts to the readers of the updater's records and compares both the values and the
 * exact refusal messages. Wire records go through read, which parses first and converts
 * afterwards, so their messages carry no position. Release bodies go as raw text into
 * read_remote_release, whose messages end in a line and column. read_updater_config takes a parsed
 * value like the wire readers but also checks the endpoint addresses. One test reads nothing and
 * shows what a copied Update shares with its source.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/json/reader.hpp"
#include "hoptane/config_wire.hpp"
#include "hoptane/release_wire.hpp"
#include "hoptane/shipped_section.hpp"
#include "hoptane/update.hpp"

namespace hoptane {
namespace {

template <class T>
core::Result<T> read(const std::string& text) {
  // The text must be well-formed JSON: EXPECT records a parse failure but does not stop, and the
  // value is used next.
  core::Result<core::json::Value> value = core::json::parse(text);
  EXPECT_TRUE(value) << text;
  return core::json::from_value<T>(*value);
}

struct Refusal {
  std::string input;
  std::string message;
};

// T is named by the caller. ASSERT leaves this helper at the first input that is accepted,
// skipping its later cases, while the calling test goes on.
template <class T>
void expect_refusals(std::initializer_list<Refusal> cases) {
  for (const Refusal& c : cases) {
    core::Result<T> got = read<T>(c.input);
    ASSERT_FALSE(got) << c.input;
    EXPECT_EQ(got.error().message, c.message) << c.input;
  }
}

TEST(ConfigWire, OnlyAPubkeyTakesEveryDefault) {
  ConfigWire config = read<ConfigWire>(R"({"pubkey":"k"})").value();
  // ConfigWire itself supplies the defaults on the right, so this line shows that nothing but
  // pubkey was set; the lines after it pin what the defaults are.
  EXPECT_EQ(config, ConfigWire{.pubkey = "k"});
  EXPECT_FALSE(config.dangerous_insecure_transport_protocol || config.dangerous_accept_invalid_certs ||
               config.dangerous_accept_invalid_hostnames || config.allow_downgrades ||
               config.allow_legacy_signatures || config.require_sidecar);
  EXPECT_TRUE(config.require_signed_version);
  EXPECT_TRUE(config.endpoints.empty());
  EXPECT_EQ(config.channel, "stable");
  // 1024 * 1024 * 1024 bytes, one GiB.
  EXPECT_EQ(config.max_artifact_size, 1073741824u);
  EXPECT_FALSE(config.windows || config.trust_list || config.app);
}

TEST(ConfigWire, EveryKebabNameReadsAsItsField) {
  // Each known value differs from its default, so a key that was passed over would show.
  // release-channel fills channel, a size of 0 is kept as given, and the unknown key is ignored.
  ConfigWire config =
      read<ConfigWire>(R"({"pubkey":"k","dangerous-insecure-transport-protocol":true,)"
                       R"("dangerous-accept-invalid-certs":true,"dangerous-accept-invalid-hostnames":true,)"
                       R"("require-signed-version":false,"allow-downgrades":true,"release-channel":"beta",)"
                       R"("allow-legacy-signatures":true,"max-artifact-size":0,"require-sidecar":true,)"
                       R"("trust-list":{"keys":[{"keyId":"zk-2026a","publicKey":"p"}]},"app":"solvaro",)"
                       R"("windows":{"installer-args":["/S"],"install-mode":"quiet"},"unknown":[1]})")
          .value();
  EXPECT_EQ(config, (ConfigWire{.dangerous_insecure_transport_protocol = true,
                                .dangerous_accept_invalid_certs = true,
                                .dangerous_accept_invalid_hostnames = true,
                                .pubkey = "k",
                                .require_signed_version = false,
                                .allow_downgrades = true,
                                .windows = WindowsConfig{{"/S"}, WindowsUpdateInstallMode::quiet},
                                .channel = "beta",
                                .allow_legacy_signatures = true,
                                .max_artifact_size = 0,
                                .require_sidecar = true,
                                .trust_list = TrustList{.keys = {{.key_id = "zk-2026a", .public_key = "p"}}},
                                .app = "solvaro"}));
}

TEST(ConfigWire, NullWindowsTrustListAndAppAreAbsentAndAnEmptyWindowsIsPassive) {
  // null equals leaving the key out for these three, while an empty object gives a present
  // WindowsConfig with its own defaults.
  EXPECT_EQ(read<ConfigWire>(R"({"pubkey":"k","windows":null,"trustList":null,"app":null})").value(),
            ConfigWire{.pubkey = "k"});
  EXPECT_EQ(read<ConfigWire>(R"({"pubkey":"k","windows":{}})").value().windows,
            (WindowsConfig{{}, WindowsUpdateInstallMode::passive}));
}

TEST(ConfigWire, ArrayFormMustReachWindows) {
  // Elements are taken by position: the fifth is pubkey and the eighth windows, after which the
  // rest may be left out.
  EXPECT_EQ(read<ConfigWire>(R"([false,false,false,[],"k",true,false,null])").value(),
            ConfigWire{.pubkey = "k"});
  // The length in a too-short message is the position, from 0, of the first missing element that
  // has no default, not the number given. With five elements pubkey is there, positions 5 and 6
  // fall back to defaults, and windows at 7 is missing, hence 7. Fifteen elements are one more
  // than the record has.
  expect_refusals<ConfigWire>({
      {R"([false,false,false,[]])", "invalid length 4, expected struct ConfigWire with 14 elements"},
      {R"([false,false,false,[],"k"])", "invalid length 7, expected struct ConfigWire with 14 elements"},
      {R"([false,false,false,[],"k",true,false])",
       "invalid length 7, expected struct ConfigWire with 14 elements"},
      {R"([false,false,false,[],"k",true,false,null,"stable",false,1,false,null,null,0])",
       "invalid length 15, expected fewer elements in array"},
  });
}

TEST(ConfigWire, RefusesWrongShapesNamingTheCamelCaseKey) {
  // Both spellings fill one field, so giving both is a duplicate in either order, and the message
  // uses the camelCase name. null is refused even for fields that have a default, such as channel.
  expect_refusals<ConfigWire>({
      {"{}", "missing field `pubkey`"},
      {"null", "invalid type: null, expected struct ConfigWire"},
      {R"({"pubkey":"k","allowDowngrades":true,"allow-downgrades":false})",
       "duplicate field `allowDowngrades`"},
      {R"({"pubkey":"k","allow-downgrades":false,"allowDowngrades":true})",
       "duplicate field `allowDowngrades`"},
      {R"({"pubkey":"k","channel":"a","release-channel":"b"})", "duplicate field `channel`"},
      {R"({"pubkey":"k","channel":null})", "invalid type: null, expected a string"},
      {R"({"pubkey":"k","allowDowngrades":null})", "invalid type: null, expected a boolean"},
      {R"({"pubkey":"k","maxArtifactSize":-1})", "invalid value: integer `-1`, expected u64"},
      {R"({"pubkey":"k","maxArtifactSize":1.5})", "invalid type: floating point `1.5`, expected u64"},
      {R"({"pubkey":"k","endpoints":"https://u"})",
       "invalid type: string \"https://u\", expected a sequence"},
      {R"({"pubkey":"k","windows":{"installMode":"silent"}})",
       "unknown variant `silent`, expected one of `basicUi`, `quiet`, `passive`"},
      {R"({"pubkey":"k","windows":{"installerArgs":["a"],"installer-args":[]}})",
       "duplicate field `installerArgs`"},
  });
}

TEST(UpdaterConfig, EndpointsMustBeHttpsUnlessInsecureTransportIsAllowed) {
  auto read_config = [](const std::string& text) { return read_updater_config(core::json::parse(text).value()); };
  // The scheme is matched without regard to case, and the braces of a placeholder do not stop the
  // address from parsing.
  auto config = read_config(R"({"pubkey":"k","endpoints":["HTTPS://u.example/{{target}}","https://v.example"]})");
  ASSERT_TRUE(config);
  ASSERT_EQ(config->endpoints.size(), 2u);
  EXPECT_EQ(config->endpoints[0].host, "u.example");
  EXPECT_TRUE(read_config(R"({"pubkey":"k","endpoints":[]})"));
  EXPECT_TRUE(read_config(R"({"pubkey":"k","dangerousInsecureTransportProtocol":true,"endpoints":["http://u"]})"));

  struct Case {
    const char* text;
    const char* message;
  };
  // One bad entry refuses the whole list, even after a good one. An address that cannot be parsed
  // and an entry that is no string have their own messages, apart from the scheme rule.
  for (const Case& c : {
           Case{R"({"pubkey":"k","endpoints":["https://u","http://u"]})",
                "The configured updater endpoint must use a secure protocol like `https`."},
           Case{R"({"pubkey":"k","endpoints":["ftp://u"]})",
                "The configured updater endpoint must use a secure protocol like `https`."},
           Case{R"({"pubkey":"k","endpoints":["/relative"]})", "relative URL without a base"},
           Case{R"({"pubkey":"k","endpoints":[5]})", "invalid type: integer `5`, expected a string"},
           Case{"{}", "missing field `pubkey`"},
       }) {
    auto got = read_config(c.text);
    ASSERT_FALSE(got) << c.text;
    EXPECT_EQ(write_updater_error(got.error()), c.message) << c.text;
  }
}

TEST(UpdaterConfig, ShippedSectionReadsWithItsDeploymentValues) {
  UpdaterConfig config = read_updater_config(shipped_section()).value();
  EXPECT_EQ(config.channel, "stable");
  ASSERT_EQ(config.endpoints.size(), 1u);
  EXPECT_EQ(config.endpoints[0].scheme, "https");
  // The parser percent-encodes the braces of the placeholders.
  EXPECT_TRUE(config.endpoints[0].href().ends_with(
      "/solvaro/%7B%7Btarget%7D%7D-%7B%7Barch%7D%7D-%7B%7Bbundle_type%7D%7D/%7B%7Bcurrent_version%7D%7D"))
      << config.endpoints[0].href();
  EXPECT_EQ(config.pubkey.size(), 152u);
  EXPECT_TRUE(config.require_sidecar);
  EXPECT_TRUE(config.require_signed_version);
  ASSERT_TRUE(config.trust_list);
  ASSERT_EQ(config.trust_list->keys.size(), 1u);
  EXPECT_EQ(config.trust_list->keys[0].key_id, "zk-2026a");
  // A 32-byte Ed25519 key in padded Base64 takes 44 characters. As with pubkey above, only the
  // length is pinned, so another key of that size still passes.
  EXPECT_EQ(config.trust_list->keys[0].public_key.size(), 44u);
  EXPECT_FALSE(config.trust_list->keys[0].not_after);
  EXPECT_TRUE(config.trust_list->revoked.empty());
  EXPECT_EQ(config.windows, (WindowsConfig{{}, WindowsUpdateInstallMode::passive}));
  EXPECT_FALSE(config.app);
  EXPECT_FALSE(config.allow_downgrades || config.allow_legacy_signatures);
}

std::expected<RemoteRelease, std::string> release(std::string_view body) {
  // The body stays raw text up to here, since the reader needs it to give line and column.
  auto got = read_remote_release(body);
  if (!got) return std::unexpected(write_updater_error(got.error()));
  return std::move(*got);
}

TEST(Release, ReadsTheDynamicForm) {
  RemoteRelease r = release(R"({"version":"vv1.2.0","url":"https://d.example/a.msi","signature":"s"})").value();
  EXPECT_EQ(r.version, core::parse_semver("1.2.0").value());
  EXPECT_FALSE(r.notes || r.pub_date || r.zk);
  // std::get throws on the other alternative, so the form is asserted first.
  ASSERT_TRUE(std::holds_alternative<Dynamic>(r.data));
  const ReleaseManifestPlatform& entry = std::get<Dynamic>(r.data).platform;
  EXPECT_EQ(entry.url.href(), "https://d.example/a.msi");
  EXPECT_EQ(entry.signature, "s");
  EXPECT_FALSE(entry.store_url);

  // `name` reads like `version`; the raw address text is kept as given.
  RemoteRelease named = release(R"({"name":"1.2.0","url":"HTTPS://D.example:443/a.msi","signature":"s",)"
                                R"("storeUrl":"https://store.example","notes":"n","pub_date":"2026-03-01T10:05:07+01:00"})")
                            .value();
  const ReleaseManifestPlatform& named_entry = std::get<Dynamic>(named.data).platform;
  // raw_url keeps what the body said, while href is the normalised form: scheme and host in lower
  // case and the default port 443 dropped.
  EXPECT_EQ(named_entry.raw_url, "HTTPS://D.example:443/a.msi");
  EXPECT_EQ(named_entry.url.href(), "https://d.example/a.msi");
  EXPECT_EQ(named_entry.store_url->href(), "https://store.example/");
  EXPECT_EQ(named.notes, "n");
  // 10:05:07 at +01:00 is 09:05:07 UTC, or 1772355907 seconds since 1970; the offset is kept
  // beside it as 3600 seconds.
  EXPECT_EQ(named.pub_date, (core::OffsetDateTime{{1'772'355'907, 0}, 3600}));
}

TEST(Release, ReadsTheStaticFormAndItsSidecar) {
  // With platforms present the top-level url is not judged as an address, so `not a url` is passed
  // over. The entry is given as an array of address and signature. A rollout percent of 150 is
  // read as it stands, with no limit at 100.
  RemoteRelease r =
      release(R"({"version":"2.0.0","url":"not a url","platforms":{"windows-x86_64":["https://d.example/i","s"]},)"
              R"("zk":{"channel":"stable","sequence":18446744073709551615,"expires":null,)"
              R"("rollout":{"percent":150},"minimumVersion":"1.0.0","sig":{"keyId":"zk-2026a","ed25519":"e"}}})")
          .value();
  ASSERT_TRUE(std::holds_alternative<Static>(r.data));
  const auto& platforms = std::get<Static>(r.data).platforms;
  ASSERT_EQ(platforms.size(), 1u);
  EXPECT_EQ(platforms.at("windows-x86_64").raw_url, "https://d.example/i");
  EXPECT_EQ(r.zk, (Sidecar{.channel = "stable",
                           .sequence = 18446744073709551615u,
                           .rollout = Rollout{.percent = 150},
                           .minimum_version = "1.0.0",
                           .sig = {"zk-2026a", "e"}}));
  EXPECT_FALSE(release(R"({"version":"1.0.0","url":"https://u","signature":"s","zk":null})").value().zk);
  // The array form goes by position: version first, address sixth, signature seventh, with null
  // for what lies between.
  EXPECT_EQ(release(R"(["1.0.0",null,null,null,null,"https://u","s"])").value().version.text(), "1.0.0");
}

TEST(Release, RefusesWithTheReaderMessageAndPosition) {
  struct Case {
    std::string body;
    std::string message;
  };
  // Completes the sidecar of the sequence case, leaving the number as its one fault.
  const std::string zk = R"("sig":{"keyId":"k","ed25519":"e"})";
  // The column tells when a fault is noticed. A repeated key is refused at its closing quote:
  // `{"version":"1.0.0","name"` is 25 characters. A missing version is known only at the closing
  // brace, column 11 in the first case. The top-level url is also judged at the end of the object,
  // while a bad platform address is refused at the end of its entry. platforms as null counts as
  // absent, so url is asked for.
  for (const Case& c : std::vector<Case>{
           {R"({"url":"u"})", "missing field `version` at line 1 column 11"},
           {R"({"version":"1.0.0","name":"1.0.0"})", "duplicate field `version` at line 1 column 25"},
           {R"({"version":"1.0.0","store_url":"a","storeUrl":"b"})", "duplicate field `store_url` at line 1 column 45"},
           {R"({"version":"1.0"})", "unexpected end of input while parsing patch version number at line 1 column 16"},
           {R"({"version":"1.0.0","notes":5})", "invalid type: integer `5`, expected a string at line 1 column 28"},
           {R"({"version":"1.0.0","platforms":[]})", "invalid type: sequence, expected a map at line 1 column 31"},
           {R"({"version":"1.0.0","platforms":{"a":{"url":"https://u"},"b":["https://u","s"]}})",
            "missing field `signature` at line 1 column 55"},
           {R"({"version":"1.0.0","platforms":{"a":["/x","s"]}})", "relative URL without a base at line 1 column 46"},
           {R"({"version":"1.0.0","platforms":null})",
            "the `url` field was not set on the updater response at line 1 column 36"},
           {R"({"version":"1.0.0","url":"https://u"})",
            "the `signature` field was not set on the updater response at line 1 column 37"},
           {R"({"version":"1.0.0","url":"nope"})", "relative URL without a base at line 1 column 32"},
           {R"({"version":"1.0.0","url":"https://u","signature":"s","store_url":"nope"})",
            "relative URL without a base at line 1 column 72"},
           {R"({"version":"1.0.0","url":"https://u","signature":"s","pub_date":"2026-03-01"})",
            "invalid value for `pub_date`: not an RFC 3339 time at line 1 column 77"},
           {R"({"version":"1.0.0","url":"https://u","signature":"s","zk":{"channel":"c","sequence":1.5,)" + zk + "}}",
            "invalid type: floating point `1.5`, expected u64 at line 1 column 87"},
           {R"({"version":"1.0.0","url":"https://u","signature":"s"} x)", "trailing characters at line 1 column 55"},
       }) {
    auto got = release(c.body);
    ASSERT_FALSE(got) << c.body;
    EXPECT_EQ(got.error(), c.message) << c.body;
  }
}

TEST(Update, ACopyForOneCallLeavesTheKeptRecordAndSharesTheHooks) {
  Update kept{.download_url = core::parse_url("https://d.example/i").value(),
              .sidecar_state = std::make_shared<SidecarState>(),
              .on_before_exit = std::make_shared<const std::function<void()>>([] {})};
  // Plain members are copied, while the shared pointers go on pointing to the same objects. Header
  // and restart changes therefore stay in the copy; the last two comparisons are of pointers.
  Update once = kept;
  once.restart_after_install = false;
  once.headers.emplace_back("x-extra", "1");
  EXPECT_TRUE(kept.restart_after_install);
  EXPECT_TRUE(kept.headers.empty());
  EXPECT_EQ(once.on_before_exit, kept.on_before_exit);
  EXPECT_EQ(once.sidecar_state, kept.sidecar_state);
}

TEST(Sidecar, NumbersAreCheckedByWidthAndCriticalMustBeABoolean) {
  // The width of u8 is the limit: 150 and 255 pass, 256 and -1 do not. The array form may stop
  // early where the rest is optional, as with the TrustKey and its absent third value.
  EXPECT_EQ(read<Rollout>(R"({"percent":150})").value(), Rollout{.percent = 150});
  EXPECT_EQ(read<Rollout>(R"([255])").value(), Rollout{.percent = 255});
  EXPECT_EQ(read<TrustKey>(R"(["id","p"])").value(), (TrustKey{"id", "p", std::nullopt}));
  EXPECT_EQ(read<TrustList>("{}").value(), TrustList{});
  expect_refusals<Rollout>({
      {R"({"percent":256})", "invalid value: integer `256`, expected u8"},
      {R"({"percent":-1})", "invalid value: integer `-1`, expected u8"},
      {R"({"startedAt":"t"})", "missing field `percent`"},
  });
  const std::string sig = R"("sig":{"keyId":"k","ed25519":"e"})";
  // critical may be left out but not null. The array of six ends before sig, which is at position
  // 6 counted from 0, hence length 6.
  expect_refusals<Sidecar>({
      {R"({"channel":"c","sequence":-1,)" + sig + "}", "invalid value: integer `-1`, expected u64"},
      {R"({"channel":"c","sequence":2.5,)" + sig + "}", "invalid type: floating point `2.5`, expected u64"},
      {R"({"channel":"c","sequence":1,"critical":null,)" + sig + "}",
       "invalid type: null, expected a boolean"},
      {R"({"channel":"c","sequence":1})", "missing field `sig`"},
      {R"(["c",1,null,null,null,false])", "invalid length 6, expected struct Sidecar with 7 elements"},
  });
}

}  // namespace
}  // namespace hoptane
