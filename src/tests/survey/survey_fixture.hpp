// A real application state over a fresh data folder, signed in to tenant
// "t1", and the operations of the rooms the survey tests draw.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app_state_folder.hpp"
#include "planfold/ops.hpp"
#include "solvaro/app/app_services.hpp"
#include "solvaro/app/app_state.hpp"
#include "solvaro/database/survey_queries.hpp"
#include "solvaro/survey/survey_commands.hpp"

namespace solvaro::testing {

// The journal of a survey with no operations, as stored.
inline constexpr const char* kEmptyJournal = "{\n  \"schema\": \"survey/1\",\n  \"entries\": []\n}";

// The failure text of a result, or "ok", so a surprise success fails cleanly.
template <class T>
std::string message_of(const core::Result<T>& result) {
  return result ? "ok" : result.error().message;
}

// A rectangle of `width` by `depth` mm walked from wall 0 and snapped shut.
inline std::vector<planfold::Op> rectangle(const std::string& room_id, std::int64_t width,
                                           std::int64_t depth) {
  namespace op = planfold::op;
  return {op::StartRoom{.room_id = room_id, .name = "Room " + room_id},
          op::AddWall{.room_id = room_id, .length_mm = width, .turn_deg = 0.0},
          op::AddWall{.room_id = room_id, .length_mm = depth, .turn_deg = 90.0},
          op::AddWall{.room_id = room_id, .length_mm = width, .turn_deg = 90.0},
          op::AddWall{.room_id = room_id, .length_mm = depth, .turn_deg = 90.0},
          op::CloseRing{.room_id = room_id, .method = planfold::CloseMethod::snap}};
}

// Room r1 as `rectangle` draws it, with a door d1 at 500..1400 mm of wall 0
// and a sofa f1.
inline std::vector<planfold::Op> furnished_room() {
  namespace op = planfold::op;
  auto ops = rectangle("r1", 4000, 3000);
  ops.push_back(op::AddOpening{.room_id = "r1",
                               .wall_idx = 0,
                               .offset_mm = 500,
                               .width_mm = 900,
                               .head_mm = 2000,
                               .opening_id = "d1"});
  ops.push_back(op::AddFixture{.room_id = "r1",
                               .fixture = planfold::Fixture{.fixture_id = "f1",
                                                            .kind = "sofa",
                                                            .x_mm = 1000,
                                                            .y_mm = 1000,
                                                            .width_mm = 2000,
                                                            .depth_mm = 900,
                                                            .rotation_deg = 90}});
  return ops;
}

class SurveyTest : public AppStateFolder {
 protected:
  void SetUp() override {
    AppStateFolder::SetUp();
    if (HasFatalFailure()) return;
    // The same file again, on a clock the test sets: each reading moves it on by `step_`.
    auto db = open_database(dir_ / "solvaro.db", DatabaseHooks{.say = [](std::string_view) {},
                                                               .clock =
                                                                   [this] {
                                                                     const core::Timestamp t = now_;
                                                                     now_.nanos += step_ns_;
                                                                     now_.seconds +=
                                                                         now_.nanos / 1'000'000'000;
                                                                     now_.nanos %= 1'000'000'000;
                                                                     return t;
                                                                   }});
    ASSERT_TRUE(db) << db.error().message;
    state_->db = std::make_shared<core::Guarded<Database>>(std::move(*db));
    store_ = app::survey_store(*state_);
    sign_in("t1");
  }

  void sign_in(const std::string& tenant) {
    auto session = state_->session->write();
    ASSERT_TRUE(session);
    **session = auth::AuthSession{.tenant_id = tenant, .user_id = "u1", .user_email = "ann@acme.test"};
  }
  void sign_out() {
    auto session = state_->session->write();
    ASSERT_TRUE(session);
    (*session)->reset();
  }

  std::string create(const std::string& name = "Hall") {
    auto made = survey::create_survey(store_, {.name = name});
    EXPECT_TRUE(made) << made.error().message;
    return made ? made->id : "";
  }

  // The stored row of tenant t1, straight from the table.
  SurveyRow row(const std::string& id) {
    auto db = state_->db->lock();
    auto loaded = load_survey_row(**db, "t1", id);
    EXPECT_TRUE(loaded) << loaded.error().message;
    return loaded ? *loaded : SurveyRow{};
  }
  void set_journal(const std::string& id, const std::string& journal) {
    auto db = state_->db->lock();
    ASSERT_TRUE((*db)->connection().execute("UPDATE surveys SET journal = ?1 WHERE id = ?2", {journal, id}));
  }

  survey::SurveyStore store_;
  core::Timestamp now_{1'797'152'400, 0};  // 2026-12-13T09:00:00+00:00
  std::uint32_t step_ns_ = 1'000'000;      // 1 ms per reading
};

}  // namespace solvaro::testing
