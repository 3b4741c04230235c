/*
 * Runs the solvaro-invoke program through an update check and then an install against scripted
 * replies. The fixture publishes the paths of the transport and updater files through environment
 * variables, and the test writes the updater section before starting the program. Both commands go
 * in as one input, so a single run must answer the check, report download progress and return the
 * install error. The output, the stored sequence file and the recorded requests are then compared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "invoke_fixture.hpp"
#include "update_server.hpp"

namespace {

namespace fs = std::filesystem;
using solvaro::testing::Ran;
using ::testing::HasSubstr;

// solvaro-invoke against the update-server fake, its "hoptane" section
// replaced by one with keys made here.
class UpdateInvoke : public solvaro::testing::SolvaroInvoke {
 protected:
  void SetUp() override {
    cloud_.write_transport(root_ / "net");
    ::setenv("SOLVARO_TEST_TRANSPORT", (root_ / "net" / "transport.json").c_str(), 1);
    ::setenv("SOLVARO_TEST_UPDATER", (root_ / "hoptane.json").c_str(), 1);
  }
  // Environment variables belong to the whole process, so they are cleared to keep a later test
  // from inheriting these paths.
  void TearDown() override {
    ::unsetenv("SOLVARO_TEST_TRANSPORT");
    ::unsetenv("SOLVARO_TEST_UPDATER");
  }

  fakes::FakeCloud cloud_;
  // Must stay declared before the two signers, which are constructed from it in declaration order.
  core::testing::TempDir keys_;
  hoptane::peer::MinisignPeer artifact_key_{keys_};
  hoptane::testing::SidecarSigner sidecar_key_{keys_, "k1"};
};

TEST_F(UpdateInvoke, CheckRemembersTheSequenceAndInstallRefusesThisBuild) {
  const std::string app = "uk.co.halvern.solvaro", url = "https://releases.solvaro.test/files/solvaro.exe";
  const std::string artifact(300'000, 'i');
  const std::string signature = core::base64_encode(artifact_key_.sign(artifact, "timestamp:1\tversion:9.0.0"),
                                                    core::kBase64Standard);
  nlohmann::json manifest = {{"version", "9.0.0"},
                             {"platforms", {{"windows-x86_64", {{"url", url}, {"signature", signature}}}}}};
  // Signs the same url and signature strings that the manifest carries, so a change to either must
  // reach both places.
  manifest["zk"] = sidecar_key_.sign({{"channel", "stable"}, {"sequence", 7}, {"expires", nullptr},
                                      {"rollout", nullptr}, {"minimumVersion", nullptr}},
                                     app, "9.0.0", "windows-x86_64", url, signature);
  cloud_.with_world([&](fakes::World& world) {
    // The endpoint template below expands to this path: windows, x86_64 and unknown joined by
    // dashes, then the current version.
    world.scripted["releases.solvaro.test GET /windows-x86_64-unknown/1.0.1029"] = fakes::FakeReply::json(200, manifest);
    world.scripted["releases.solvaro.test GET /files/solvaro.exe"] =
        fakes::FakeReply::text(200, artifact, "application/octet-stream");
  });
  const nlohmann::json section = {
      {"pubkey", artifact_key_.pubkey()},
      {"endpoints", {"https://releases.solvaro.test/{{target}}-{{arch}}-{{bundle_type}}/{{current_version}}"}},
      {"trustList", {{"keys", {sidecar_key_.trust_key()}}}}};
  std::ofstream(root_ / "hoptane.json") << section.dump();

  const Ran ran = run({}, "{\"cmd\":\"update_check\"}\n{\"cmd\":\"update_install\"}\n");
  // Line mode: the answers, and the download's progress events as they happened.
  std::string answers;
  std::vector<std::string> events;
  std::istringstream lines(ran.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("{\"event\":")) {
      events.push_back(line);
    } else {
      answers += line + "\n";
    }
  }
  EXPECT_EQ(answers,
            "{\"ok\":{\"version\":\"9.0.0\",\"current\":\"1.0.1029\",\"notes\":null,\"date\":null}}\n"
            "{\"err\":\"invalid updater binary format\"}\n")
      << ran.err;
  // The key joins the app id and the channel, and 7 is the signed sequence; it stays stored
  // although the install failed.
  EXPECT_EQ(slurp(data() / "hoptane" / "sequences.json"), "{\n  \"uk.co.halvern.solvaro|stable\": 7\n}");
  // Stops here when there are no events, since front() and back() on an empty vector are
  // undefined.
  ASSERT_FALSE(events.empty());
  EXPECT_THAT(events.front(), ::testing::StartsWith(R"({"event":"update-progress","payload":{"downloaded":)"));
  EXPECT_THAT(events.back(), HasSubstr(R"(,"total":300000}})"));
  EXPECT_FALSE(fs::exists(data() / "show-window-after-update"));
  const auto& requests = cloud_.requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front().query, "channel=stable");
}

}  // namespace
