// The media library over a real application state in a fresh folder: a
// signed-in session, a fixed clock, numbered ids, a host whose page may read
// only what the test allows, and the printed lines caught.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/json/record.hpp"
#include "core/tests/sqlite_rows.hpp"
#include "core/tests/temp_dir.hpp"
#include "solvaro/app/app_state.hpp"
#include "solvaro/media/media_library.hpp"

namespace solvaro::testing {

namespace fs = std::filesystem;

class FakeMediaHost final : public media::MediaHost {
 public:
  explicit FakeMediaHost(fs::path data) : data_(std::move(data)) {}
  core::Result<fs::path> data_folder() override { return data_; }
  core::Result<fs::path> cache_folder() override { return data_ / "cache"; }
  bool page_may_read(const fs::path& path) override { return readable.contains(path); }
  std::set<fs::path> readable;

 private:
  fs::path data_;
};

class MediaTest : public ::testing::Test {
 protected:
  // 2025-06-01T12:10:00Z.
  static constexpr std::int64_t kNowSeconds = 1'748'779'800;

  void SetUp() override {
    std::ostringstream log;
    auto loaded = load_app_state(dir(), now_utc(), log);
    ASSERT_TRUE(loaded) << loaded.error().message;
    state_.emplace(std::move(*loaded));
    sign_in("t1");
    library_.db = state_->db;
    library_.session = state_->session;
    library_.clock = std::make_shared<core::FixedClock>(core::Timestamp{kNowSeconds, 0});
    library_.new_id = [this] { return fmt::format("00000000-0000-4000-8000-{:012}", ++ids_); };
    library_.host = &host_;
    library_.out = &out_;
    library_.err = &err_;
  }

  fs::path dir() const { return folder_.path; }
  fs::path media() const { return folder_.path / "media"; }

  void sign_in(const std::string& tenant) {
    auto session = core::json::from_text<auth::AuthSession>(fmt::format(
        R"({{"tenant_id":"{}","tenant_slug":"s","user_id":"u1","user_email":"a@b.test","user_role":"engineer",)"
        R"("branding":{{"company_name":"S","primary_color":"#000000","secondary_color":"#000000",)"
        R"("accent_color":"#000000"}},"licensed_types":[],"access_token":"t","token_expires_at":0}})",
        tenant));
    ASSERT_TRUE(session) << session.error().message;
    auto slot = state_->session->write();
    ASSERT_TRUE(slot);
    **slot = std::move(*session);
  }
  void sign_out() {
    auto slot = state_->session->write();
    ASSERT_TRUE(slot);
    **slot = std::nullopt;
  }

  // SQL straight on the database, outside the code under test.
  void sql(const std::string& text) {
    auto db = state_->db->lock();
    ASSERT_TRUE(db);
    ASSERT_TRUE((*db)->connection().execute_batch(text.c_str()));
  }
  // Every row of `query`, its columns joined by "|" ("NULL" for NULL).
  std::vector<std::string> rows(const std::string& query) {
    return core::testing::sqlite_rows(dir() / "solvaro.db", query);
  }

  static std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The names in a folder, sorted; none when it does not exist.
  static std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  core::testing::TempDir folder_;
  std::optional<AppState> state_;
  FakeMediaHost host_{folder_.path};
  media::MediaLibrary library_;
  std::ostringstream out_, err_;
  int ids_ = 0;
};

}  // namespace solvaro::testing
