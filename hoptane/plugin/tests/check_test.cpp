/*
 * Tests the update check in pieces and then as a whole. The plain tests build an `Updater` by hand
 * and pass it straight to the address rendering or to evaluate_release(), so no server is
 * involved. The `Check` tests go through the builder and check() against a fake server, and also
 * look at which requests arrived. Outcomes are mostly turned into one text, which lets a table row
 * hold an offer, a missing update or an error message in the same column.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hoptane/release_evaluation.hpp"
#include "hoptane/updater.hpp"
#include "update_server.hpp"

namespace hoptane {
namespace {

using testing::kHost;
using testing::UpdateServer;

constexpr std::string_view kEndpoint = "https://releases.solvaro.test/{{target}}/{{arch}}/{{bundle_type}}/{{current_version}}";

// Folds the three outcomes into one string. The error is tested first, because dereferencing an
// `expected` that holds an error is undefined.
std::string message_of(const std::expected<std::optional<Update>, UpdaterError>& outcome) {
  if (!outcome) return write_updater_error(outcome.error());
  return *outcome ? "offered " + (*outcome)->version : "no update";
}

// Fills in only what rendering and evaluation need. `endpoints` stays empty, which build() would
// refuse, so the result is not fit for check(). A version that does not parse makes value() throw
// and fails the test.
Updater updater_for(std::string_view version, std::string_view channel = "stable") {
  Updater updater;
  updater.current_version = core::parse_semver(version).value();
  updater.config.channel = channel;
  updater.bundle_type = BundleType::Nsis;
  // The clock and the sidecar state are null pointers in a fresh `Updater`; build() would normally
  // bring them from the builder.
  updater.clock = std::make_shared<core::FixedClock>(core::Timestamp{});
  updater.sidecar_state = std::make_shared<SidecarState>();
  return updater;
}

TEST(EndpointRendering, FillsPlaceholdersAndAddsTheChannel) {
  struct Case {
    std::string endpoint, version, channel, expected;
  };
  // The "+" of a version is escaped as %2B, while the one in a channel stays. An existing query is
  // extended with "&", even an empty one, which gives "?&channel=stable". A `channel` parameter
  // already present is kept, whether written in capitals or with an escaped letter (%61 is "a").
  // Braces written as %7b and %7d are not placeholders and pass through unchanged.
  const std::vector<Case> cases = {
      {"https://u.test/{{target}}/{{arch}}/{{current_version}}", "1.4.2+build.7", "stable",
       "https://u.test/windows/x86_64/1.4.2%2Bbuild.7?channel=stable"},
      {"https://u.test/r?v={{current_version}}&b={{bundle_type}}", "1.0.0", "beta",
       "https://u.test/r?v=1.0.0&b=nsis&channel=beta"},
      {"https://u.test/r?", "1.0.0", "stable", "https://u.test/r?&channel=stable"},
      {"https://u.test/r?CHANNEL=x", "1.0.0", "stable", "https://u.test/r?CHANNEL=x"},
      {"https://u.test/r?ch%61nnel=x", "1.0.0", "stable", "https://u.test/r?ch%61nnel=x"},
      {"https://u.test/%7b%7btarget%7d%7d", "1.0.0", "stable", "https://u.test/%7b%7btarget%7d%7d?channel=stable"},
      {"https://u.test/r", "1.0.0", "b\xC3\xA9ta+1", "https://u.test/r?channel=b%C3%A9ta+1"},
  };
  for (const Case& c : cases) {
    const Updater updater = updater_for(c.version, c.channel);
    const core::Url endpoint = core::parse_url(c.endpoint).value();
    core::Result<core::Url> url = render_endpoint_url(updater, endpoint, "windows");
    // Must stop the test here on failure, since the next line dereferences the result.
    ASSERT_TRUE(url) << c.endpoint << ": " << url.error().message;
    EXPECT_EQ(url->href(), c.expected) << c.endpoint;
  }
}

TEST(EndpointRendering, AFilledInTextThatIsNoUrlFails) {
  Updater updater = updater_for("1.0.0");
  const core::Url endpoint = core::parse_url("https://{{target}}.test/").value();
  // The template itself parsed above, so the failure comes from the filled-in text: a space is not
  // allowed in a host name.
  EXPECT_FALSE(render_endpoint_url(updater, endpoint, "bad host").has_value());
}

TEST(HeaderRules, BuilderReplacesByNameAndRefusesBadOnes) {
  UpdaterBuilder builder;
  ASSERT_TRUE(builder.header("X-One", "a"));
  ASSERT_TRUE(builder.header("x-one", "b"));
  // One entry remains, and it takes the spelling of the later call as well as its value.
  EXPECT_EQ(builder.headers, (HeaderMap{{"x-one", "b"}}));
  EXPECT_EQ(write_updater_error(builder.header("bad name", "v").error()), "invalid HTTP header name");
  // A line break inside a value would end the header and start another one in the request, so the
  // value is refused and not cut short.
  EXPECT_EQ(write_updater_error(builder.header("X", "line\r\nbreak").error()), "failed to parse header value");
}

TEST(VersionRules, DecideBeforeAnythingElse) {
  struct Case {
    std::string running, release;
    bool allow_downgrades;
    std::string expected;
  };
  // An equal version is no update even when downgrades are allowed. Build numbers count here,
  // although SemVer precedence ignores them: 1.2.0+2 is newer than 1.2.0+1 and is offered without
  // the downgrade setting. A pre-release sorts below its release, so 1.2.0-rc.1 is a downgrade
  // from 1.2.0.
  const std::vector<Case> cases = {
      {"1.2.0", "1.1.9", false,
       "The endpoint announced version 1.1.9, older than the running 1.2.0. Refusing a downgrade; set "
       "`allowDowngrades` to permit it."},
      {"1.2.0", "1.2.0", false, "no update"},
      {"1.2.0", "1.2.0", true, "no update"},
      {"1.2.0+1", "1.2.0+2", false, "offered 1.2.0+2"},
      {"1.2.0+2", "1.2.0+1", true, "offered 1.2.0+1"},
      {"1.2.0", "1.2.0-rc.1", false,
       "The endpoint announced version 1.2.0-rc.1, older than the running 1.2.0. Refusing a downgrade; set "
       "`allowDowngrades` to permit it."},
      {"1.2.0", "1.2.0-rc.1", true, "offered 1.2.0-rc.1"},
      {"1.2.0", "1.3.0", false, "offered 1.3.0"},
  };
  for (const Case& c : cases) {
    Updater updater = updater_for(c.running);
    updater.config.allow_downgrades = c.allow_downgrades;
    // The signature "s" is a mere placeholder; the rows that end in an offer show that evaluation
    // does not verify it.
    const std::string text = R"({"version":")" + c.release + R"(","url":"https://u.test/a","signature":"s"})";
    const RemoteRelease release = read_remote_release(text).value();
    EXPECT_EQ(message_of(evaluate_release(updater, release, core::json::Value{}, "windows")), c.expected)
        << c.running << " -> " << c.release;
  }
}

TEST(VersionRules, AComparatorReplacesThem) {
  Updater updater = updater_for("2.0.0");
  // Offers only the major version just below the running one, the reverse of the usual rule. With
  // 2.0.0 running, 1.0.0 gives 1 + 1 = 2 and is offered, while 3.0.0 gives 4 and is not.
  updater.version_comparator = std::make_shared<const std::function<bool(const core::SemVer&, const RemoteRelease&)>>(
      [](const core::SemVer& running, const RemoteRelease& release) { return release.version.major + 1 == running.major; });
  const RemoteRelease older = read_remote_release(R"({"version":"1.0.0","url":"https://u.test/a","signature":"s"})").value();
  const RemoteRelease newer = read_remote_release(R"({"version":"3.0.0","url":"https://u.test/a","signature":"s"})").value();
  EXPECT_EQ(message_of(evaluate_release(updater, older, {}, "windows")), "offered 1.0.0");
  EXPECT_EQ(message_of(evaluate_release(updater, newer, {}, "windows")), "no update");
}

TEST(PlatformKeys, CandidatesTargetsAndTopLevelEntries) {
  struct Case {
    BundleType bundle;
    std::optional<std::string> target;
    std::string platforms;  // the release's platforms object, or "" for a top-level entry
    std::string expected;   // the chosen entry's url path, or the error
  };
  const std::string entry = R"({"url":"https://u.test/%s","signature":"s"})";
  // Puts the key into the entry's address, so the path of the chosen URL tells which entry won.
  // The return type is deduced as a plain string, so the reference to the local text is copied
  // before that text goes away.
  const auto with = [&](std::string key) {
    std::string text = entry;
    return text.replace(text.find("%s"), 2, key);
  };
  // A known bundle type tries its own key first and then the plain one; an unknown type tries only
  // the plain key, so an entry ending in "-unknown" is passed over. Keys are compared with case. A
  // target set by the caller is the only key tried, with no fallback. A top-level entry has no key
  // and serves whatever the target or bundle type.
  const std::vector<Case> cases = {
      {BundleType::Nsis, {}, R"({"windows-x86_64":)" + with("plain") + "}", "/plain"},
      {BundleType::Nsis, {}, R"({"windows-x86_64":)" + with("plain") + R"(,"windows-x86_64-nsis":)" + with("nsis") + "}",
       "/nsis"},
      {BundleType::Unknown, {}, R"({"windows-x86_64-unknown":)" + with("u") + R"(,"windows-x86_64":)" + with("plain") + "}",
       "/plain"},
      {BundleType::Nsis, {}, R"({"Windows-x86_64":)" + with("capital") + "}",
       R"(None of the fallback platforms `["windows-x86_64-nsis", "windows-x86_64"]` were found in the response `platforms` object)"},
      {BundleType::Unknown, {}, R"({"linux":)" + with("l") + "}",
       R"(None of the fallback platforms `["windows-x86_64"]` were found in the response `platforms` object)"},
      {BundleType::Nsis, "beta-win", R"({"windows-x86_64":)" + with("plain") + "}",
       "the platform `beta-win` was not found in the response `platforms` object"},
      {BundleType::Nsis, "beta-win", "", "/top"},
      {BundleType::Msi, {}, "", "/top"},
  };
  for (const Case& c : cases) {
    Updater updater = updater_for("1.0.0");
    updater.bundle_type = c.bundle;
    updater.target = c.target;
    const std::string text = c.platforms.empty()
                                 ? std::string(R"({"version":"2.0.0","url":"https://u.test/top","signature":"s"})")
                                 : R"({"version":"2.0.0","platforms":)" + c.platforms + "}";
    const RemoteRelease release = read_remote_release(text).value();
    const auto outcome = evaluate_release(updater, release, {}, c.target.value_or("windows"));
    // Taking the update without a test for "none" relies on each release being 2.0.0 against a
    // running 1.0.0, which the version rules offer.
    EXPECT_EQ(outcome ? (*outcome)->download_url.pathname() : write_updater_error(outcome.error()), c.expected)
        << c.platforms;
  }
}

class Check : public UpdateServer {};

TEST_F(Check, AsksTheRenderedAddressAsTheUpdaterAndBuildsTheUpdate) {
  // The endpoint template as this updater should fill it in: target, architecture, bundle type and
  // running version. A wrongly rendered address would miss the reply served here.
  const std::string path = "/windows/x86_64/unknown/1.0.1029";
  nlohmann::json body = release("9.0.0", "windows-x86_64", "/files/solvaro.exe", "installer");
  body["notes"] = "Fixes";
  body["pub_date"] = "2026-02-01T10:00:00+01:00";
  serve_json(path, body);
  UpdaterBuilder settings = builder(config({kEndpoint}));
  ASSERT_TRUE(settings.header("X-Extra", "1"));
  const Updater updater = settings.build().value();
  EXPECT_EQ(updater.extract_path, scratch_.path / "bin");

  const auto outcome = check(updater);
  ASSERT_TRUE(outcome) << write_updater_error(outcome.error());
  ASSERT_TRUE(*outcome);
  const Update& update = **outcome;
  EXPECT_EQ(update.version, "9.0.0");
  EXPECT_EQ(update.current_version, "1.0.1029");
  EXPECT_EQ(update.body, "Fixes");
  // The date keeps its own offset of +01:00 and is not turned into UTC.
  EXPECT_EQ(core::format_rfc3339_offset(*update.date), "2026-02-01T10:00:00+01:00");
  EXPECT_EQ(update.download_url.href(), std::string(kHost) + "/files/solvaro.exe");
  EXPECT_EQ(update.headers, (HeaderMap{{"X-Extra", "1"}}));  // without the check's Accept
  // The body carries no `zk` member, so the summary stays at its defaults.
  EXPECT_EQ(update.zk, SidecarSummary{});
  EXPECT_EQ(update.raw_json, core::json::parse(body.dump()).value());

  const auto requests = cloud_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, path);
  EXPECT_EQ(requests[0].query, "channel=stable");
}

TEST_F(Check, EndpointsAreAskedInOrderUntilOneAnswers) {
  struct Case {
    std::string name;
    std::vector<std::optional<fakes::FakeReply>> replies;  // none: the endpoint cannot be reached
    std::string expected;
    // Counts the requests that reached the fake server, so an unreachable endpoint adds nothing:
    // the last case tries two endpoints and expects 1.
    std::size_t asked;
  };
  const fakes::FakeReply good = fakes::FakeReply::json(
      200, {{"version", "2.0.0"}, {"url", std::string(kHost) + "/f"}, {"signature", "s"}});
  const fakes::FakeReply not_release = fakes::FakeReply::json(200, {{"version", "2.0.0"}});
  // An error status or an unreachable host moves on to the next endpoint. A 204 or a body that is
  // not JSON ends the check at once. JSON that is no release also moves on, but its error is kept
  // and reported if no later endpoint gives an answer. Its column 19 is the closing brace of
  // {"version":"2.0.0"}, which is 19 characters long.
  const std::vector<Case> cases = {
      {"status then release", {fakes::FakeReply::text(500, "down"), good}, "offered 2.0.0", 2},
      {"204 ends it", {fakes::FakeReply::text(204, ""), good}, "no update", 1},
      {"only statuses", {fakes::FakeReply::text(500, "a"), fakes::FakeReply::text(404, "b")},
       "Could not fetch a valid release JSON from the remote", 2},
      {"bad release remembered", {not_release, fakes::FakeReply::text(503, "")},
       "the `url` field was not set on the updater response at line 1 column 19", 2},
      {"bad release then release", {not_release, good}, "offered 2.0.0", 2},
      {"no JSON ends it", {fakes::FakeReply::text(200, "<html>"), good}, "error decoding response body", 1},
      {"unreachable then 204", {std::nullopt, fakes::FakeReply::text(204, "")}, "no update", 1},
  };
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const Case& c = cases[n];
    // The request log is shared by the whole loop, so it is emptied to let each case count only
    // its own.
    cloud_.clear_requests();
    std::vector<std::string> endpoints;
    for (std::size_t i = 0; i < c.replies.size(); ++i) {
      // The path holds both the case and the reply number, so a reply served for an earlier case
      // cannot answer a later one.
      const std::string path = "/case" + std::to_string(n) + "/" + std::to_string(i);
      if (c.replies[i]) {
        serve(path, *c.replies[i]);
        endpoints.push_back(std::string(kHost) + path);
      } else {
        endpoints.push_back("https://unreachable.solvaro.test/feed");
      }
    }
    const auto outcome = check(builder(config(endpoints)).build().value());
    EXPECT_EQ(message_of(outcome), c.expected) << c.name;
    EXPECT_EQ(cloud_.requests().size(), c.asked) << c.name;
  }
}

TEST_F(Check, EndlessDataAndSlowRetrievalEndTheCheck) {
  // Valid JSON, an empty array padded with 5 MiB of spaces, so only its length can be at fault: it
  // is over the 4 MiB of kCheckBodyLimit.
  serve("/huge", fakes::FakeReply::text(200, "[" + std::string(5u << 20, ' ') + "]", "application/json"));
  serve("/after", fakes::FakeReply::json(200, {{"version", "2.0.0"}, {"url", "https://u.test/f"}, {"signature", "s"}}));
  const std::vector<std::string> endpoints = {std::string(kHost) + "/huge", std::string(kHost) + "/after"};
  // The second endpoint would offer 2.0.0, so getting an error shows that an oversized body ends
  // the check without asking further.
  const auto endless = check(builder(config(endpoints)).build().value());
  ASSERT_FALSE(endless);
  EXPECT_TRUE(std::holds_alternative<updater_error::HttpClient>(endless.error()));

  // A server that drips its reply: the time-out ends the exchange and the next endpoint answers.
  cloud_.push_fault({"releases.solvaro.test", "/drip", ""},
                    fakes::Fault::stream("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n",
                                         std::vector<std::string>(100, " "), std::chrono::milliseconds(100)));
  UpdaterBuilder dripping = builder(config({std::string(kHost) + "/drip", std::string(kHost) + "/after"}));
  // The full drip would take about 10 seconds, 100 bytes at 100 ms each. The offer that follows
  // shows that the time spent here is not taken from the next endpoint's request.
  dripping.timeout = std::chrono::milliseconds(1500);
  EXPECT_EQ(message_of(check(dripping.build().value())), "offered 2.0.0");
}

TEST(UpdaterBuild, RefusesWhatCannotBeChecked) {
  UpdaterBuilder builder;
  // Set first so that the missing endpoints are the only thing wrong in the first build.
  builder.executable = "/opt/solvaro/solvaro";
  EXPECT_EQ(write_updater_error(builder.build().error()), "Updater does not have any endpoints set.");
  builder.config.endpoints.push_back(core::parse_url("https://u.test/").value());
  // A bare root names no program file, so no extract path can be derived from it.
  builder.executable = "/";
  EXPECT_EQ(write_updater_error(builder.build().error()), "Failed to determine updater package extract path.");
  // Without a path the builder asks the system for the running program, here the test itself, and
  // that is enough for build() to succeed.
  builder.executable.reset();
  EXPECT_TRUE(builder.build().has_value());
}

}  // namespace
}  // namespace hoptane
