// A fresh application-data folder per test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/tests/temp_dir.hpp"

namespace solvaro::testing {

class DataFolder : public ::testing::Test {
 protected:
  core::testing::TempDir folder_;
  // Set from folder_.path, so folder_ has to stay declared above it.
  std::filesystem::path dir_ = folder_.path;

  // Binary mode keeps the bytes as given, line ends included.
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // A file that cannot be opened reads as empty text, the same as an empty file.
  [[nodiscard]] std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

}  // namespace solvaro::testing
