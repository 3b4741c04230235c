// What the media benchmarks share: a scratch folder removed afterwards, a
// host whose data folder is that folder, and the program's state over it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include <benchmark/benchmark.h>

#include "solvaro/app/app_state.hpp"
#include "solvaro/media/media_library.hpp"

namespace solvaro::media::bench {

namespace fs = std::filesystem;

class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "solvaro-bench-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
  }
  ~Scratch() { fs::remove_all(folder_); }
  const fs::path& path() const { return folder_; }

 private:
  fs::path folder_;
};

class NoHost final : public MediaHost {
 public:
  explicit NoHost(fs::path data) : data_(std::move(data)) {}
  core::Result<fs::path> data_folder() override { return data_; }
  core::Result<fs::path> cache_folder() override { return data_ / "cache"; }
  bool page_may_read(const fs::path&) override { return false; }

 private:
  fs::path data_;
};

// The program's state over `folder`, or none with the benchmark marked skipped.
inline std::optional<AppState> load_or_skip(benchmark::State& state, const fs::path& folder, std::ostream& lines) {
  auto loaded = load_app_state(folder, now_utc(), lines);
  if (!loaded) {
    state.SkipWithError(loaded.error().message.c_str());
    return std::nullopt;
  }
  return std::move(*loaded);
}

}  // namespace solvaro::media::bench
