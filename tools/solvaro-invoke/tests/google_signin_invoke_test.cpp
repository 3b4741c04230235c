// The desktop Google sign-in through the program's line mode: the page's
// requests go in as lines, answers and events come out as they happen, and
// curl plays the browser.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "core/base/url.hpp"
#include "sign_in_fixture.hpp"

namespace solvaro::testing {
namespace {

using ::testing::HasSubstr;

// The program in line mode, fed and read one line at a time.
class LineProgram {
 public:
  // Two pipes join the test to the program: it reads requests from `in` and writes answers to
  // `out`, while its error output is discarded.
  explicit LineProgram(const fs::path& data_dir) {
    int in[2];
    int out[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, in[0], 0);
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    // These actions run in the child in the order they were added, so the ends are already copied
    // to 0 and 1 when the originals close. If the child kept in[1], it would hold its own input
    // open and never see it end.
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&files, fd);
    // The argument array needs writable char pointers, so the texts are named strings that outlive
    // the spawn call.
    std::string program = SOLVARO_INVOKE;
    std::string flag = "--data-dir";
    std::string dir = data_dir.string();
    char* argv[] = {program.data(), flag.data(), dir.data(), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &files, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&files);
    ::close(in[0]);
    ::close(out[1]);
    // The child's ends are closed on this side first. With out[1] still open here, a read after
    // the program's exit would not report the end of output.
    to_ = in[1];
    from_ = out[0];
  }
  // Closing `to_` gives the program the end of its input, and only then is it waited for. The wait
  // has no time limit, so it relies on the program exiting at that point.
  ~LineProgram() {
    ::close(to_);
    ::close(from_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  // A copy would close the same descriptors and wait for the same process a second time.
  LineProgram(const LineProgram&) = delete;
  LineProgram& operator=(const LineProgram&) = delete;

  // `line` must hold no line break of its own, or the program would receive two requests.
  void send(const std::string& line) const {
    const std::string text = line + "\n";
    EXPECT_EQ(::write(to_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // The next line the program writes; empty when none comes within 20 s.
  std::string next() {
    while (true) {
      // One read can bring several lines or part of one, so buffered text is served before more is
      // awaited. After "a\nb" arrives, this call returns "a" and "b" stays until its line break
      // comes.
      if (const auto end = buffered_.find('\n'); end != std::string::npos) {
        std::string line = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        return line;
      }
      pollfd ready{.fd = from_, .events = POLLIN, .revents = 0};
      // The 20 s start afresh for each wait, so a line arriving in pieces may take longer in
      // total.
      if (::poll(&ready, 1, 20'000) <= 0) return "";
      char chunk[4096];
      const ssize_t n = ::read(from_, chunk, sizeof chunk);
      if (n <= 0) return "";
      buffered_.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // The next line is taken as the answer, so any event still due must be read with next()
  // beforehand. Text that is not JSON, including the empty string after a timeout, gives a
  // discarded value instead of an exception.
  nlohmann::json ask(const std::string& request_line) {
    send(request_line);
    return nlohmann::json::parse(next(), nullptr, false);
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  std::string buffered_;
};

struct Curl {
  int exit_code = -1;
  std::string output;
};

// curl with `args` (each quoted for the shell): its exit code and what it printed.
Curl curl(const std::vector<std::string>& args) {
  std::string command = "curl -s --max-time 20";
  // The single quotes keep the shell from acting on the `&` and `?` in addresses; an argument must
  // not contain a single quote itself.
  for (const auto& arg : args) command += " '" + arg + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  Curl ran;
  if (pipe == nullptr) return ran;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) ran.output.append(chunk, n);
  const int status = ::pclose(pipe);
  // The shell passes on curl's exit code; -1 stands for a run that did not exit normally.
  ran.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

std::string golden_success_page() {
  // Binary mode keeps the line endings as stored, since the whole response, headers included, is
  // compared byte for byte.
  std::ifstream in(fs::path(TEST_SOURCE_DIR) / "../../src/tests/auth/oauth/success_page.http", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The query's parameters in order, as written.
std::vector<std::pair<std::string, std::string>> parameters(const std::string& url) {
  std::vector<std::pair<std::string, std::string>> found;
  std::string_view query = std::string_view(url).substr(url.find('?') + 1);
  while (!query.empty()) {
    const std::string_view pair = query.substr(0, query.find('&'));
    const std::size_t equals = pair.find('=');
    found.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    // The separator goes with its pair, except after the last one. For "a=1&b=2" the first step
    // removes 4 characters, and the second removes min(3, 4) = 3, which ends the loop.
    query.remove_prefix(std::min(query.size(), pair.size() + 1));
  }
  return found;
}

TEST_F(SolvaroInvoke, GoogleStartAnswersTheAddressAndTheListenerTellsThePageAsItHappens) {
  LineProgram program(data());
  program.send(request("start_google_oauth", {{"companyId", "MORVEL-DIRECT"}}));
  const std::string line = program.next();
  // The raw text is checked because parsing into nlohmann::json sorts the keys and would hide the
  // order in which they were written.
  ASSERT_TRUE(line.starts_with(R"({"ok":{"auth_url":"https://accounts.google.com/o/oauth2/v2/auth?client_id=)")) << line;
  const nlohmann::json started = nlohmann::json::parse(line)["ok"];
  const std::string redirect_uri = started["redirect_uri"];
  const std::string state = started["state"];
  ASSERT_TRUE(redirect_uri.starts_with("http://127.0.0.1:")) << redirect_uri;
  const std::string port = redirect_uri.substr(17, redirect_uri.find('/', 17) - 17);
  EXPECT_EQ(redirect_uri, "http://127.0.0.1:" + port + "/oauth/callback");

  const TenantEntry built_in = built_in_tenant_registry().tenants.front();
  ASSERT_EQ(built_in.id, "morvel-direct");
  const auto params = parameters(started["auth_url"]);
  std::vector<std::string> names;
  for (const auto& [name, value] : params) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"client_id", "redirect_uri", "response_type", "scope", "code_challenge",
                                             "code_challenge_method", "state", "access_type", "prompt"}));
  // Stops the test before the indexing below could run past the end; the check on the names alone
  // would let it go on.
  ASSERT_EQ(params.size(), 9u);
  EXPECT_EQ(params[0].second, core::percent_encode(*built_in.oauth->google_desktop_client_id, core::EncodeSet::Unreserved));
  EXPECT_EQ(params[1].second, "http%3A%2F%2F127.0.0.1%3A" + port + "%2Foauth%2Fcallback");
  EXPECT_EQ(params[3].second, "email%20profile%20openid");
  // A 32-byte SHA-256 digest takes 43 characters in unpadded base64url: 256 bits at 6 per
  // character, rounded up.
  EXPECT_EQ(params[4].second.size(), 43u);
  EXPECT_EQ(params[6].second, state);

  // curl as the browser: strays first, then the callback.
  EXPECT_THAT(curl({"-i", redirect_uri.substr(0, redirect_uri.rfind('/')) + "/favicon.ico"}).output,
              ::testing::StartsWith("HTTP/1.1 404 Not Found\r\n"));
  // Right path but wrong method. Neither stray may end the listener or produce an event: the real
  // callback is still answered, and its event is the next line read.
  EXPECT_THAT(curl({"-i", "-X", "POST", redirect_uri + "?code=x"}).output, ::testing::StartsWith("HTTP/1.1 404 Not Found\r\n"));
  // The code is sent escaped and must come out decoded, "4%2F0Ab%2Bc" as "4/0Ab+c"; the extra
  // `scope` is left out of the event.
  const Curl browser = curl({"-i", redirect_uri + "?state=" + state + "&code=4%2F0Ab%2Bc&scope=email"});
  EXPECT_EQ(browser.exit_code, 0);
  EXPECT_EQ(browser.output, golden_success_page());
  EXPECT_EQ(nlohmann::json::parse(program.next(), nullptr, false),
            (nlohmann::json{{"event", "oauth-callback"}, {"payload", {{"code", "4/0Ab+c"}, {"state", state}}}}));
  // 7 is curl's exit code for a failed connection.
  EXPECT_EQ(curl({redirect_uri + "?code=late"}).exit_code, 7) << "the port is closed";
}

class GoogleSignInInvoke : public SignInInvoke {
 protected:
  void SetUp() override {
    SignInInvoke::SetUp();
    cloud().with_world([](fakes::World& w) {
      // With the codes emptied, the one exchanged later has to come from the browser's visit.
      w.codes.clear();
      w.oauth_clients = {{"desk-1", {"desk-1", std::nullopt}}};
      w.google_user = fakes::GoogleUser{"g-1", "ann@acme.test"};
    });
    OAuthTenantConfig oauth;
    // Must match the client registered with the fake above.
    oauth.google_desktop_client_id = "desk-1";
    companies[0].oauth = oauth;
    std::filesystem::create_directories(data());
    // Written during set-up so that the registry is in place before a test body starts the
    // program.
    EXPECT_TRUE(save_tenant_registry({.version = "1.3", .tenants = companies}, data() / "tenant_registry.json"));
  }
  // curl as the browser, reaching Google's hosts at the fakes.
  static Curl browse(const std::string& auth_url) {
    // `--connect-to` redirects only the connection for accounts.google.com, leaving the address as
    // Google's, and `--cacert` makes curl accept the fakes' certificate. The redirect that `-L`
    // follows names another host, so it reaches the program's own listener.
    return curl({"-L", "--cacert", (transport_->path / "ca.pem").string(), "--connect-to",
                 "accounts.google.com:443:127.0.0.1:" + std::to_string(cloud().port()), auth_url});
  }
};

TEST_F(GoogleSignInInvoke, FollowsGooglesRedirectToTheListenerAndSignsIn) {
  LineProgram program(data());
  const nlohmann::json started = program.ask(request("start_google_oauth", {{"companyId", "ACME"}}))["ok"];
  ASSERT_TRUE(started.is_object());
  const Curl browser = browse(started["auth_url"]);
  EXPECT_THAT(browser.output, HasSubstr("<h1>Signed in</h1>"));
  // Read before the next ask(), which would otherwise take this event for its answer.
  const nlohmann::json event = nlohmann::json::parse(program.next(), nullptr, false);
  ASSERT_EQ(event["event"], "oauth-callback") << event;
  const nlohmann::json payload = event["payload"];
  EXPECT_EQ(payload["state"], started["state"]);

  const nlohmann::json done = program.ask(request(
      "complete_google_oauth", {{"code", payload["code"]}, {"receivedState", payload["state"]}, {"companyId", "ACME"}}));
  ASSERT_TRUE(done.contains("ok")) << done;
  const nlohmann::json completion = done["ok"];
  // Keys are sorted in nlohmann::json, so this says that no key sorts before "context", not that
  // it was written first.
  EXPECT_EQ(completion.begin().key(), "context");
  EXPECT_EQ(completion["context"]["tenant_id"], "acme");
  EXPECT_EQ(completion["context"]["tenant_slug"], "ACME");
  EXPECT_EQ(completion["context"]["user_id"], "u1");
  EXPECT_TRUE(cloud().with_world([&](fakes::World& w) {
    return w.verify_google_id_token(completion["google_id_token"].get<std::string>()).has_value();
  }));
  EXPECT_EQ(program.ask(request("get_offline_identity", nlohmann::json::object()))["ok"]["tenant_id"], "acme")
      << "the user is remembered";
  // The same code a second time: the exchange is gone.
  EXPECT_EQ(program.ask(request("complete_google_oauth",
                                {{"code", payload["code"]}, {"receivedState", payload["state"]}, {"companyId", "ACME"}}))["err"],
            "No active OAuth session");
}

}  // namespace
}  // namespace solvaro::testing
