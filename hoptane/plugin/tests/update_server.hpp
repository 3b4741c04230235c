// The updater against the update-server fake: the fake reached by its real
// host name through the test transport, installers signed with minisign,
// sidecars signed with openssl, and releases written as the server sends them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/base/clock.hpp"
#include "core/json/canonical.hpp"
#include "core/json/reader.hpp"
#include "core/net/test_transport.hpp"
#include "fake_cloud.hpp"
#include "hoptane/config_wire.hpp"
#include "hoptane/sidecar_signature.hpp"
#include "hoptane/updater.hpp"
#include "peer.hpp"
#include "temp_dir.hpp"

namespace hoptane::testing {

inline constexpr std::string_view kHost = "https://releases.solvaro.test";

// An Ed25519 key made by openssl, signing sidecars of a release entry.
class SidecarSigner {
 public:
  SidecarSigner(const core::testing::TempDir& scratch, std::string key_id)
      : key_id_(std::move(key_id)), scratch_(scratch), pem_(scratch.path / (key_id_ + ".pem")) {
    EXPECT_EQ(peer::run("openssl genpkey -algorithm ed25519 -out " + peer::quote(pem_.string())).status, 0);
    public_key_ = peer::run("openssl pkey -in " + peer::quote(pem_.string()) +
                            " -pubout -outform DER | tail -c 32 | base64 -w0")
                      .out;
  }
  [[nodiscard]] const std::string& key_id() const { return key_id_; }
  [[nodiscard]] const std::string& public_key() const { return public_key_; }
  [[nodiscard]] nlohmann::json trust_key() const { return {{"keyId", key_id_}, {"publicKey", public_key_}}; }

  // The sidecar JSON (without "sig") with a signature over the payload of `facts`.
  [[nodiscard]] nlohmann::json sign(nlohmann::json sidecar, const std::string& app, const std::string& version,
                                    const std::string& platform, const std::string& url,
                                    const std::string& signature) const {
    sidecar["sig"] = {{"keyId", key_id_}, {"ed25519", "AA=="}};
    const Sidecar record = core::json::from_text<Sidecar>(sidecar.dump()).value();
    const SignedPayload payload = build_signed_payload(app, version, platform, url, signature, record);
    const std::string bytes = core::json::canonical_json(signed_payload_to_value(payload)).value();
    const auto file = scratch_.path / "payload.json";
    peer::write_file(file, bytes);
    sidecar["sig"]["ed25519"] = peer::run("openssl pkeyutl -sign -rawin -inkey " + peer::quote(pem_.string()) +
                                          " -in " + peer::quote(file.string()) + " | base64 -w0")
                                    .out;
    return sidecar;
  }

 private:
  std::string key_id_;
  const core::testing::TempDir& scratch_;
  std::filesystem::path pem_;
  std::string public_key_;
};

class UpdateServer : public ::testing::Test {
 protected:
  void SetUp() override {
    cloud_.write_transport(scratch_.path / "net");
    core::net::set_test_transport(core::net::read_test_transport((scratch_.path / "net" / "transport.json").string()).value());
  }
  void TearDown() override { core::net::set_test_transport(std::nullopt); }

  // Answers GET `path` with `reply` until told otherwise.
  void serve(const std::string& path, fakes::FakeReply reply) {
    cloud_.with_world([&](fakes::World& world) { world.scripted["releases.solvaro.test GET " + path] = std::move(reply); });
  }
  void serve_json(const std::string& path, const nlohmann::json& body) { serve(path, fakes::FakeReply::json(200, body)); }

  // The configuration section: the artifact key, the endpoints, then `extra`.
  [[nodiscard]] UpdaterConfig config(nlohmann::json endpoints, nlohmann::json extra = nlohmann::json::object()) const {
    nlohmann::json section = {{"pubkey", artifact_key_.pubkey()}, {"endpoints", std::move(endpoints)}};
    section.update(extra);
    return read_updater_config(core::json::parse(section.dump()).value()).value();
  }

  // A builder as the plugin makes one: running 1.0.1029, app "uk.co.halvern.solvaro",
  // a fixed clock and the scratch folder's "hoptane" as state folder.
  [[nodiscard]] UpdaterBuilder builder(UpdaterConfig config) const {
    UpdaterBuilder builder;
    builder.current_version = core::parse_semver("1.0.1029").value();
    builder.config = std::move(config);
    builder.app_name = "uk.co.halvern.solvaro";
    builder.bundle_type = BundleType::Unknown;
    builder.clock = std::make_shared<core::FixedClock>(core::parse_rfc3339(kNow).value());
    builder.sidecar_state = std::make_shared<SidecarState>(SidecarState{state_folder()});
    builder.executable = scratch_.path / "bin" / "solvaro";
    return builder;
  }
  [[nodiscard]] std::filesystem::path state_folder() const { return scratch_.path / "hoptane"; }

  // A release of `version` whose one platform entry `key` downloads `path`, signed by the artifact key.
  [[nodiscard]] nlohmann::json release(const std::string& version, const std::string& key, const std::string& path,
                                       const std::string& artifact) const {
    const std::string signature = signature_of(artifact, version);
    return {{"version", version},
            {"platforms", {{key, {{"url", std::string(kHost) + path}, {"signature", signature}}}}}};
  }
  [[nodiscard]] std::string signature_of(const std::string& artifact, const std::string& version) const {
    return core::base64_encode(artifact_key_.sign(artifact, "timestamp:1\tversion:" + version), core::kBase64Standard);
  }

  static constexpr std::string_view kNow = "2026-03-01T09:05:07Z";

  fakes::FakeCloud cloud_;
  core::testing::TempDir scratch_;
  peer::MinisignPeer artifact_key_{scratch_};
};

}  // namespace hoptane::testing
