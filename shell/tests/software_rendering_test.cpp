#include "shell/software_rendering.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.hpp"

namespace shell {
namespace {

TEST(RenderNode, OnlyARenderNodeMeansAGpu) {
  struct Case {
    std::vector<std::string> nodes;
    bool gpu;
  };
  // A virtual machine's display adapter brings a card node and no render node.
  for (const auto& c : {Case{{}, false}, Case{{"card0"}, false}, Case{{"card0", "renderD128"}, true},
                        Case{{"renderD129"}, true}}) {
    testing::TempDir dri;
    for (const auto& node : c.nodes) dri.write(node, "");
    EXPECT_EQ(has_render_node(dri.path), c.gpu) << ::testing::PrintToString(c.nodes);
  }
  testing::TempDir machine;
  EXPECT_FALSE(has_render_node(machine.path / "dri")) << "a machine without /dev/dri";
}

}  // namespace
}  // namespace shell
