// The real program's page, driven through WebKitWebDriver: plugin commands
// the permission tables do not grant are refused with the tables' text, the
// update commands reach the registered updater, and the tray's "Open Leads" and "Check for Updates…" reach the page's listeners.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "program.hpp"
#include "shell/tests/window/webdriver_client.hpp"
#include "tray_menu_client.hpp"

namespace {

using namespace solvaro::testing;
using json = nlohmann::json;

// Runs the program through a WebDriver session instead of Program::start(), so the base class's
// `pid` stays empty and this fixture must end the processes itself. SetUp makes the fresh home,
// spawns the driver in it, then opens the session; TearDown undoes this in reverse. The tests run
// scripts in the page through `session` and, where the tray matters, compare that with what
// TrayMenuClient sees on the bus.
class Page : public Program {
 protected:
  // Stays -1 when SetUp skips; TearDown still runs then and must not signal or wait for anything.
  pid_t driver = -1;
  std::unique_ptr<shell::testing::WebDriverSession> session;

  void SetUp() override {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) GTEST_SKIP() << "no session bus for the tray";
    Program::SetUp();
    const int port = shell::testing::free_port();
    // spawn() makes the driver the leader of its own process group, which lets TearDown reach its
    // children through the negative pid.
    driver = spawn({"WebKitWebDriver", "--port=" + std::to_string(port)}, "driver-");
    session = std::make_unique<shell::testing::WebDriverSession>(port, SOLVARO_PROGRAM,
                                                                 std::vector<std::string>{"--automation"});
  }

  void TearDown() override {
    session.reset();
    if (driver > 0) {
      kill(driver, SIGTERM);
      waitpid(driver, nullptr, 0);
      // Has to come before Program::TearDown, since a surviving helper could keep writing into the
      // home folder while it is being removed.
      kill(-driver, SIGKILL);  // whatever the driver started and left behind
    }
    // The next test must not find this run's tray still on the bus.
    eventually([] { return !TrayMenuClient::find(); }, 20s);
    Program::TearDown();
  }
};

TEST_F(Page, UngrantedPluginCommandsAreRefusedWithTheTablesText) {
  // `settle` turns a rejection into an `err` value, so a refused call doesn't abort the script and
  // all four results come back in order. The last command is a granted one, showing that plugin
  // calls do work.
  auto results = session->run(R"(
    const settle = (p) => p.then(v => ({ok: v}), e => ({err: e}));
    const b = window.__SOLVARO__;
    return [
      await settle(b.invoke('plugin:hoptane|check')),
      await settle(b.invoke('plugin:window|set_size', {value: {Logical: {width: 10, height: 10}}})),
      await settle(b.invoke('plugin:log|log', {level: 1, message: 'x'})),
      await settle(b.invoke('plugin:app|version')),
    ];)");
  EXPECT_EQ(results, json::parse(R"([
    {"err": "Command plugin:hoptane|check not allowed by ACL"},
    {"err": "Command plugin:window|set_size not allowed by ACL"},
    {"err": "Command plugin:log|log not allowed by ACL"},
    {"ok": "1.0.1029"}
  ])"));
}

TEST_F(Page, TheUpdateCommandsReachTheRegisteredUpdater) {
  auto results = session->run(R"(
    const settle = (p) => p.then(v => ({ok: v}), e => ({err: e}));
    const b = window.__SOLVARO__;
    return [
      await settle(b.invoke('update_install')),
      await settle(b.invoke('update_menu_answer', {outcome: {kind: 'available'}})),
    ];)");
  // The first error is about updates rather than the ACL, so the call got past the permission
  // check.
  EXPECT_EQ(results, json::parse(R"([
    {"err": "no update has been found. Check for updates first."},
    {"ok": null}
  ])"));
}

TEST_F(Page, TheNewLeadCountShowsInTheTraysTitleAndFirstItem) {
  std::optional<TrayMenuClient> tray;
  ASSERT_TRUE(eventually([&] { return (tray = TrayMenuClient::find()).has_value(); }, 30s));
  // Title and entries are read in separate bus calls, so both are polled until they match
  // together.
  const auto shown = [&](const std::string& title, const std::string& first_item) {
    return eventually(
        [&] {
          const auto entries = tray->entries();
          return tray->title() == title && !entries.empty() && entries.front().label == first_item;
        },
        20s);
  };
  // Zero comes last: the labels must drop the count again after 12 and 1, which a tray that was
  // never updated couldn't show.
  for (const auto& [count, title, first_item] :
       {std::tuple{12, "Solvaro: 12 new leads", "Open Leads (12 new)"},
        std::tuple{1, "Solvaro: 1 new lead", "Open Leads (1 new)"}, std::tuple{0, "Solvaro", "Open Leads"}}) {
    EXPECT_EQ(session->run("return await window.__SOLVARO__.invoke('tray_show_new_leads', {count: a[0]});",
                           json::array({count})),
              nullptr);
    EXPECT_TRUE(shown(title, first_item)) << count << ": " << tray->title();
  }
}

TEST_F(Page, TrayItemsReachThePageAsEvents) {
  // `heard` hangs on `window` so that the later, separate script can read it.
  session->run(R"(
    window.heard = [];
    for (const name of ['tray:open-leads', 'menu:check-for-updates'])
      window.__SOLVARO__.listen(name, (e) => window.heard.push([e.event, e.payload]));)");
  std::optional<TrayMenuClient> tray;
  ASSERT_TRUE(eventually([&] { return (tray = TrayMenuClient::find()).has_value(); }, 30s));
  ASSERT_TRUE(tray->click("Open Leads"));
  ASSERT_TRUE(tray->click("Check for Updates…"));
  const json expected = json::parse(R"([["tray:open-leads", null], ["menu:check-for-updates", null]])");
  json heard;
  // Each poll stores its reading in `heard`, so a failure prints the last one. The comparison is
  // exact, including the order of the two clicks.
  EXPECT_TRUE(eventually([&] { return (heard = session->run("return window.heard;")) == expected; }, 20s))
      << heard.dump();
}

}  // namespace
