// The plugin's four commands reached through the bridge, with a gate that
// grants its "default" permission set, against the update-server fake.
#include "hoptane/plugin.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "shell/acl/permission_sets.hpp"
#include "shell/bridge.hpp"
#include "shell/context.hpp"
#include "update_server.hpp"

namespace hoptane {
namespace {

using testing::kHost;
using testing::UpdateServer;
namespace fs = std::filesystem;

// Hands installers over to nothing: records the command and that the process would end.
class HandOverPort final : public InstallerPort {
 public:
  explicit HandOverPort(fs::path folder) : folder_(std::move(folder)) {}
  [[nodiscard]] fs::path folder() const override { return folder_; }
  std::expected<std::unique_ptr<InstallerFile>, UpdaterError> create(std::string_view prefix, std::string_view extension,
                                                                   std::span<const std::uint8_t> bytes) override {
    // Copies the bytes, since the span is merely borrowed from the caller.
    installed.assign(bytes.begin(), bytes.end());
    // The path is the prefix, a fixed middle part and the extension, so it is the same on each
    // run. No file is written there.
    return std::make_unique<File>(folder_ / (std::string(prefix) + "abc123" + std::string(extension)), *this);
  }
  // Counting in place of exiting keeps the test process alive, so several installs can be checked
  // in one test.
  void exit_for_installer() override { ++exits; }

  std::string installed;
  std::string parameters;
  int exits = 0;

 private:
  // Keeps a reference to the port in order to record the launch there, so the port must outlive
  // the file.
  struct File final : InstallerFile {
    File(fs::path path, HandOverPort& port) : path_(std::move(path)), port_(port) {}
    [[nodiscard]] const fs::path& path() const override { return path_; }
    std::expected<void, std::string> launch(const InstallerCommand& command) override {
      port_.parameters = command.parameters();
      // Reporting success makes the install go on to the step that ends the process, which the
      // exit count then shows.
      return {};
    }
    fs::path path_;
    HandOverPort& port_;
  };
  fs::path folder_;
};

// Headers as the page sends them: a list of [name, value] lists.
nlohmann::json pairs(const std::vector<std::pair<std::string, std::string>>& headers) {
  // The inner arrays are built explicitly because the JSON library may read a braced pair that
  // starts with a string as an object member.
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [name, value] : headers) list.push_back(nlohmann::json::array({name, value}));
  return list;
}

// The first value of the header `name` the fake last received (ASCII case ignored).
std::optional<std::string> last_header(const fakes::FakeCloud& cloud, std::string_view name) {
  // At least one request must have been logged before this is called, since the last one is taken
  // without a check.
  const fakes::LoggedRequest last = cloud.requests().back();
  for (const auto& [key, value] : last.headers) {
    if (ascii_iequal(key, name)) return value;
  }
  return std::nullopt;
}

// Calls pass through the bridge and its gate to the plugin, which uses the port for installing and
// the view for resources and channel messages. The plugin is declared last and so destroyed first,
// while the state, app facts, port and bridge it was set up with still exist.
class Plugin : public UpdateServer {
 protected:
  void SetUp() override {
    // The base fixture is set up before the gate is installed.
    UpdateServer::SetUp();
    bridge_.set_plugin_gate(shell::acl::permission_set_gate("hoptane", "default").value());
  }

  // The plugin over a configuration whose one endpoint is /feed.
  void start(nlohmann::json extra = nlohmann::json::object()) {
    // The state is filled before the plugin is made from it. A test calls this before sending any
    // command, since the bridge does not have the plugin until then.
    state_ = make_updater_state({}, config({std::string(kHost) + "/feed"}, std::move(extra)));
    plugin_ = std::make_unique<UpdaterPlugin>(*state_, app_, InstallEnvironment{BundleType::Nsis, port_, std::nullopt});
    bridge_.add_plugin("hoptane", *plugin_);
  }

  // Calls "plugin:hoptane|<command>" from the main window and waits for the
  // answer: the reply's JSON text, or "error: " and the message.
  std::string call(const std::string& command, const nlohmann::json& args = nlohmann::json::object()) {
    const shell::Outcome outcome = outcome_of(command, args);
    return outcome ? *outcome : "error: " + outcome.error();
  }
  shell::Outcome outcome_of(const std::string& command, const nlohmann::json& args = nlohmann::json::object()) {
    // The reply may come on another thread, so the outcome is guarded by a lock and signalled
    // through the condition variable.
    std::mutex lock;
    std::condition_variable answered;
    std::optional<shell::Outcome> outcome;
    bridge_.dispatch({"main", page_, true, &view_}, {"plugin:hoptane|" + command, args.dump()},
                     [&](shell::Outcome o) {
                       std::lock_guard guard(lock);
                       outcome = std::move(o);
                       // Notifying while the lock is held keeps the waiting side from returning
                       // and destroying the condition variable during the call.
                       answered.notify_all();
                     });
    // Locked after the dispatch and not before, since a reply given on this same thread would
    // otherwise wait for the lock forever. The predicate covers a reply that came before the wait
    // began.
    std::unique_lock guard(lock);
    answered.wait_for(guard, std::chrono::seconds(30), [&] { return outcome.has_value(); });
    return outcome.value_or(std::unexpected("no answer"));
  }

  std::vector<std::pair<std::uint32_t, std::string>> messages() {
    // Returns a copy made under the lock, because messages can be added by another thread while a
    // test reads them.
    std::lock_guard guard(messages_lock_);
    return messages_;
  }

  // Sixteen bytes long, the number expected in the events and in the size limit message below.
  const std::string artifact_ = "MZ the installer";
  const std::string page_ = std::string(shell::kAppOrigin) + "/index.html";
  // The data folder is looked up when the function is called, through the fixture, so the scratch
  // folder must still exist then.
  AppFacts app_{"uk.co.halvern.solvaro", "Solvaro", core::parse_semver("1.0.1029").value(), {"/opt/solvaro", "--hidden"},
                [this] { return core::Result<fs::path>(scratch_.path); }, nullptr};
  HandOverPort port_{scratch_.path / "installers"};
  std::mutex messages_lock_;
  std::vector<std::pair<std::uint32_t, std::string>> messages_;
  // The table holds what the commands create for the page, such as an update or downloaded bytes,
  // under the ids that are passed back in later calls. The function stores each message with its
  // channel id.
  shell::CallerView view_{std::make_shared<shell::ResourceTable>(), [this](std::uint32_t id, std::string message) {
                            std::lock_guard guard(messages_lock_);
                            messages_.emplace_back(id, std::move(message));
                          }};
  // The bridge is constructed with a handler for the app's own commands; this one answers "null"
  // whatever the name.
  struct NoCommands : shell::CommandHandler {
    void invoke(std::string_view, std::string, shell::Reply reply) override { reply("null"); }
  } commands_;
  shell::Bridge bridge_{commands_, std::string(shell::kAppOrigin)};
  std::optional<UpdaterState> state_;
  std::unique_ptr<UpdaterPlugin> plugin_;
};

TEST_F(Plugin, CheckDownloadAndInstallShareTheWebViewsResources) {
  start();
  nlohmann::json body = release("9.0.0", "windows-x86_64", "/files/app.exe", artifact_);
  // In the reply the notes appear as "body" and the date as "date", with its +01:00 offset kept,
  // while "rawJson" repeats the whole feed.
  body["notes"] = "Fixes";
  body["pub_date"] = "2026-02-01T10:00:00+01:00";
  serve_json("/feed", body);
  serve("/files/app.exe", fakes::FakeReply::text(200, artifact_, "application/octet-stream"));

  const std::string found = call("check", {{"headers", pairs({{"X-Trace", "7"}})}, {"target", "windows-x86_64"}});
  nlohmann::json expected = {{"rid", 1},          {"currentVersion", "1.0.1029"},
                             {"version", "9.0.0"}, {"date", "2026-02-01T10:00:00+01:00"},
                             {"body", "Fixes"},    {"rawJson", body},
                             {"storeUrl", nullptr}, {"zk", nullptr}};
  // Parsing without exceptions turns an error reply into a value that does not match, so the test
  // fails with the reply's text shown.
  EXPECT_EQ(nlohmann::json::parse(found, nullptr, false), expected) << found;
  EXPECT_EQ(last_header(cloud_, "X-Trace"), "7");

  // The download reports over the page's channel and keeps the bytes as a second resource.
  EXPECT_EQ(call("download", {{"rid", 1}, {"onEvent", "__CHANNEL__:5"}}), "2");
  const auto sent = messages();
  ASSERT_EQ(sent.size(), 3u);
  // The 5 is the number taken from "__CHANNEL__:5". The 16-byte body arrives as one piece, which
  // makes three messages.
  EXPECT_EQ(sent[0], std::pair(5u, std::string(R"({"event":"Started","data":{"contentLength":16}})")));
  EXPECT_EQ(sent[1], std::pair(5u, std::string(R"({"event":"Progress","data":{"chunkLength":16}})")));
  EXPECT_EQ(sent[2], std::pair(5u, std::string(R"({"event":"Finished"})")));
  EXPECT_EQ(last_header(cloud_, "Accept"), "application/octet-stream");

  // The same resource under the other type is no resource of that type.
  EXPECT_EQ(call("install", {{"updateRid", 2}, {"bytesRid", 2}}), "error: The resource id 2 is invalid.");
  // The false given with this call overrides the restart that is otherwise on by default.
  EXPECT_EQ(call("install", {{"updateRid", 1}, {"bytesRid", 2}, {"restartAfterInstall", false}}), "null");
  EXPECT_EQ(port_.installed, artifact_);
  EXPECT_EQ(port_.parameters, "/P /UPDATE /ARGS --hidden");  // no "/R": the installer starts nothing
  EXPECT_EQ(port_.exits, 1);
  // Installing closed the bytes; the update stays for another download.
  EXPECT_EQ(call("install", {{"updateRid", 1}, {"bytesRid", 2}}), "error: The resource id 2 is invalid.");
  // Downloads and installs in one call, so no id for the bytes is needed. A null for the restart
  // counts as not given, and the default brings "/R" back.
  EXPECT_EQ(call("download_and_install", {{"rid", 1}, {"onEvent", "__CHANNEL__:6"}, {"restartAfterInstall", nullptr}}),
            "null");
  EXPECT_EQ(port_.parameters, "/P /R /UPDATE /ARGS --hidden");
  EXPECT_EQ(port_.exits, 2);
}

TEST_F(Plugin, RefusalsComeBackAsTheirMessages) {
  start({{"maxArtifactSize", 10}});
  serve_json("/feed", release("9.0.0", "windows-x86_64", "/files/app.exe", artifact_));
  serve("/files/app.exe", fakes::FakeReply::text(200, artifact_, "application/octet-stream"));
  // This check puts the update under id 1, which the cases below refer to.
  ASSERT_EQ(call("check").substr(0, 9), R"({"rid":1,)");

  // The cases run in order on one fixture, and the refusals leave update 1 open for those that
  // follow. A space is not allowed in a header name, nor a line break in a header value. The size
  // case has valid arguments and fails on the announced 16 bytes against the limit of 10.
  const std::vector<std::pair<std::pair<std::string, nlohmann::json>, std::string>> cases = {
      {{"download", {{"rid", 9}, {"onEvent", "__CHANNEL__:1"}}}, "The resource id 9 is invalid."},
      {{"download", {{"rid", 1}}}, "invalid args `onEvent` for command `download`: command download missing required key onEvent"},
      {{"download", {{"rid", 1}, {"onEvent", "channel 1"}}},
       "invalid args `onEvent` for command `download`: invalid value: string \"channel 1\", expected a string of the form `__CHANNEL__:<id>`"},
      {{"download", {{"rid", 1}, {"onEvent", "__CHANNEL__:1"}, {"headers", pairs({{"Bad Name", "x"}})}}},
       "invalid HTTP header name"},
      {{"download", {{"rid", 1}, {"onEvent", "__CHANNEL__:1"}, {"headers", pairs({{"X-A", "a\nb"}})}}},
       "failed to parse header value"},
      {{"download", {{"rid", 1}, {"onEvent", "__CHANNEL__:1"}}},
       "the update is 16 bytes, over the configured limit of 10 bytes; refusing to buffer it"},
      {{"check", {{"headers", pairs({{"X-A", "a\nb"}})}}}, "failed to parse header value"},
      {{"check", {{"proxy", "not a url"}}}, "relative URL without a base"},
      {{"install", {{"updateRid", 1}}}, "invalid args `bytesRid` for command `install`: command install missing required key bytesRid"},
  };
  for (const auto& [request, message] : cases) {
    EXPECT_EQ(call(request.first, request.second), "error: " + message) << request.first << " " << request.second;
  }
  EXPECT_TRUE(messages().empty());  // nothing reached the page's channel
  EXPECT_EQ(port_.exits, 0);
}

TEST_F(Plugin, OnlyTheFourNamesAreHandledAndOnlyTheDefaultSetIsGranted) {
  start();
  // A 204 answer means there is no update, which reaches the page as null and not as an error.
  serve("/feed", fakes::FakeReply::text(204, ""));
  EXPECT_EQ(call("check"), "null");
  // The gate compares names exactly, so a difference in case is enough to be refused, and the
  // message repeats the name as it was sent.
  for (const std::string command : {"Check", "CHECK", "download_And_install", "uninstall"}) {
    EXPECT_EQ(call(command), "error: Command plugin:hoptane|" + command + " not allowed by ACL") << command;
  }
  // Past the gate, a name the plugin does not know is not handled.
  bridge_.set_plugin_gate({});
  // With an empty gate the call gets through, so this different message comes from the step after
  // it.
  EXPECT_EQ(call("Check"), "error: Command plugin:hoptane|Check not found");
  // A call that comes from no web view cannot reach the plugin's resources.
  shell::Outcome outcome = std::unexpected("no answer");
  // The caller is given without its view. The refusal is read right after the dispatch with no
  // waiting, so it must be delivered before the dispatch returns; otherwise the preset "no answer"
  // would remain.
  bridge_.dispatch({"main", page_, true}, {"plugin:hoptane|check", "{}"}, [&](shell::Outcome o) { outcome = std::move(o); });
  EXPECT_EQ(outcome, std::unexpected("Command plugin:hoptane|check refused: it needs the calling web view"));
}

}  // namespace
}  // namespace hoptane
