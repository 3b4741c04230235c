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

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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
  std::atomic<int> landing_ran = 0;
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
    // A page that asks for the position it was delegated and tells its parent
    // whether it was refused (an allowed request may still find no position).
    foreign.Get("/position.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          "<script>"
          "navigator.geolocation.getCurrentPosition("
          "  () => parent.postMessage({position: 'allowed'}, '*'),"
          "  (e) => parent.postMessage({position: e.code === e.PERMISSION_DENIED ? 'refused' : 'allowed'}, '*'),"
          "  {timeout: 3000});"
          "</script>",
          "text/html");
    });
    // A page that would tell, were it ever loaded in the main view: its image
    // and its script each ask this server for "/ran".
    foreign.Get("/landing.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<img src='/ran'><script>fetch('/ran');</script>", "text/html");
    });
    foreign.Get("/ran", [this](const httplib::Request&, httplib::Response& res) {
      ++landing_ran;
      res.set_content("", "text/plain");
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

// Polls `done` until it holds or `limit` passes.
template <class F>
bool eventually(F done, std::chrono::seconds limit = std::chrono::seconds(20)) {
  for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// Every case starts on a freshly loaded app page, whatever the one before did.
class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override { w.post(w.path("/url"), {{"url", "solvaro://localhost/index.html"}}); }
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

// Raw bytes cross beside the arguments as they are: megabytes of every byte
// value, a view's own bytes only, none at all. A command that takes none
// refuses them, and a post to the same address without the secret runs nothing.
TEST_F(RealWindow, RawBytesCrossWholeBothWays) {
  auto r = w.run(R"(
    const b = window.__SOLVARO__;
    const settle = (p) => p.then(v => ({ok: v}), e => ({err: e}));
    const fnv = (bytes) => bytes.reduce((h, c) => Math.imul(h ^ c, 16777619) >>> 0, 2166136261);
    const bytes = new Uint8Array(3 * 1024 * 1024 + 7).map((_, i) => (i * 31 + (i >> 8)) & 255);
    const ticks = [];
    window.__SOLVARO__.listen('probe:tick', (e) => ticks.push(e.payload));
    const forged = await fetch('/.bridge/call', {method: 'POST', body: 'x', headers: {'X-Solvaro-Token': 'guess',
      'X-Solvaro-Call': 'f', 'X-Solvaro-Command': 'emit_from_worker', 'X-Solvaro-Args': '%7B%7D'}});
    return {
      whole: await settle(b.invoke('echo_body', {name: 'plan é.pdf'}, bytes)),
      view: await settle(b.invoke('echo_body', {}, bytes.subarray(5, 9))),
      none: await settle(b.invoke('echo_body', {}, new Uint8Array(0))),
      refused: await settle(b.invoke('echo', {}, bytes.subarray(0, 4))),
      back: await settle(b.invokeBytes('bytes', {n: bytes.length}).then((got) => [got.length, fnv(got)])),
      notBytes: await settle(b.invokeBytes('echo', {})),
      forged: forged.status,
      ticks,
      expected: [bytes.length, fnv(bytes), fnv(bytes.subarray(5, 9)), fnv(new Uint8Array(0))],
    };)");
  const auto& expected = r["expected"];
  EXPECT_EQ(r["whole"], json({{"ok", {{"args", {{"name", "plan é.pdf"}}}, {"size", expected[0]}, {"fnv", expected[1]}}}}));
  EXPECT_EQ(r["view"], json({{"ok", {{"args", json::object()}, {"size", 4}, {"fnv", expected[2]}}}}));
  EXPECT_EQ(r["none"], json({{"ok", {{"args", json::object()}, {"size", 0}, {"fnv", expected[3]}}}}));
  EXPECT_EQ(r["refused"], json({{"err", "Command echo refused: it takes no body"}}));
  EXPECT_EQ(r["back"], json({{"ok", {expected[0], expected[1]}}}));
  EXPECT_EQ(r["notBytes"], json({{"err", "Command echo refused: it answers in JSON, not bytes"}}));
  EXPECT_EQ(r["forged"], 403);
  EXPECT_EQ(r["ticks"], json::array());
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
      await settle(b.invoke('plugin:fs|write_file', {path: data + '/exports/a.bin'},
                            Uint8Array.of(1, 0, 255))),
      await settle(b.invokeBytes('plugin:fs|read_file', {path: data + '/exports/a.bin'}).then(Array.from)),
      await settle(b.invoke('plugin:fs|write_file', {path: data + '/exports/a.bin', data: [1, 2, 255]})),
      await settle(b.invoke('plugin:fs|read_file', {path: data + '/exports/a.bin'})),
      await settle(b.invokeBytes('plugin:fs|read_file', {path: data + '/solvaro.db'})),
    ];)");
  EXPECT_EQ(results,
            json::parse(R"([{"ok": "linux"}, {"ok": null}, {"ok": [1, 0, 255]},
                            {"err": "Command write_file refused: it takes the file's bytes as its body"},
                            {"err": "Command read_file refused: its answer is raw bytes"},
                            {"err": "forbidden path: )" + (w.data / "solvaro.db").string() + R"("}])"));
}

TEST_F(RealWindow, WebViewPluginsKeepResourcesAndTalkToThePagesChannels) {
  auto results = w.run(R"(
    const b = window.__SOLVARO__;
    const settle = (p) => p.then(v => ({ok: v}), e => ({err: e}));
    const got = [];
    const channel = b.channel((m) => got.push(m));
    const rid = await b.invoke('plugin:kept|keep', {value: {a: [1, 'x']}});
    const back = await settle(b.invoke('plugin:kept|take', {rid}));
    const missing = await settle(b.invoke('plugin:kept|take', {rid: rid + 1}));
    await b.invoke('plugin:kept|count', {onEvent: channel, n: 3});
    return {rid, back, missing, got};)");
  const int rid = results.value("rid", 0);
  EXPECT_EQ(results["back"], json::parse(R"({"ok": {"a": [1, "x"]}})"));
  EXPECT_EQ(results["missing"], json({{"err", "The resource id " + std::to_string(rid + 1) + " is invalid."}}));
  EXPECT_EQ(results["got"], json::parse(R"([{"i": 1}, {"i": 2}, {"i": 3}])"));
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
    // A signed call sent after them: its tick arrives after anything theirs would.
    const marker = new Promise((resolve) => window.__SOLVARO__.listen('probe:tick', (e) => e.payload.n === 1 && resolve()));
    await window.__SOLVARO__.invoke('emit_from_worker', {n: 1});
    await marker;
    stop();
    return {ticks, alive: await window.__SOLVARO__.invoke('echo', {still: 'alive'})};)");
  EXPECT_EQ(r, json::parse(R"({"ticks": [{"n": 1}], "alive": {"still": "alive"}})"));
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
      "const marker = new Promise((resolve) => window.__SOLVARO__.listen('probe:tick', (e) => e.payload.n === 1 && resolve()));"
      "await window.__SOLVARO__.invoke('emit_from_worker', {n: 1});"
      "await marker;"
      "stop();"
      "return {frame, ticks};",
      json::array({w.foreign_port}));
  EXPECT_EQ(r["ticks"], json::array({{{"n", 1}}})) << r.dump();
  EXPECT_EQ(r["frame"], json({{"from", "frame"}, {"handler", true}}))
      << "the foreign frame must load and try";
}

// Runs `body` on a freshly loaded app page, with the foreign origin's port as
// a[0], `ask` (the page's position request, answered "allowed" or "refused":
// an allowed one may still find no position), `home`, where a frame goes:
// the document's body for "document", else a new shadow root of that mode,
// and `more` as a[2] on.
json on_fresh_page_asking(World& w, std::string_view home, std::string_view body,
                          const json& more = json::array()) {
  json args = json::array({w.foreign_port, home});
  args.insert(args.end(), more.begin(), more.end());
  w.post(w.path("/url"), {{"url", "solvaro://localhost/index.html"}});
  return w.run(
      "const ask = () => new Promise((resolve) => navigator.geolocation.getCurrentPosition("
      "  () => resolve('allowed'), (e) => resolve(e.code === e.PERMISSION_DENIED ? 'refused' : 'allowed'),"
      "  {timeout: 3000}));"
      "const home = a[1] === 'document' ? document.body"
      "  : document.body.appendChild(document.createElement('div')).attachShadow({mode: a[1]});" +
          std::string(body),
      args);
}

// WebKitGTK does not say which frame asks for a permission: a frame of
// another origin, delegated the position, is refused wherever it sits (in
// the document, or inside an open or a closed shadow root, which the
// window's own list of frames does not reach), and the app's page is
// allowed again once that frame is gone. (The camera goes through the same
// decision, but a window driven over WebDriver answers camera requests
// itself, so the position stands in for it here.)
TEST_F(RealWindow, AFrameFromAnotherOriginIsRefusedWhatItAsksFor) {
  for (const std::string_view home : {"document", "open", "closed"}) {
    SCOPED_TRACE(home);
    auto r = on_fresh_page_asking(w, home, R"(
      const own = await ask();
      const f = document.createElement('iframe');
      f.allow = 'geolocation';
      const foreign = await new Promise((resolve) => {
        addEventListener('message', (e) => { if (e.data && e.data.position) resolve(e.data.position); });
        f.src = `http://127.0.0.1:${a[0]}/position.html`;
        home.appendChild(f);
        setTimeout(() => resolve('the frame never answered'), 8000);
      });
      f.remove();
      return {own, foreign, after: await ask()};)");
    EXPECT_EQ(r, json({{"own", "allowed"}, {"foreign", "refused"}, {"after", "allowed"}})) << r.dump();
  }
}

// A frame of another origin sandboxed without scripts cannot ask, so it does
// not stop the app's page, as long as its element can be seen: one inside a
// closed shadow root might run scripts for all anyone can tell. Whether it
// runs scripts is what the engine decided as it loaded: a token allowing
// them, in any case, lets them run, and a sandbox changed after the load
// changes nothing.
TEST_F(RealWindow, AScriptlessFrameStopsThePageOnlyWhereItCannotBeSeen) {
  struct Row {
    std::string_view home, sandbox;
    json later;  // the sandbox set once the frame has loaded, if any
    std::string_view own;
  };
  for (const Row& row : {Row{"document", "", nullptr, "allowed"},
                         {"open", "", nullptr, "allowed"},
                         {"closed", "", nullptr, "refused"},
                         {"document", "allow-forms", nullptr, "allowed"},
                         {"document", "allow-scripts", nullptr, "refused"},
                         {"document", "Allow-Scripts Allow-Same-Origin", nullptr, "refused"},
                         {"open", "ALLOW-SCRIPTS", nullptr, "refused"},
                         {"document", "allow-scripts", "", "refused"}}) {
    SCOPED_TRACE(std::string(row.home) + " sandbox=\"" + std::string(row.sandbox) + "\" then " + row.later.dump());
    EXPECT_EQ(on_fresh_page_asking(w, row.home, R"(
      const f = document.createElement('iframe');
      f.setAttribute('sandbox', a[2]);
      await new Promise((resolve) => {
        f.onload = resolve;
        f.src = `http://127.0.0.1:${a[0]}/frame.html`;
        home.appendChild(f);
      });
      if (a[3] !== null) f.setAttribute('sandbox', a[3]);
      return await ask();)",
                                   json::array({row.sandbox, row.later})),
              json(row.own));
  }
}

TEST_F(RealWindow, MainViewNeverLeavesTheOriginAndHandsAddressesOn) {
  auto link = w.post(w.path("/element"), {{"using", "css selector"}, {"value", "#docs"}})["value"];
  w.post(w.path("/element/") + link.begin().value().get<std::string>() + "/click", json::object());
  w.run("location.href = `http://127.0.0.1:${a[0]}/frame.html`;", json::array({w.foreign_port}));
  const json expected = json::array({"https://example.com/docs",
                                     "http://127.0.0.1:" + std::to_string(w.foreign_port) + "/frame.html"});
  json externals;
  EXPECT_TRUE(eventually([&] {
    try {
      externals = w.run("return await window.__SOLVARO__.invoke('externals');");
    } catch (const std::exception&) {
      return false;  // between two loads
    }
    return externals == expected;
  })) << externals.dump();

  auto url = w.get(w.path("/url"))["value"].get<std::string>();
  EXPECT_TRUE(url.starts_with("solvaro://localhost/")) << url;
  EXPECT_EQ(w.get(w.path("/window/handles"))["value"].size(), 1u);
}

// A plain link, or the page's script, taking the main view to another origin:
// the foreign document never loads (nothing of it runs), the opener gets the
// address, and events and answers keep reaching the app's page only.
TEST_F(RealWindow, AForeignPageNeverLoadsInTheMainView) {
  const std::string landing = "http://127.0.0.1:" + std::to_string(w.foreign_port) + "/landing.html";
  auto r = w.run(R"(
    window.stayed = true;
    const ticks = [];
    window.__SOLVARO__.listen('probe:tick', (e) => ticks.push(e.payload.n));
    const pending = window.__SOLVARO__.invoke('slow', {ms: 1500, tag: 'kept'});
    const link = document.createElement('a');
    link.href = a[0];
    link.textContent = 'away';
    document.body.appendChild(link);
    link.click();
    for (;;) {
      const seen = await window.__SOLVARO__.invoke('externals');
      if (seen.includes(a[0])) break;
      await new Promise((r) => setTimeout(r, 50));
    }
    await window.__SOLVARO__.invoke('emit_from_worker', {n: 5});
    const answer = await pending;
    while (ticks.length === 0) await new Promise((r) => setTimeout(r, 20));
    return {stayed: window.stayed === true, answer: answer.tag, ticks, origin: location.origin};)",
                 json::array({landing}));
  EXPECT_EQ(r, json::parse(R"({"stayed": true, "answer": "kept", "ticks": [5], "origin": "solvaro://localhost"})"));
  EXPECT_EQ(w.landing_ran, 0) << "the foreign page must never load";
}

// Documents from the data folder shown through the asset protocol run no
// script, whatever their type, and every asset answer says so in its headers.
TEST_F(RealWindow, AssetDocumentsRunNoScript) {
  const auto html = w.dir.write("data/documents/evil.html",
                                "<script>parent.postMessage('ran:html', '*')</script>"
                                "<img src=x onerror=\"parent.postMessage('ran:img', '*')\">");
  const auto svg = w.dir.write(
      "data/documents/evil.svg",
      "<svg xmlns='http://www.w3.org/2000/svg'><script>parent.postMessage('ran:svg', '*')</script></svg>");
  const auto xml = w.dir.write("data/documents/evil.xml",
                               "<x xmlns:h='http://www.w3.org/1999/xhtml'>"
                               "<h:script>parent.postMessage('ran:xml', '*')</h:script></x>");
  auto r = w.run(R"(
    const ran = [];
    addEventListener('message', (e) => ran.push(String(e.data)));
    const headers = [];
    for (const path of a) {
      const src = window.__SOLVARO__.convertFileSrc(path);
      const res = await fetch(src);
      headers.push([res.status, res.headers.get('content-security-policy'), res.headers.get('x-content-type-options')]);
      // Embedded as an object, which the probe's own policy lets load from asset:.
      await new Promise((resolve) => {
        const o = document.createElement('object');
        o.data = src;
        o.onload = o.onerror = resolve;
        document.body.appendChild(o);
      });
    }
    // Any message a script had posted is queued before this one.
    await new Promise((resolve) => { addEventListener('message', (e) => e.data === 'done' && resolve()); postMessage('done', '*'); });
    return {ran: ran.filter((m) => m !== 'done'), headers};)",
                 json::array({html.string(), svg.string(), xml.string()}));
  EXPECT_EQ(r["ran"], json::array()) << r.dump();
  const json expected = {200, "sandbox; default-src 'none'; img-src 'self' data:; media-src 'self'; style-src 'unsafe-inline'",
                         "nosniff"};
  EXPECT_EQ(r["headers"], json::array({expected, expected, expected})) << r.dump();
}

// A file served as a stream arrives whole, every byte in its place, while
// the page's calls go on being answered. (How long the main loop may stall
// meanwhile is the asset benchmark's figure; the longest answer is printed.)
TEST_F(RealWindow, AStreamedAssetArrivesWholeWhileCallsAreAnswered) {
  constexpr std::size_t kSize = 2u << 20;
  std::string pattern(kSize, '\0');
  for (std::size_t i = 0; i < kSize; ++i) pattern[i] = static_cast<char>(i % 251);
  const auto big = w.dir.write("data/media/big.bin", pattern);
  auto r = w.run(R"(
    let loading = true, longest = 0, calls = 0;
    const ticker = (async () => {
      while (loading) {
        const t = performance.now();
        await window.__SOLVARO__.invoke('echo', {});
        longest = Math.max(longest, performance.now() - t);
        calls++;
      }
    })();
    const res = await fetch(window.__SOLVARO__.convertFileSrc(a[0]));
    const bytes = new Uint8Array(await res.arrayBuffer());
    loading = false;
    await ticker;
    const misplaced = bytes.findIndex((b, i) => b !== i % 251);
    return {size: bytes.length, misplaced, calls, longest};)",
                 json::array({big.string()}));
  EXPECT_EQ(r["size"], kSize) << r.dump();
  EXPECT_EQ(r["misplaced"], -1) << r.dump();
  EXPECT_GE(r["calls"].get<int>(), 1) << r.dump();
  std::fprintf(stderr, "streamed asset: %s\n", r.dump().c_str());
  fs::remove(big);
}

// What the page can make the shell log: a flood of unsigned messages gives a
// line or two, not one each, and a path cannot write a line of its own.
TEST_F(RealWindow, ThePageCannotFloodOrForgeTheLog) {
  w.run(R"(
    for (let i = 0; i < 1000; i++) window.webkit.messageHandlers.solvaro.postMessage({id: String(i), cmd: 'echo', args: '{}'});
    await fetch(window.__SOLVARO__.convertFileSrc(a[0])).catch(() => null);
    await window.__SOLVARO__.invoke('echo', {});
    return true;)",
        json::array({(w.data / "none\n[2099-01-01 00:00:00.000] [shell::bridge] [error] forged").string()}));
  std::ifstream log(w.data / "logs/solvaro.log");
  int dropped = 0;
  for (std::string line; std::getline(log, line);) {
    EXPECT_FALSE(line.starts_with("[2099-01-01")) << line;
    if (line.find("dropped a command message from outside the app's page") != std::string::npos) ++dropped;
  }
  EXPECT_GE(dropped, 1);
  EXPECT_LE(dropped, 3);  // one a minute of the whole run, with its count
}

TEST_F(RealWindow, OpensAt1400By900AndNeverBelow800By600) {
  auto rect = w.get(w.path("/window/rect"))["value"];
  EXPECT_EQ(rect["width"], 1400) << rect.dump();
  EXPECT_EQ(rect["height"], 900) << rect.dump();
  auto shrunk = w.post(w.path("/window/rect"), {{"width", 300}, {"height", 200}})["value"];
  EXPECT_GE(shrunk["width"].get<int>(), 800) << shrunk.dump();
  EXPECT_GE(shrunk["height"].get<int>(), 600) << shrunk.dump();
}

TEST_F(RealWindow, AnswersReachOnlyTheCallsOfTheirOwnPageLoad) {
  // Messages with guessable ids and no secret, while a call is pending.
  auto forged = w.run(R"(
    const mine = window.__SOLVARO__.invoke('slow', {ms: 1500, tag: 'mine'});
    for (let i = 0; i < 300; i++)
      window.webkit.messageHandlers.solvaro.postMessage({id: String(i), cmd: 'echo', args: '{"tag":"forged"}'});
    return await mine.then((v) => v.tag, (e) => String(e));)");
  EXPECT_EQ(forged, "mine");

  // A call still running when the page reloads answers into the new page
  // (one answered in bytes included: its request is gone with the page).
  w.run(R"(
    window.beforeReload = true;
    window.__SOLVARO__.invoke('slow', {ms: 2500, tag: 'before reload'});
    window.__SOLVARO__.invokeBytes('bytes', {n: 1 << 20, ms: 2500});
    setTimeout(() => location.reload(), 0);
    return true;)");
  EXPECT_TRUE(eventually([&] {
    try {
      return w.run("return window.beforeReload === undefined && !!window.__SOLVARO__;") == true;
    } catch (const std::exception&) {
      return false;  // between two loads
    }
  }));
  auto after = w.run(R"(
    const calls = Array.from({length: 200}, (_, i) => window.__SOLVARO__.invoke('slow', {ms: 3500, tag: i}));
    const bytes = await window.__SOLVARO__.invokeBytes('bytes', {n: 3, ms: 3500});
    return {reloaded: window.beforeReload === undefined, tags: (await Promise.all(calls)).map((r) => r.tag),
            bytes: Array.from(bytes)};)");
  json tags = json::array();
  for (int i = 0; i < 200; ++i) tags.push_back(i);
  EXPECT_EQ(after, json({{"reloaded", true}, {"tags", tags}, {"bytes", {0, 31, 62}}}));
}

// The "--hidden" start, without the driver: the probe reports its window.
// These starts check visibility only; the leak scan at exit (most of a start's
// time on a busy machine) is left to the driven cases.
std::string first_line_of_probe(const fs::path& data, std::vector<std::string> extra) {
  std::string command =
      "ASAN_OPTIONS=detect_leaks=0 timeout 60 '" + g_probe + "' --quit --data-dir '" + data.string() + "'";
  for (const auto& e : extra) command += " " + e;
  // Its errors are kept, to say why a start failed.
  const fs::path errors = data / "probe-errors.txt";
  command += " 2>'" + errors.string() + "'";
  FILE* out = popen(command.c_str(), "r");
  char line[256] = {};
  std::string first = fgets(line, sizeof line, out) ? line : "";
  std::ifstream said(errors);
  const std::string why{std::istreambuf_iterator<char>(said), {}};
  EXPECT_EQ(pclose(out), 0) << "the probe ends cleanly after its setup; it said: " << why;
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
