// The main window for real: the probe program opened by WebKitWebDriver under
// a virtual display, driven over W3C WebDriver. Checks what only a real web
// view shows: the bridge end to end, the policy header, the asset scope,
// refusal of foreign frames and navigations, events from worker threads, the
// window's size rules and the "--hidden" start.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "../temp_dir.hpp"
#include "webdriver_client.hpp"

extern char** environ;

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

std::string g_probe;  // path of shell_window_probe, from the command line

pid_t spawn(const std::vector<std::string>& argv) {
  std::vector<char*> raw;
  for (const auto& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
  raw.push_back(nullptr);
  pid_t pid = -1;
  posix_spawnp(&pid, raw[0], nullptr, nullptr, raw.data(), environ);
  return pid;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// The pieces every test shares: data folder, foreign origin, driver, session.
struct World {
  shell::testing::TempDir dir;
  fs::path data = dir.path / "data";
  httplib::Server foreign;
  std::thread foreign_thread;
  int foreign_port = 0;
  pid_t driver = -1;
  std::unique_ptr<shell::testing::WebDriverSession> session;

  World() {
    dir.write("data/media/t1/photo.png", "\x89PNG\r\n\x1a\nfake");
    dir.write("data/solvaro.db", "SQLite format 3");
    dir.write("outside/secret.png", "\x89PNG\r\n\x1a\nsecret");

    // A page on another origin that tries the bridge with a guessed secret:
    // were it accepted, the page would see the event "probe:tick" {"n":77}.
    foreign.Get("/frame.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          "<script>"
          "const h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.solvaro;"
          "if (h) h.postMessage({token: '0', id: '1', cmd: 'emit_from_worker', args: '{\"n\":77}'});"
          "parent.postMessage({from: 'frame', handler: !!h}, '*');"
          "</script>",
          "text/html");
    });
    foreign_port = foreign.bind_to_any_port("127.0.0.1");
    foreign_thread = std::thread([this] { foreign.listen_after_bind(); });

    int port = shell::testing::free_port();
    driver = spawn({"WebKitWebDriver", "--port=" + std::to_string(port)});
    session = std::make_unique<shell::testing::WebDriverSession>(
        port, g_probe, std::vector<std::string>{"--automation", "--data-dir", data.string()});
    post(path("/url"), {{"url", "solvaro://localhost/index.html"}});
  }

  ~World() {
    session.reset();
    stop(driver);
    foreign.stop();
    foreign_thread.join();
  }

  std::string path(const std::string& tail) const { return session->path(tail); }
  json post(const std::string& p, const json& body) { return session->post(p, body); }
  json get(const std::string& p) { return session->get(p); }
  json run(const std::string& body, const json& args = json::array()) { return session->run(body, args); }
};

World* g_world = nullptr;

class RealWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { g_world = new World(); }
  static void TearDownTestSuite() {
    delete g_world;
    g_world = nullptr;
  }
  World& w = *g_world;
};

TEST_F(RealWindow, PageIsASecureContextAndItsHashedScriptsRan) {
  auto state = w.run(
      "return {secure: isSecureContext, inline: window.inlineRan === true, module: window.moduleRan === true,"
      " bridge: typeof window.__SOLVARO__.invoke, origin: location.origin};");
  EXPECT_EQ(state, json({{"secure", true},
                         {"inline", true},
                         {"module", true},
                         {"bridge", "function"},
                         {"origin", "solvaro://localhost"}}));
}

TEST_F(RealWindow, InvokeResolvesWithTheExactJsonOrRejectsWithTheMessage) {
  auto results = w.run(R"(
    const b = window.__SOLVARO__;
    const settle = (p) => p.then(v => ({ok: v}), e => ({err: e}));
    return [
      await settle(b.invoke('echo', {text: 'h\u00e9 \ud83c\udf31', n: -1.5e-7, list: [true, null, {x: 1}]})),
      await settle(b.invoke('echo')),
      await settle(b.invoke('fail', {})),
      await settle(b.invoke('nope', {})),
      await settle(b.invoke('plugin:probe|ping')),
      await settle(b.invoke('plugin:none|ping')),
      await settle(b.invoke('plugin:app|version')),
    ];)");
  EXPECT_EQ(results, json::parse(R"([
    {"ok": {"text": "hé 🌱", "n": -1.5e-7, "list": [true, null, {"x": 1}]}},
    {"ok": {}},
    {"err": "boom"},
    {"err": "Command nope not found"},
    {"ok": "pong"},
    {"err": "plugin none not found"},
    {"ok": "1.0.1029"}
  ])"));
}

TEST_F(RealWindow, PagePluginsAnswerWithinTheirScopes) {
  fs::create_directories(w.data / "exports");
  auto results = w.run(R"(
    const b = window.__SOLVARO__;
    const settle = (p) => p.then(v => ({ok: v}), e => ({err: e}));
    const data = )" + json(w.data.string()).dump() +
                       R"(;
    return [
      await settle(b.invoke('plugin:os|platform')),
      await settle(b.invoke('plugin:fs|write_file', {path: data + '/exports/a.bin', data: [1, 2, 255]})),
      await settle(b.invoke('plugin:fs|read_file', {path: data + '/exports/a.bin'})),
      await settle(b.invoke('plugin:fs|read_file', {path: data + '/solvaro.db'})),
    ];)");
  EXPECT_EQ(results,
            json::parse(R"([{"ok": "linux"}, {"ok": null}, {"ok": [1, 2, 255]}, {"err": "forbidden path: )" +
                        (w.data / "solvaro.db").string() + R"("}])"));
}

TEST_F(RealWindow, MalformedOrUnsignedMessagesChangeNothingAndTheWindowLivesOn) {
  auto r = w.run(R"(
    const h = window.webkit.messageHandlers.solvaro;
    const ticks = [];
    const stop = window.__SOLVARO__.listen('probe:tick', (e) => ticks.push(e.payload));
    h.postMessage({id: '1', cmd: 'emit_from_worker', args: '{"n":99}'});  // no secret
    h.postMessage({token: 'guess', id: '2', cmd: 'emit_from_worker', args: '{"n":98}'});
    h.postMessage('just text');
    h.postMessage({id: 3, cmd: 5, args: null});
    h.postMessage(null);
    await new Promise(r => setTimeout(r, 1000));
    stop();
    return {ticks, alive: await window.__SOLVARO__.invoke('echo', {still: 'alive'})};)");
  EXPECT_EQ(r, json::parse(R"({"ticks": [], "alive": {"still": "alive"}})"));
}

TEST_F(RealWindow, HtmlComesWithThePolicyAndRoutesFallBackToThePage) {
  auto r = w.run(R"(
    const page = await fetch('/index.html');
    const route = await fetch('/settings/theme');
    const version = await fetch('/_app/version.json');
    return {csp: page.headers.get('content-security-policy'), type: page.headers.get('content-type'),
            route: route.status, routeText: (await route.text()).includes('Bridge probe'),
            routeCsp: route.headers.get('content-security-policy') !== null,
            version: version.headers.get('content-type'), versionCsp: version.headers.get('content-security-policy')};)");
  auto csp = r["csp"].get<std::string>();
  EXPECT_TRUE(csp.starts_with("default-src 'self' asset:; script-src 'self' 'unsafe-inline' 'sha256-"))
      << csp;
  EXPECT_EQ(r["type"], "text/html");
  EXPECT_EQ(r["route"], 200);
  EXPECT_EQ(r["routeText"], true);
  EXPECT_EQ(r["routeCsp"], true);
  EXPECT_EQ(r["version"], "application/json");
  EXPECT_EQ(r["versionCsp"], nullptr);
}

TEST_F(RealWindow, AssetProtocolServesOnlyInsideItsScope) {
  auto r = w.run(
      R"(
    const [inside, outside, db, traversal] = a;
    const probe = async (p) => {
      try { const res = await fetch(window.__SOLVARO__.convertFileSrc(p));
            return {status: res.status, type: res.headers.get('content-type')}; }
      catch (e) { return {status: 'network error'}; }
    };
    return [await probe(inside), await probe(outside), await probe(db), await probe(traversal)];
  )",
      json::array({(w.data / "media/t1/photo.png").string(), (w.dir.path / "outside/secret.png").string(),
                   (w.data / "solvaro.db").string(), (w.data / "media/../../outside/secret.png").string()}));
  ASSERT_EQ(r.size(), 4u) << r.dump();
  EXPECT_EQ(r[0], json({{"status", 200}, {"type", "image/png"}}));
  for (int i = 1; i < 4; ++i) EXPECT_EQ(r[i]["status"], 403) << r[i].dump();
}

TEST_F(RealWindow, EventsFromAWorkerThreadReachEveryListener) {
  auto r = w.run(R"(
    const b = window.__SOLVARO__;
    const got = {first: [], second: [], stopped: []};
    const all = new Promise((resolve) => {
      b.listen('probe:tick', (e) => { got.first.push(e.payload); });
      b.listen('probe:tick', (e) => { got.second.push(e.event + ':' + e.payload.n); if (got.second.length === 2) resolve(); });
    });
    const stop = b.listen('probe:tick', (e) => got.stopped.push(e.payload));
    stop();
    await b.invoke('emit_from_worker', {n: 1});
    await b.invoke('emit_from_worker', {n: 2});
    await Promise.race([all, new Promise(r => setTimeout(r, 5000))]);
    got.first.sort((x, y) => x.n - y.n);
    got.second.sort();
    return got;)");
  EXPECT_EQ(r, json::parse(R"({"first": [{"n": 1}, {"n": 2}], "second": ["probe:tick:1", "probe:tick:2"],
                              "stopped": []})"));
}

TEST_F(RealWindow, AFrameFromAnotherOriginCannotCallCommands) {
  auto r = w.run(
      "const port = a[0];"
      "const ticks = [];"
      "const stop = window.__SOLVARO__.listen('probe:tick', (e) => ticks.push(e.payload));"
      "const frame = await new Promise((resolve) => {"
      "  addEventListener('message', (e) => { if (e.data && e.data.from === 'frame') resolve(e.data); });"
      "  const f = document.createElement('iframe');"
      "  f.src = `http://127.0.0.1:${port}/frame.html`;"
      "  document.body.appendChild(f);"
      "  setTimeout(() => resolve('frame never ran'), 8000);"
      "});"
      "await new Promise(r => setTimeout(r, 1000));"
      "stop();"
      "return {frame, ticks};",
      json::array({w.foreign_port}));
  EXPECT_EQ(r["ticks"], json::array()) << r.dump();
  EXPECT_EQ(r["frame"], json({{"from", "frame"}, {"handler", true}}))
      << "the foreign frame must load and try";
}

TEST_F(RealWindow, MainViewNeverLeavesTheOriginAndHandsAddressesOn) {
  auto link = w.post(w.path("/element"), {{"using", "css selector"}, {"value", "#docs"}})["value"];
  w.post(w.path("/element/") + link.begin().value().get<std::string>() + "/click", json::object());
  w.run("location.href = `http://127.0.0.1:${a[0]}/frame.html`;", json::array({w.foreign_port}));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));

  auto url = w.get(w.path("/url"))["value"].get<std::string>();
  EXPECT_TRUE(url.starts_with("solvaro://localhost/")) << url;
  EXPECT_EQ(w.get(w.path("/window/handles"))["value"].size(), 1u);
  auto externals = w.run("return await window.__SOLVARO__.invoke('externals');");
  EXPECT_EQ(externals, json::array({"https://example.com/docs",
                                    "http://127.0.0.1:" + std::to_string(w.foreign_port) + "/frame.html"}));
}

TEST_F(RealWindow, OpensAt1400By900AndNeverBelow800By600) {
  auto rect = w.get(w.path("/window/rect"))["value"];
  EXPECT_EQ(rect["width"], 1400) << rect.dump();
  EXPECT_EQ(rect["height"], 900) << rect.dump();
  auto shrunk = w.post(w.path("/window/rect"), {{"width", 300}, {"height", 200}})["value"];
  EXPECT_GE(shrunk["width"].get<int>(), 800) << shrunk.dump();
  EXPECT_GE(shrunk["height"].get<int>(), 600) << shrunk.dump();
}

// Last of the shared-window tests: it reloads the page.
TEST_F(RealWindow, AnswersReachOnlyTheCallsOfTheirOwnPageLoad) {
  // Messages with guessable ids and no secret, while a call is pending.
  auto forged = w.run(R"(
    const mine = window.__SOLVARO__.invoke('slow', {ms: 1500, tag: 'mine'});
    for (let i = 0; i < 300; i++)
      window.webkit.messageHandlers.solvaro.postMessage({id: String(i), cmd: 'echo', args: '{"tag":"forged"}'});
    return await mine.then((v) => v.tag, (e) => String(e));)");
  EXPECT_EQ(forged, "mine");

  // A call still running when the page reloads answers into the new page.
  w.run(R"(
    window.beforeReload = true;
    window.__SOLVARO__.invoke('slow', {ms: 2500, tag: 'before reload'});
    setTimeout(() => location.reload(), 0);
    return true;)");
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  auto after = w.run(R"(
    const calls = Array.from({length: 200}, (_, i) => window.__SOLVARO__.invoke('slow', {ms: 3500, tag: i}));
    return {reloaded: window.beforeReload === undefined, tags: (await Promise.all(calls)).map((r) => r.tag)};)");
  json tags = json::array();
  for (int i = 0; i < 200; ++i) tags.push_back(i);
  EXPECT_EQ(after, json({{"reloaded", true}, {"tags", tags}}));
}

// The "--hidden" start, without the driver: the probe reports its window.
std::string first_line_of_probe(const fs::path& data, std::vector<std::string> extra) {
  std::string command = "timeout 60 '" + g_probe + "' --quit --data-dir '" + data.string() + "'";
  for (const auto& e : extra) command += " " + e;
  command += " 2>/dev/null";
  FILE* out = popen(command.c_str(), "r");
  char line[256] = {};
  std::string first = fgets(line, sizeof line, out) ? line : "";
  EXPECT_EQ(pclose(out), 0) << "the probe ends cleanly after its setup";
  return first;
}

TEST(HiddenStart, StaysHiddenUnlessAFreshUpdateMarkerIsTaken) {
  shell::testing::TempDir dir;
  EXPECT_EQ(first_line_of_probe(dir.path, {}), "probe: window shown\n");
  EXPECT_EQ(first_line_of_probe(dir.path, {"--hidden"}), "probe: window hidden\n");

  auto marker = dir.write("show-window-after-update", "1.0.1030");
  fs::last_write_time(marker, fs::file_time_type::clock::now() - std::chrono::seconds(10));
  EXPECT_EQ(first_line_of_probe(dir.path, {"--hidden"}), "probe: window shown\n");
  EXPECT_FALSE(fs::exists(marker));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--probe") g_probe = argv[i + 1];
  }
  if (g_probe.empty()) {
    std::fprintf(stderr, "usage: shell_window_tests --probe PATH\n");
    return 2;
  }
  return RUN_ALL_TESTS();
}
