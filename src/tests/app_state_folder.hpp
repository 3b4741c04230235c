// A real application state loaded from a fresh data folder.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "data_folder.hpp"
#include "solvaro/app/app_state.hpp"

namespace solvaro::testing {

class AppStateFolder : public DataFolder {
 protected:
  void SetUp() override {
    DataFolder::SetUp();
    std::ostringstream log;
    auto loaded = load_app_state(dir_, now_utc(), log);
    ASSERT_TRUE(loaded) << loaded.error().message;
    state_.emplace(std::move(*loaded));
  }

  std::optional<AppState> state_;
};

}  // namespace solvaro::testing
