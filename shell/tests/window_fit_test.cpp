#include "shell/window_fit.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(WindowFit, OpensAtItsOwnSizeOnlyWhereTheWorkAreaHoldsIt) {
  struct Case {
    WindowSize work_area;
    WindowSize opened;
  };
  const WindowSize wanted{1400, 900};
  for (const auto& [work_area, opened] : {
           Case{{1920, 1050}, {1400, 900}},  // room to spare
           Case{{1400, 900}, {1400, 900}},   // exactly
           Case{{1366, 740}, {1366, 740}},   // a 1366×768 screen less its panel
           Case{{1600, 860}, {1400, 860}},   // wide enough, too short
           Case{{1280, 1024}, {1280, 900}},  // tall enough, too narrow
           Case{{0, 0}, {1400, 900}},        // no work area reported
       }) {
    EXPECT_EQ(fit_to_work_area(wanted, work_area), opened) << work_area.width << "x" << work_area.height;
  }
}

}  // namespace
}  // namespace shell
