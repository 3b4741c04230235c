#include <gtest/gtest.h>

#include <string>

#include "core/json/reader.hpp"
#include "hoptane/config_wire.hpp"
#include "hoptane/release_wire.hpp"

namespace hoptane {
namespace {

template <class T>
core::Result<T> read(const std::string& text) {
  core::Result<core::json::Value> value = core::json::parse(text);
  EXPECT_TRUE(value) << text;
  return core::json::from_value<T>(*value);
}

struct Refusal {
  std::string input;
  std::string message;
};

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
  EXPECT_EQ(config, ConfigWire{.pubkey = "k"});
  EXPECT_FALSE(config.dangerous_insecure_transport_protocol || config.dangerous_accept_invalid_certs ||
               config.dangerous_accept_invalid_hostnames || config.allow_downgrades ||
               config.allow_legacy_signatures || config.require_sidecar);
  EXPECT_TRUE(config.require_signed_version);
  EXPECT_TRUE(config.endpoints.empty());
  EXPECT_EQ(config.channel, "stable");
  EXPECT_EQ(config.max_artifact_size, 1073741824u);
  EXPECT_FALSE(config.windows || config.trust_list || config.app);
}

TEST(ConfigWire, EveryKebabNameReadsAsItsField) {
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
  EXPECT_EQ(read<ConfigWire>(R"({"pubkey":"k","windows":null,"trustList":null,"app":null})").value(),
            ConfigWire{.pubkey = "k"});
  EXPECT_EQ(read<ConfigWire>(R"({"pubkey":"k","windows":{}})").value().windows,
            (WindowsConfig{{}, WindowsUpdateInstallMode::passive}));
}

TEST(ConfigWire, ArrayFormMustReachWindows) {
  EXPECT_EQ(read<ConfigWire>(R"([false,false,false,[],"k",true,false,null])").value(),
            ConfigWire{.pubkey = "k"});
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

TEST(Release, VersionAndStoreAddressReadUnderEitherName) {
  InnerRemoteRelease by_version =
      read<InnerRemoteRelease>(R"({"version":"v1.2.0","url":"u","signature":"s"})").value();
  EXPECT_EQ(read<InnerRemoteRelease>(R"({"name":"v1.2.0","url":"u","signature":"s"})").value(), by_version);
  EXPECT_EQ(by_version, (InnerRemoteRelease{.version = "v1.2.0", .url = "u", .signature = "s"}));
  EXPECT_EQ(read<InnerRemoteRelease>(R"({"version":"1","storeUrl":"x"})").value().store_url, "x");
  EXPECT_EQ(read<Wire>(R"({"url":"u","signature":"s","store_url":"x"})").value(), (Wire{"u", "s", "x"}));
}

TEST(Release, PlatformsAndSidecarRead) {
  InnerRemoteRelease release =
      read<InnerRemoteRelease>(
          R"({"version":"2.0.0","platforms":{"windows-x86_64":["u","s"]},)"
          R"("zk":{"channel":"stable","sequence":18446744073709551615,"expires":null,)"
          R"("rollout":{"percent":150},"minimumVersion":"1.0.0","sig":{"keyId":"zk-2026a","ed25519":"e"}}})")
          .value();
  ASSERT_TRUE(release.platforms);
  EXPECT_EQ(release.platforms->at("windows-x86_64"), (Wire{"u", "s", std::nullopt}));
  EXPECT_EQ(release.zk, (Sidecar{.channel = "stable",
                                 .sequence = 18446744073709551615u,
                                 .rollout = Rollout{.percent = 150},
                                 .minimum_version = "1.0.0",
                                 .sig = {"zk-2026a", "e"}}));
  EXPECT_FALSE(read<InnerRemoteRelease>(R"({"version":"1","platforms":null})").value().platforms);
  EXPECT_EQ(read<InnerRemoteRelease>(R"(["1",null,null,null,null,"u","s"])").value(),
            (InnerRemoteRelease{.version = "1", .url = "u", .signature = "s"}));
}

TEST(Release, RefusesWrongShapes) {
  expect_refusals<InnerRemoteRelease>({
      {R"({"url":"u"})", "missing field `version`"},
      {R"({"version":"1","name":"1"})", "duplicate field `version`"},
      {R"({"version":"1","store_url":"a","storeUrl":"b"})", "duplicate field `store_url`"},
      {R"({"version":"1","notes":5})", "invalid type: integer `5`, expected a string"},
      {R"({"version":"1","platforms":[]})", "invalid type: sequence, expected a map"},
      {R"({"version":"1","platforms":{"linux":{"url":"u"}}})", "missing field `signature`"},
      {R"(["1",null,null,null,null,"u"])",
       "invalid length 6, expected struct InnerRemoteRelease with 8 elements"},
  });
  expect_refusals<Wire>({
      {R"({"url":"u","signature":"s","storeUrl":"a","store_url":"b"})", "duplicate field `storeUrl`"},
      {R"(["u"])", "invalid length 1, expected struct Wire with 3 elements"},
  });
}

TEST(Sidecar, NumbersAreCheckedByWidthAndCriticalMustBeABoolean) {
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
