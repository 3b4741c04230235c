/*
 * Runs the update commands against a fake release server and a recording window layer.
 * update_check asks the feed and stores what it finds in the shared state as the pending release;
 * update_install takes that release, downloads it and reports progress through the host, so a
 * check has to come first. The menu tests run update_menu_answer on its own and follow its reply,
 * which may wait for a dialog to close. The last test covers the sentences shown for failed
 * installs.
 */
#include "solvaro/update/update_commands.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/tests/error_of.hpp"
#include "solvaro/update/install_failure.hpp"
#include "solvaro/update/update_command_table.hpp"
#include "update_server.hpp"

namespace solvaro::update {
namespace {

using core::testing::error_of;

namespace fs = std::filesystem;
using hoptane::testing::kHost;

// The same id goes into the app's facts and into the signed release data, and it is the first half
// of the key in sequences.json.
constexpr std::string_view kApp = "uk.co.halvern.solvaro";

// The window layer as the commands see it, recording what they ask of it.
class RecordingHost final : public UpdateHost {
 public:
  explicit RecordingHost(fs::path data) : data_(std::move(data)) {}
  // The check and install commands get their state and access as arguments in these tests, so the
  // host has no updater to offer.
  Updates* updates() override { return nullptr; }
  void emit(std::string_view event, std::string payload) override {
    events.push_back(std::string(event) + " " + payload);
  }
  void show_main_window() override { ++shown; }
  // The dialog stays open until the test closes it.
  void message_dialog(DialogKind kind, std::string_view title, std::string_view message,
                      std::function<void(core::Result<void>)> closed) override {
    dialogs.push_back(std::string(kind == DialogKind::info ? "info " : "error ") + std::string(title) + ": " +
                      std::string(message));
    // Keeping the callback instead of calling it lets a test look at the command while its dialog
    // is still open, then end the dialog with success or with a failure.
    open.push_back(std::move(closed));
  }
  core::Result<fs::path> data_folder() override { return data_; }
  core::Result<void> restart() override { return core::fail("no restart here"); }
  std::string app_version() override { return "1.0.1029"; }

  std::vector<std::string> events, dialogs;
  std::vector<std::function<void(core::Result<void>)>> open;
  int shown = 0;

 private:
  fs::path data_;
};

class UpdateCommands : public hoptane::testing::UpdateServer {
 protected:
  // The base class goes first, and the data folder is then made inside its scratch folder.
  void SetUp() override {
    UpdateServer::SetUp();
    fs::create_directories(data());
  }
  [[nodiscard]] fs::path data() const { return scratch_.path / "data"; }

  // The program's updater from a "hoptane" section with `extra` members.
  std::unique_ptr<Updates> updates(nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json section = {{"pubkey", artifact_key_.pubkey()},
                              {"endpoints", {std::string(kHost) + "/{{target}}-{{arch}}-{{bundle_type}}/{{current_version}}"}}};
    // Members of `extra` are added at the top level and replace those of the same name, so a test
    // can add a trustList or swap the endpoints.
    section.update(extra);
    // The data folder callback holds the fixture's `this`, so the updater must not outlive the
    // test that made it.
    hoptane::AppFacts app{std::string(kApp), "Solvaro", core::parse_semver("1.0.1029").value(), {"solvaro"},
                          [this] { return core::Result<fs::path>(data()); }, nullptr};
    auto made = make_updates(core::json::parse(section.dump()).value(), std::move(app),
                             hoptane::system_installer_port(scratch_.path / "installers"));
    EXPECT_TRUE(made) << made.error().message;
    (*made)->access.bundle = hoptane::BundleType::Unknown;
    return std::move(*made);
  }

  // Folds the three results of a check into one string: the error's message, the release as JSON,
  // or "null" when there is nothing newer.
  static std::string answer(const core::Result<std::optional<UpdateInfo>>& found) {
    if (!found) return found.error().message;
    return *found ? core::json::to_text(**found) : "null";
  }

  // The endpoint template filled in for windows, x86_64, a bundle type of unknown and the running
  // version. It has to match what updates() sets up, or the check asks for a path that isn't
  // served.
  const std::string feed_ = "/windows-x86_64-unknown/1.0.1029";
};

TEST_F(UpdateCommands, CheckKeepsTheReleaseAndItsSignedSequence) {
  hoptane::testing::SidecarSigner signer(scratch_, "k1");
  nlohmann::json body = release("9.0.0", "windows-x86_64", "/files/solvaro.exe", "installer");
  // Stays valid while "zk" is added to the body below, because nlohmann::json keeps its members in
  // a std::map, where an insertion moves no other member.
  const auto& entry = body["platforms"]["windows-x86_64"];
  body["zk"] = signer.sign({{"channel", "stable"}, {"sequence", 7}, {"expires", nullptr}, {"rollout", nullptr},
                            {"minimumVersion", nullptr}},
                           std::string(kApp), "9.0.0", "windows-x86_64", entry["url"], entry["signature"]);
  serve_json(feed_, body);
  // The signer's key is the only one on the trust list, so the signed data is checked against the
  // key that made it.
  auto program = updates({{"trustList", {{"keys", {signer.trust_key()}}}}});

  EXPECT_EQ(answer(update_check(program->state, program->access)),
            R"({"version":"9.0.0","current":"1.0.1029","notes":null,"date":null})");
  // The sequence is stored under the app id and the channel by the check itself, before anything
  // is installed.
  EXPECT_EQ(hoptane::peer::read_file(data() / "hoptane" / "sequences.json"), "{\n  \"uk.co.halvern.solvaro|stable\": 7\n}");
  EXPECT_TRUE(program->state.pending.lock().value()->has_value());
}

TEST_F(UpdateCommands, ThePendingUpdateFollowsTheLastFinishedCheck) {
  auto program = updates();
  RecordingHost host(data());
  nlohmann::json body = release("9.0.0", "windows-x86_64", "/files/solvaro.exe", "installer");
  body["notes"] = "Faster";
  body["pub_date"] = "2026-02-01T10:00:00.5+01:00";
  serve_json(feed_, body);
  // The date comes back exactly as the feed wrote it, with its half second and its offset, not
  // converted to UTC.
  EXPECT_EQ(answer(update_check(program->state, program->access)),
            R"({"version":"9.0.0","current":"1.0.1029","notes":"Faster","date":"2026-02-01T10:00:00.5+01:00"})");

  // A failed check keeps the release found before.
  serve(feed_, fakes::FakeReply::text(200, "not json"));
  EXPECT_EQ(answer(update_check(program->state, program->access)), "error decoding response body");
  EXPECT_TRUE(program->state.pending.lock().value()->has_value());

  // A check that finds nothing clears it, and there is nothing left to install.
  serve(feed_, fakes::FakeReply::text(204, ""));
  EXPECT_EQ(answer(update_check(program->state, program->access)), "null");
  // With nothing pending, the install ends before it reports progress or leaves the marker file in
  // the data folder.
  const auto install = update_install(program->state, program->access, host);
  EXPECT_EQ(error_of(install), "no update has been found. Check for updates first.");
  EXPECT_TRUE(host.events.empty());
  EXPECT_FALSE(fs::exists(data() / "show-window-after-update"));
}

TEST_F(UpdateCommands, InstallReportsProgressThenRefusesThisBuildsBundle) {
  const std::string artifact(1200, 'z');
  serve_json(feed_, release("9.0.0", "windows-x86_64", "/files/solvaro.exe", artifact));
  auto program = updates();
  RecordingHost host(data());
  // The first 19 characters run up to the comma after the version, which is enough to know that a
  // release is pending.
  ASSERT_EQ(answer(update_check(program->state, program->access)).substr(0, 19), R"({"version":"9.0.0",)");

  // Frames one piece for chunked transfer: the length in hex, the data, then a line end. 600 bytes
  // become "258", the data and the closing line end.
  const auto chunk = [](const std::string& data) {
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
  };
  // Two pieces of 600 bytes, sent apart, give progress at 600 and at 1200. A chunked reply states
  // no length, so the total is null in both events.
  cloud_.push_fault({"releases.solvaro.test", "/files/solvaro.exe", ""},
                    fakes::Fault::stream("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                                         {chunk(artifact.substr(0, 600)), chunk(artifact.substr(600)), "0\r\n\r\n"},
                                         std::chrono::milliseconds(100)));
  const auto install = update_install(program->state, program->access, host);
  ASSERT_FALSE(install);
  // The refusal comes after the whole download, as the two progress events show, and is caused by
  // the unknown bundle type set in updates().
  EXPECT_EQ(install.error().message, "invalid updater binary format");
  EXPECT_EQ(host.events, (std::vector<std::string>{R"(update-progress {"downloaded":600,"total":null})",
                                                   R"(update-progress {"downloaded":1200,"total":null})"}));
  EXPECT_FALSE(fs::exists(data() / "show-window-after-update"));
  // Unlike a failed check, which keeps the release, a failed install uses it up, so another check
  // is needed before the next try.
  EXPECT_FALSE(program->state.pending.lock().value()->has_value());  // a failed install still empties it
}

// The reply of one update_menu_answer call, "" until it has come.
struct MenuCall {
  // The host is lent to the services and the reply callback holds `this`, so a MenuCall has to
  // stay where it was built until its dialogs are closed.
  RecordingHost host{"/nowhere"};
  command::Services services;
  std::string reply;
  explicit MenuCall(std::string args) {
    services.provide<UpdateHost>(host);
    command::Invocation call("update_menu_answer", std::move(args), &services);
    command::Reply answered = [this](command::Outcome outcome) { reply = outcome ? *outcome : outcome.error(); };
    call.answer_through(answered);
    const command::Outcome outcome = run_update_menu_answer(call);
    // A command that deferred its answer replies later through the dialog's callback, so its
    // immediate success is not passed on; only an immediate failure is sent at once. A command
    // that didn't defer is answered with its outcome directly.
    if (const command::Answer* later = call.deferred()) {
      if (!outcome) later->send(outcome);
    } else {
      answered(outcome);
    }
  }
};

TEST(MenuAnswer, WordsTheOutcomeOrRefusesABadOne) {
  struct Case {
    std::string args, answer, dialog;
    int shown;
  };
  // Only "available" brings the window forward, and it ignores the extra error text. "latest" and
  // "failed" open a dialog instead, and a malformed outcome does neither. Kinds and field names
  // are case-sensitive: "Latest" is an unknown variant, while "Kind" counts as a missing field.
  const std::vector<Case> cases = {
      {R"({"outcome":{"kind":"available","error":"x"}})", "null", "", 1},
      {R"({"outcome":{"kind":"latest"}})", "null", "info Solvaro: You're up to date: Solvaro 1.0.1029 is the newest version.", 0},
      {R"({"outcome":{"kind":"failed","error":"Couldn't check for updates: offline"}})", "null",
       "error Solvaro: Couldn't check for updates: offline", 0},
      {R"({"outcome":{"kind":"failed"}})",
       "invalid args `outcome` for command `update_menu_answer`: missing field `error`", "", 0},
      {R"({"outcome":{"kind":"Latest"}})",
       "invalid args `outcome` for command `update_menu_answer`: unknown variant `Latest`, expected one of "
       "`available`, `latest`, `failed`",
       "", 0},
      // The array form: the tag first, the fields after it.
      {R"({"outcome":["failed","Server down"]})", "null", "error Solvaro: Server down", 0},
      {R"({"outcome":["latest"]})", "null", "info Solvaro: You're up to date: Solvaro 1.0.1029 is the newest version.", 0},
      {R"({"outcome":[]})", "invalid args `outcome` for command `update_menu_answer`: missing field `kind`", "", 0},
      {R"({"outcome":{"Kind":"latest"}})", "invalid args `outcome` for command `update_menu_answer`: missing field `kind`",
       "", 0},
      {R"({"outcome":{"kind":1}})",
       "invalid args `outcome` for command `update_menu_answer`: invalid type: integer `1`, expected variant identifier",
       "", 0},
      {R"({"outcome":"latest"})",
       "invalid args `outcome` for command `update_menu_answer`: invalid type: string \"latest\", expected internally "
       "tagged enum MenuCheckOutcome",
       "", 0},
  };
  for (const Case& c : cases) {
    MenuCall call(c.args);
    // Closes the dialogs before the reply is read, since a case with a message has no reply until
    // then. Cases without a dialog have nothing to close.
    for (auto& close : call.host.open) close({});
    EXPECT_EQ(call.reply, c.answer) << c.args;
    EXPECT_EQ(call.host.dialogs.empty() ? "" : call.host.dialogs.front(), c.dialog) << c.args;
    EXPECT_EQ(call.host.shown, c.shown) << c.args;
  }
}

TEST(MenuAnswer, RepliesOnlyOnceTheMessageIsClosed) {
  MenuCall call(R"({"outcome":{"kind":"latest"}})");
  ASSERT_EQ(call.host.open.size(), 1U);
  EXPECT_EQ(call.reply, "") << "no reply while the message is open";
  call.host.open.front()({});
  EXPECT_EQ(call.reply, "null");

  MenuCall unshown(R"({"outcome":{"kind":"failed","error":"Couldn't check for updates: offline"}})");
  // A dialog that could not be shown must still end the command, so its failure becomes the reply
  // instead of "null".
  unshown.host.open.front()(core::fail("the dialog task failed"));
  EXPECT_EQ(unshown.reply, "the dialog task failed");
}

TEST(InstallFailure, AdviceForWhatTheUserCanActOn) {
  namespace ue = hoptane::updater_error;
  const std::string not_allowed =
      "this account is not allowed to replace the app where it is installed. Ask someone with an administrator "
      "account to install the update.";
  const std::string cannot_replace =
      "the app is running from a place it cannot be replaced in, such as the disk image it came in. Move Solvaro to "
      "Applications, open it from there and update again.";
  // The advice depends on the error code inside Io: permission_denied asks for an administrator,
  // read_only_file_system for moving the app. Another code, such as no_such_file_or_directory,
  // falls back to the system's own text, and UnsupportedInstaller keeps the updater's own message.
  const std::vector<std::pair<hoptane::UpdaterError, std::string>> cases = {
      {ue::Io{std::make_error_code(std::errc::permission_denied)}, not_allowed},
      {ue::Io{std::make_error_code(std::errc::read_only_file_system)}, cannot_replace},
      {ue::TempFolderElsewhere{}, cannot_replace},
      {ue::InstallerFileFailed{}, cannot_replace},
      {ue::InstallerLaunchFailed{}, "the system's permission prompt was closed or refused, or the installer could not run."},
      {ue::Io{std::make_error_code(std::errc::no_such_file_or_directory)}, "No such file or directory"},
      {ue::UnsupportedInstaller{}, "invalid updater binary format"},
  };
  for (const auto& [error, sentence] : cases) EXPECT_EQ(install_failure_message(error), sentence);
}

}  // namespace
}  // namespace solvaro::update
