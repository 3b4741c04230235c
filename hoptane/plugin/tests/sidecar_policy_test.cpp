/*
 * Takes release sidecars from a signed JSON body through `check_sidecar` and compares the outcome
 * as one line of text. The fixture signs a body, parses it back, puts it in a context with a fixed
 * clock and flattens offered, held back or error with `verdict`. The sequence history and the
 * install id live in a temporary directory and persist between the runs of one test, so the order
 * of runs matters there. The last two tests check the bucket hash and the minimum version
 * comparison without the fixture.
 */
#include "hoptane/sidecar_policy.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/json/record.hpp"
#include "peer.hpp"
#include "temp_dir.hpp"
#include "update_server.hpp"

namespace hoptane {
namespace {

namespace fs = std::filesystem;
using testing::SidecarSigner;

constexpr std::string_view kApp = "A";
// The quarter second lets the expiry cases work below whole seconds.
constexpr std::string_view kNow = "2026-03-01T09:05:07.25Z";
// Both the signing and the check use these facts, so a sidecar from `signed_sidecar` verifies
// until a test alters it.
const SignedFacts kFacts{"2.0.0", "windows-x86_64", "https://u.test/a.exe", "c2ln"};

// Gtest builds a new fixture for each test, so every test starts with no history and no install
// id.
class SidecarPolicy : public ::testing::Test {
 protected:
  // A sidecar of `channel` and `sequence` with `extra` members, signed by `signer_`.
  [[nodiscard]] Sidecar signed_sidecar(std::string channel, std::uint64_t sequence,
                                       nlohmann::json extra = nlohmann::json::object()) const {
    nlohmann::json body = {{"channel", std::move(channel)}, {"sequence", sequence}, {"expires", nullptr},
                           {"rollout", nullptr},           {"minimumVersion", nullptr}};
    // Merged before signing, so the signer gets the extras too. An extra replaces a default of the
    // same name, such as `expires`, or adds a member, such as `critical`.
    body.update(extra);
    const nlohmann::json sidecar =
        signer_.sign(body, std::string(kApp), kFacts.version, kFacts.platform, kFacts.url, kFacts.signature);
    return core::json::from_text<Sidecar>(sidecar.dump()).value();
  }

  [[nodiscard]] std::optional<TrustList> trust() const {
    return TrustList{{TrustKey{signer_.key_id(), signer_.public_key(), std::nullopt}}, {}};
  }

  // The context's channel stays `stable` whatever the sidecar names, so a `beta` sidecar here is
  // one from another channel.
  std::expected<SidecarOutcome, UpdaterError> run(const std::optional<Sidecar>& sidecar,
                                                  const std::optional<TrustList>& trust_list,
                                                  bool require = false, std::string_view running = "1.0.0") const {
    const core::SemVer version = core::parse_semver(running).value();
    const SidecarContext context{sidecar, kApp,  "stable", version, state_, trust_list, require, kFacts,
                                 core::parse_rfc3339(kNow).value()};
    return check_sidecar(context);
  }

  // "offered <summary JSON>", "held back <bucket> <percent>" or the error's message.
  std::string verdict(const std::expected<SidecarOutcome, UpdaterError>& outcome) const {
    // The error must be handled first: reading the outcome of a failed result is undefined.
    if (!outcome) return write_updater_error(outcome.error());
    if (const auto* held = std::get_if<sidecar_outcome::HeldBack>(&*outcome)) {
      return "held back " + std::to_string(held->bucket) + " " + std::to_string(held->percent);
    }
    return "offered " + core::json::to_text(std::get<sidecar_outcome::Offered>(*outcome).summary);
  }

  [[nodiscard]] fs::path history() const { return scratch_.path / "hoptane" / "sequences.json"; }

  // Must stay declared before `signer_` and `state_`, which are initialised from it; members are
  // built in order of declaration and destroyed in reverse.
  core::testing::TempDir scratch_;
  SidecarSigner signer_{scratch_, "k1"};
  SidecarState state_{scratch_.path / "hoptane"};
};

TEST_F(SidecarPolicy, WithoutSidecarOrTrustNothingIsEnforced) {
  EXPECT_EQ(verdict(run(std::nullopt, trust())),
            R"(offered {"verified":false,"channel":null,"sequence":null,"critical":false,"rolloutPercent":null,"bucket":null,"keyId":null,"expires":null,"minimumVersion":null})");
  EXPECT_EQ(verdict(run(std::nullopt, trust(), true)),
            "the manifest carries no `zk` sidecar but `requireSidecar` is set; refusing an unsigned release");

  // The signature belongs to sequence 4 and the content to sequence 3, so they do not match. A
  // rollout of 0 percent would hold the release back if it were enforced.
  Sidecar forged = signed_sidecar("stable", 3, {{"rollout", {{"percent", 0}}}});
  forged.sig.ed25519 = signed_sidecar("stable", 4).sig.ed25519;
  // No trust list and a list without keys act alike, even when the list revokes `k1`: the sidecar
  // is reported as unverified and its rollout is shown but not applied, hence the null bucket.
  for (const std::optional<TrustList>& advisory : {std::optional<TrustList>{}, std::optional<TrustList>{TrustList{{}, {"k1"}}}}) {
    EXPECT_EQ(verdict(run(forged, advisory)),
              R"(offered {"verified":false,"channel":"stable","sequence":3,"critical":false,"rolloutPercent":0,"bucket":null,"keyId":"k1","expires":null,"minimumVersion":null})");
    // Nothing could verify it, so a configuration that requires a sidecar refuses it.
    EXPECT_FALSE(run(forged, advisory, true).has_value());
  }
  // Neither the history nor an install id may be written when nothing was verified.
  EXPECT_FALSE(fs::exists(scratch_.path / "hoptane"));
}

TEST_F(SidecarPolicy, SignatureThenExpiryRefuse) {
  Sidecar forged = signed_sidecar("stable", 3);
  // Changing a member after signing leaves the old signature on new content.
  forged.sequence = 4;
  EXPECT_EQ(verdict(run(forged, trust())), "the update's `zk` sidecar was refused: sidecar signature does not verify");

  struct Case {
    std::string expires, expected;
  };
  // A release has expired once now reaches `expires`. 10:05:07.25+01:00 is the same instant as
  // 09:05:07.25Z and is refused, while one nanosecond later is still offered. The message quotes
  // the timestamp as it was written.
  const std::vector<Case> cases = {
      {std::string(kNow),
       "the update's `zk` sidecar was refused: the release expired at 2026-03-01T09:05:07.25Z (now 2026-03-01T09:05:07.25Z)"},
      {"2026-03-01T10:05:07.25+01:00",
       "the update's `zk` sidecar was refused: the release expired at 2026-03-01T10:05:07.25+01:00 (now 2026-03-01T09:05:07.25Z)"},
      {"2026-03-01T09:05:07.250000001Z", "offered"},
      {"next week", "the update's `zk` sidecar was refused: `expires` is not a valid RFC 3339 timestamp: next week"},
  };
  for (const Case& c : cases) {
    const std::string text = verdict(run(signed_sidecar("stable", 1, {{"expires", c.expires}}), trust()));
    // Compares the start of the text, because "offered" is followed by the summary JSON.
    EXPECT_EQ(text.substr(0, c.expected.size()), c.expected) << c.expires;
  }
  // A forged and expired sidecar reports the signature.
  Sidecar both = signed_sidecar("stable", 1, {{"expires", "2020-01-01T00:00:00Z"}});
  both.critical = true;
  EXPECT_EQ(verdict(run(both, trust())), "the update's `zk` sidecar was refused: sidecar signature does not verify");
  // The offered case above recorded its sequence. The file has to go first, or the last check
  // could not tell whether the refused run wrote it.
  fs::remove(history());
  EXPECT_FALSE(run(signed_sidecar("stable", 9, {{"expires", kNow}}), trust()));
  EXPECT_FALSE(fs::exists(history()));  // refused before the history is read or written
}

TEST_F(SidecarPolicy, SequenceHistoryRefusesReplaysAndOnlyGrows) {
  fs::create_directories(history().parent_path());
  // Written without blanks, so a rewrite shows up as indented text. The member of app `B` must
  // survive every rewrite that follows an accepted release.
  peer::write_file(history(), R"({"A|stable":7,"B|stable":1})");
  EXPECT_EQ(verdict(run(signed_sidecar("stable", 6), trust())),
            "the release carries sequence 6 for channel `stable`, older than the 7 this installation already accepted; "
            "refusing a replayed feed");
  // An equal sequence is accepted, so the same release can be checked again. The 22 characters end
  // inside the word true, which is enough to tell it from false.
  EXPECT_EQ(verdict(run(signed_sidecar("stable", 7), trust())).substr(0, 22), R"(offered {"verified":tr)");
  EXPECT_EQ(peer::read_file(history()), R"({"A|stable":7,"B|stable":1})");  // not rewritten
  EXPECT_TRUE(run(signed_sidecar("stable", 8), trust()));
  EXPECT_EQ(peer::read_file(history()), "{\n  \"A|stable\": 8,\n  \"B|stable\": 1\n}");

  // Another channel is offered with a warning and gets a member of its own.
  EXPECT_TRUE(run(signed_sidecar("beta", 2), trust()));
  // Sequence 2 passes although `stable` stands at 8, because the history is kept per app and
  // channel.
  EXPECT_EQ(peer::read_file(history()), "{\n  \"A|beta\": 2,\n  \"A|stable\": 8,\n  \"B|stable\": 1\n}");

  // A member that is no number counts as none and is replaced; so is a file that is no object.
  peer::write_file(history(), R"({"A|stable":"7"})");
  EXPECT_TRUE(run(signed_sidecar("stable", 1), trust()));
  EXPECT_EQ(peer::read_file(history()), "{\n  \"A|stable\": 1\n}");
  peer::write_file(history(), "[1,2");
  EXPECT_TRUE(run(signed_sidecar("stable", 5), trust()));
  EXPECT_EQ(peer::read_file(history()), "{\n  \"A|stable\": 5\n}");
}

TEST_F(SidecarPolicy, StagedRolloutHoldsBackUnlessMandatory) {
  // This first call creates the install id file, so it must come before the file is read below.
  const std::uint64_t bucket = rollout_bucket(state_, kApp, kFacts.version);
  const std::string id = peer::read_file(scratch_.path / "hoptane" / "install-id");
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(bucket, bucket_hash(id, kApp, kFacts.version));
  EXPECT_EQ(rollout_bucket(state_, kApp, kFacts.version), bucket);  // the stored id is used again

  struct Case {
    nlohmann::json extra;
    std::string running;
    bool offered;
  };
  // With 0 percent no bucket is let in, so an offered case must owe it to `critical` or
  // `minimumVersion`.
  const nlohmann::json none = {{"percent", 0}};
  // A release is offered when the bucket is below the percentage: bucket 42 is held back at 42 and
  // let in at 43. Running 1.0.0 is below the minimum 1.5.0, which makes the update mandatory;
  // running 1.5.0 is not, so the rollout applies again.
  const std::vector<Case> cases = {
      {{{"rollout", none}}, "1.0.0", false},
      {{{"rollout", none}, {"critical", true}}, "1.0.0", true},
      {{{"rollout", none}, {"minimumVersion", "v1.5.0"}}, "1.0.0", true},
      {{{"rollout", none}, {"minimumVersion", "1.5.0"}}, "1.5.0", false},
      {{{"rollout", {{"percent", 100}}}}, "1.0.0", true},
      {{{"rollout", {{"percent", bucket + 1}}}}, "1.0.0", true},
      {{{"rollout", {{"percent", bucket}}}}, "1.0.0", false},
  };
  for (const Case& c : cases) {
    const std::string text = verdict(run(signed_sidecar("stable", 3, c.extra), trust(), false, c.running));
    // Every case must carry `rollout.percent`, since indexing a const JSON object by a missing key
    // is undefined.
    const std::uint64_t percent = c.extra["rollout"]["percent"];
    if (c.offered) {
      // The bucket is reported even when another rule let the release through. The comma keeps
      // bucket 4 from matching 42.
      EXPECT_NE(text.find("\"bucket\":" + std::to_string(bucket) + ","), std::string::npos) << c.extra.dump() << text;
    } else {
      EXPECT_EQ(text, "held back " + std::to_string(bucket) + " " + std::to_string(percent)) << c.extra.dump();
    }
  }
  // Held-back releases leave the history alone; the offered ones raised it to 3.
  EXPECT_EQ(peer::read_file(history()), "{\n  \"A|stable\": 3\n}");
}

TEST(RolloutBucket, MatchesSha256sumAndFallsBackToTheProcessId) {
  for (const auto& [id, app, version] : {std::tuple{"0123456789abcdef0123456789abcdef", "uk.co.halvern.solvaro", "9.0.0"},
                                         std::tuple{"x", "", "1.0.0-rc.1+b"}}) {
    // The three texts are joined without a separator. The first 16 hex digits are read as one
    // 64-bit number and reduced modulo 100, so a value of 0xff, which is 255, gives bucket 55.
    const std::string hex = peer::run("printf '%s' " + peer::quote(std::string(id) + app + version) + " | sha256sum").out;
    EXPECT_EQ(bucket_hash(id, app, version), std::stoull(hex.substr(0, 16), nullptr, 16) % 100) << id;
  }
  core::testing::TempDir scratch;
  peer::write_file(scratch.path / "file", "x");
  // No directory can be made below a regular file, whatever rights the user has, so the id cannot
  // be stored and the process's own id is used. A default state falls back the same way.
  const SidecarState unwritable{scratch.path / "file" / "hoptane"};
  EXPECT_EQ(rollout_bucket(unwritable, "A", "1.0.0"), bucket_hash(process_install_id(), "A", "1.0.0"));
  EXPECT_EQ(rollout_bucket(SidecarState{}, "A", "1.0.0"), bucket_hash(process_install_id(), "A", "1.0.0"));
}

TEST(MinimumVersion, VersionsCompareAsVersionsAndOtherTextsAsBytes) {
  struct Case {
    std::string running, minimum;
    bool below;
  };
  // Leading `v`s are dropped, so `vv1.2.0` equals 1.2.0, and build metadata counts, so 1.2.0 is
  // below 1.2.0+1. `1.9` is no full version and is compared as bytes: in 1.10.0 the `1` after the
  // dot sorts before `9`, hence below. `V1.0.0` is also compared as text, and `1` sorts before
  // `V`. 1.2.0 is longer than its prefix `1.2`, so it is not below.
  const std::vector<Case> cases = {
      {"1.2.0", "1.3.0", true},   {"1.2.0", "vv1.2.0", false}, {"1.2.0-rc.1", "1.2.0", true},
      {"1.2.0", "1.2.0+1", true}, {"1.10.0", "1.9", true},     {"1.2.0", "V1.0.0", true},
      {"1.2.0", "1.2", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(below_minimum_version(core::parse_semver(c.running).value(), c.minimum), c.below)
        << c.running << " vs " << c.minimum;
  }
}

}  // namespace
}  // namespace hoptane
