// Each class of attack on a software update feed, played by the update
// server against a check and a download.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hoptane/download.hpp"
#include "update_server.hpp"

namespace hoptane {
namespace {

using testing::kHost;

// The defaults describe a genuine release, so a case sets only the members its attack changes.
// `expected` is compared with what play() returns: "installed", "no update" or the message of the
// error.
struct Attack {
  std::string name;
  std::string version = "9.0.0";             // announced by the manifest
  std::string signed_version = "9.0.0";      // in the installer signature's trusted comment
  std::string served = "the installer";      // the bytes the download gets
  nlohmann::json sidecar = {{"sequence", 7}};  // members over the defaults; null: none
  std::string sidecar_version = "9.0.0";     // the release the sidecar was signed for
  nlohmann::json config = nlohmann::json::object();
  nlohmann::json trust_key = nlohmann::json::object();  // members over the key's own
  std::string history;                       // "sequences.json" before the check
  std::optional<fakes::Fault> fault;         // on the download
  std::optional<std::chrono::milliseconds> timeout;
  std::string expected;
};

class Attacks : public testing::UpdateServer {
 protected:
  // Runs one scenario from feed to download and reduces the outcome to one text, so a refusal by
  // check() and one by download_update() are compared in the same way.
  std::string play(const Attack& attack) {
    const std::string url = std::string(kHost) + "/files/app.exe";
    const std::string artifact = "the installer";
    nlohmann::json manifest = release(attack.version, "windows-x86_64", "/files/app.exe", artifact);
    // Signs the genuine bytes, not `served`, so a swapped body no longer matches. This must come
    // before the sidecar is signed, because sign() is given this signature.
    manifest["platforms"]["windows-x86_64"]["signature"] = signature_of(artifact, attack.signed_version);
    if (!attack.sidecar.is_null()) {
      nlohmann::json members = {{"channel", "stable"}, {"sequence", 1}, {"expires", nullptr},
                                {"rollout", nullptr},  {"minimumVersion", nullptr}};
      // Replaces by member name: the default sidecar turns `sequence` 1 into 7 and leaves the
      // other four members as they are.
      members.update(attack.sidecar);
      manifest["zk"] = signer_.sign(members, "uk.co.halvern.solvaro", attack.sidecar_version, "windows-x86_64", url,
                                    manifest["platforms"]["windows-x86_64"]["signature"]);
    }
    serve_json("/feed", manifest);
    serve("/files/app.exe", fakes::FakeReply::text(200, attack.served, "application/octet-stream"));
    // The fault is tied to the installer's path, so the feed is still answered normally and the
    // check gets through to the download.
    if (attack.fault) cloud_.push_fault({"releases.solvaro.test", "/files/app.exe", ""}, *attack.fault);
    if (!attack.history.empty()) {
      std::filesystem::create_directories(state_folder());
      peer::write_file(state_folder() / "sequences.json", attack.history);
    }
    nlohmann::json key = signer_.trust_key();
    key.update(attack.trust_key);
    nlohmann::json extra = {{"trustList", {{"keys", {key}}}}};
    // The merge is shallow: a case that gives its own `trustList` replaces the whole list built
    // above, keys included.
    extra.update(attack.config);
    UpdaterBuilder settings = builder(config({std::string(kHost) + "/feed"}, extra));
    settings.timeout = attack.timeout;
    const auto found = check(settings.build().value());
    if (!found) return write_updater_error(found.error());
    if (!*found) return "no update";
    // No installer is run here; "installed" means that the download handed back its bytes.
    const auto bytes = download_update(**found, [](std::size_t, std::optional<std::uint64_t>) {}, [] {});
    return bytes ? "installed" : write_updater_error(bytes.error());
  }

  testing::SidecarSigner signer_{scratch_, "k1"};
};

TEST_F(Attacks, EachIsRefusedWithItsOwnText) {
  const std::string refused = "the update's `zk` sidecar was refused: ";
  // A slot left unassigned would fail, since the defaults play as "installed" and its expected
  // text would be empty.
  std::vector<Attack> attacks(12);
  // The control case: it shows that the setup passes untouched, so each refusal below comes from
  // what its case changes.
  attacks[0] = {.name = "genuine", .expected = "installed"};
  attacks[1] = {.name = "arbitrary software", .served = "malware", .expected = "The signature verification failed"};
  // The three versions agree on 1.0.0, which leaves being older than the running 1.0.1029 as the
  // only ground for refusal.
  attacks[2] = {.name = "rollback: downgrade",
                .version = "1.0.0",
                .signed_version = "1.0.0",
                .sidecar_version = "1.0.0",
                .expected = "The endpoint announced version 1.0.0, older than the running 1.0.1029. Refusing a "
                            "downgrade; set `allowDowngrades` to permit it."};
  attacks[3] = {.name = "rollback: signed version",
                .signed_version = "8.0.0",
                .expected = "The update was signed for version 8.0.0 but the update endpoint announced version "
                            "9.0.0. The endpoint response may have been tampered with to force installing a "
                            "different release."};
  // The stored history holds 8 for this identifier and channel, and the sidecar offers the default
  // 7.
  attacks[4] = {.name = "rollback: sequence",
                .history = R"({"uk.co.halvern.solvaro|stable":8})",
                .expected = "the release carries sequence 7 for channel `stable`, older than the 8 this "
                            "installation already accepted; refusing a replayed feed"};
  // The expiry lies 5 minutes 7 seconds before the check's present time. `sequence` is repeated
  // because this object replaces the member's default as a whole.
  attacks[5] = {.name = "freeze: expiry",
                .sidecar = {{"sequence", 7}, {"expires", "2026-03-01T09:00:00Z"}},
                .expected = refused + "the release expired at 2026-03-01T09:00:00Z (now 2026-03-01T09:05:07Z)"};
  attacks[6] = {.name = "freeze: key validity",
                .trust_key = {{"notAfter", "2026-02-01T00:00:00Z"}},
                .expected = refused + "sidecar signed by key `k1` whose validity ended 2026-02-01T00:00:00Z"};
  attacks[7] = {.name = "mix-and-match",
                .sidecar_version = "8.0.0",
                .expected = refused + "sidecar signature does not verify"};
  // The declared length is one byte over the limit, 1001 against 1000.
  attacks[8] = {.name = "endless data",
                .config = {{"maxArtifactSize", 1000}},
                .fault = fakes::Fault::raw_bytes("HTTP/1.1 200 OK\r\nContent-Length: 1001\r\n\r\n" + std::string(1001, 'x')),
                .expected = "the update is 1001 bytes, over the configured limit of 1000 bytes; refusing to buffer it"};
  // Thirteen single bytes sent 150 ms apart need at least 1800 ms, more than the 1500 ms allowed,
  // though the connection never falls silent for long.
  attacks[9] = {.name = "slow retrieval",
                .fault = fakes::Fault::stream("HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\n",
                                              std::vector<std::string>(13, "x"), std::chrono::milliseconds(150)),
                .timeout = std::chrono::milliseconds(1500),
                .expected = "error sending request for url (https://releases.solvaro.test/files/app.exe): Timeout "
                            "was reached"};
  attacks[10] = {.name = "stripped sidecar",
                 .sidecar = nullptr,
                 .config = {{"requireSidecar", true}},
                 .expected = "the manifest carries no `zk` sidecar but `requireSidecar` is set; refusing an "
                             "unsigned release"};
  // The key is listed again because this `trustList` replaces the default one; it is known but
  // revoked, so the refusal is not for an unknown key.
  attacks[11] = {.name = "revoked key",
                 .config = {{"trustList", {{"keys", {signer_.trust_key()}}, {"revoked", {"k1"}}}}},
                 .expected = refused + "sidecar signed by revoked key `k1`"};
  for (const Attack& attack : attacks) {
    // State must not pass from one attack to the next: the 8 left by the sequence case would
    // refuse the 7 of the cases after it.
    std::filesystem::remove_all(state_folder());
    EXPECT_EQ(play(attack), attack.expected) << attack.name;
  }
}

}  // namespace
}  // namespace hoptane
