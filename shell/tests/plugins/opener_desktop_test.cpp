// The opener through the desktop's own program: a stand-in "xdg-open" found
// on PATH records what it was given, so the address the page opens (a
// sign-in address full of escapes) is seen exactly as it arrives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/json/writer.hpp"
#include "shell/plugins/opener.hpp"
#include "shell/tests/plugins/call.hpp"
#include "shell/tests/temp_dir.hpp"

namespace shell::plugins {
namespace {

// What the stand-in writes to its FIFO: every argument, each ended by a NUL.
std::string read_fifo(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  std::string got;
  if (fd < 0) return got;
  while (true) {
    pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
    if (::poll(&ready, 1, 20'000) <= 0) break;
    char chunk[4096];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    got.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return got;
}

TEST(OpenerOnTheDesktop, HandsTheSignInAddressToXdgOpenByteForByte) {
  testing::TempDir dir;
  const std::string fifo = (dir.path / "opened").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto stand_in = dir.path / "xdg-open";
  std::ofstream(stand_in) << "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" << fifo << "'\n";
  std::filesystem::permissions(stand_in, std::filesystem::perms::owner_all);
  const std::string old_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir.path.string() + ":" + old_path).c_str(), 1);

  const std::string url =
      "https://accounts.google.com/o/oauth2/v2/auth?client_id=123-abc.apps.googleusercontent.com"
      "&redirect_uri=http%3A%2F%2F127.0.0.1%3A41234%2Foauth%2Fcallback&response_type=code"
      "&scope=email%20profile%20openid&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"
      "&code_challenge_method=S256&state=AbC-_09xyzAbC-_09xyzAb&access_type=offline&prompt=consent";
  std::string args = R"({"url":)";
  core::json::append_string(args, url);
  args += '}';
  OpenerPlugin opener;
  EXPECT_EQ(testing::call(opener, "open_url", args), testing::ok("null"));
  EXPECT_EQ(read_fifo(fifo), url + std::string(1, '\0'));
  ::setenv("PATH", old_path.c_str(), 1);
}

}  // namespace
}  // namespace shell::plugins
