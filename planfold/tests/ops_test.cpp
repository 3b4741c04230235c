/*
 * Pins the position of selected operations, because a stored entry may name its operation by index
 * and a shift would change its meaning.
 */
#include "planfold/ops.hpp"

#include <gtest/gtest.h>

namespace planfold {
namespace {

TEST(Ops, TagsAndIndicesFollowTheStoredOrder) {
  EXPECT_EQ(op_names[7], "close_ring");
  EXPECT_EQ(op_names[42], "set_u_value");
  EXPECT_EQ(op_type_names[42], "SetUValue");
  EXPECT_EQ(op_index("delete_fixture"), 50u);
  EXPECT_EQ(op_index("Start_room"), std::nullopt);
  EXPECT_EQ(op_name(Op{op::SetRoof{}}), "set_roof");
}

}  // namespace
}  // namespace planfold
