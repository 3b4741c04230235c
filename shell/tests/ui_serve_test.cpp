// ui-serve answers exactly as the program's own origin does.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "packed/shell_test_page.hpp"
#include "shell/context.hpp"
#include "shell/frontend.hpp"

extern char** environ;

namespace {

// Runs the server program for the length of a test. The constructor blocks until the program
// prints its first line and takes the port from it; without such a line the port stays 0, which
// the test checks before connecting.
struct UiServe {
  pid_t pid = -1;
  int port = 0;

  UiServe() {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const char* argv[] = {UI_SERVE_PROGRAM, SHELL_TEST_PAGE_DIR, nullptr};
    posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go, or fgets would wait forever for a child that
    // ended without printing.
    close(fds[1]);
    FILE* out = fdopen(fds[0], "r");
    char line[128] = {};
    if (fgets(line, sizeof line, out)) std::sscanf(line, "ui-serve: http://127.0.0.1:%d/", &port);
    fclose(out);
  }
  ~UiServe() {
    // A pid of -1 must not reach kill, where it means every process the caller may signal.
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

TEST(UiServe, AnswersLikeTheAppOrigin) {
  UiServe server;
  ASSERT_GT(server.port, 0);
  httplib::Client client("127.0.0.1", server.port);
  shell::Frontend frontend{packed::shell_test_page(), shell::kContentSecurityPolicy,
                           [] { return uint64_t{0}; }};

  for (std::string path : {"/", "/settings/theme?tab=1", "/_app/start.js", "/_app/version.json"}) {
    auto res = client.Get(path.c_str());
    ASSERT_TRUE(res) << path;
    // The query is cut off for the direct call: "/settings/theme?tab=1" becomes "/settings/theme".
    // Without a '?', find gives npos and the whole path is kept.
    auto expected = shell::serve_app_path(frontend, path.substr(0, path.find('?'))).value();
    EXPECT_EQ(res->status, 200) << path;
    EXPECT_EQ(res->body, expected.body) << path;
    EXPECT_EQ(res->get_header_value("Content-Type"), expected.mime) << path;
    EXPECT_EQ(res->get_header_value("Content-Security-Policy"), expected.csp) << path;
  }
}

}  // namespace
