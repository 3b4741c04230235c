// Small survey models for the command builders' tests, made by applying
// operations exactly as a replay would (rectangles: survey_fixture.hpp).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "planfold/apply.hpp"
#include "planfold/model.hpp"
#include "planfold/ops.hpp"

namespace solvaro::testing {

inline planfold::SurveyModel model_of(const std::vector<planfold::Op>& ops) {
  planfold::SurveyModel model;
  for (const planfold::Op& op : ops) EXPECT_TRUE(planfold::apply_op(model, op));
  return model;
}

// An open room walked from the origin with these lengths and turns.
inline std::vector<planfold::Op> walked_room(const std::string& id, const std::vector<std::int64_t>& lengths,
                                             const std::vector<double>& turns) {
  std::vector<planfold::Op> ops{planfold::op::StartRoom{.room_id = id, .name = id}};
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    ops.push_back(planfold::op::AddWall{.room_id = id, .length_mm = lengths[i], .turn_deg = turns[i]});
  }
  return ops;
}

}  // namespace solvaro::testing
