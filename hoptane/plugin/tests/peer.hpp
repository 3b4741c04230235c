// Helpers of the tests that check the updater against real peers (the
// minisign and openssl tools): files, and shell commands with their output
// and exit status. Scratch folders are core's TempDir.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/base/base64.hpp"
#include "temp_dir.hpp"

namespace hoptane::peer {

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A word for /bin/sh, quoted.
inline std::string quote(std::string_view word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct Outcome {
  int status = -1;  // the exit status; -1 when the command could not run
  std::string out;  // standard output
};

// Runs `command` through /bin/sh, its standard error discarded.
inline Outcome run(const std::string& command) {
  Outcome result;
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.out.append(buffer, n);
  const int status = ::pclose(pipe);
  if (status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

// A minisign key pair made by the minisign tool, and signatures made with it.
class MinisignPeer {
 public:
  explicit MinisignPeer(const core::testing::TempDir& scratch, std::string_view name = "key")
      : scratch_(scratch), public_(scratch.path / (std::string(name) + ".pub")), secret_(scratch.path / (std::string(name) + ".key")) {
    const Outcome made = run("minisign -G -W -f -p " + quote(public_.string()) + " -s " +
                                     quote(secret_.string()));
    EXPECT_EQ(made.status, 0) << "minisign must be on PATH";
  }

  [[nodiscard]] std::string pubkey() const { return core::base64_encode(read_file(public_), core::kBase64Standard); }
  [[nodiscard]] const std::filesystem::path& public_file() const { return public_; }

  // The signature file's text for `bytes`, with `comment` as trusted comment.
  std::string sign(std::string_view bytes, std::string_view comment, bool legacy = false) const {
    const auto file = scratch_.path / "signed.bin", signature = scratch_.path / "signed.bin.minisig";
    write_file(file, bytes);
    const Outcome signed_run = run("minisign -S " + std::string(legacy ? "-l " : "") + "-s " +
                                    quote(secret_.string()) + " -m " + quote(file.string()) + " -x " +
                                    quote(signature.string()) + " -t " + quote(comment));
    EXPECT_EQ(signed_run.status, 0);
    return read_file(signature);
  }

 private:
  const core::testing::TempDir& scratch_;
  std::filesystem::path public_, secret_;
};

}  // namespace hoptane::peer
