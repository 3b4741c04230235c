/*
 * Checks how long an update marker counts as fresh, that taking it removes it, and how it
 * overrides a hidden start. The fixed kNow stands in for the clock, so ages are exact to the
 * nanosecond.
 */
#include "shell/startup.hpp"

#include <gtest/gtest.h>

#include "product/product.hpp"
#include "temp_dir.hpp"

namespace shell {
namespace {

using namespace std::chrono;
using std::chrono::system_clock;

const system_clock::time_point kNow = system_clock::from_time_t(1'800'000'000);

TEST(UpdateMarker, FreshForAnHourAndNeverFromTheFuture) {
  struct Case {
    system_clock::duration age;
    bool fresh;
  };
  // Exactly 3600 seconds is still fresh and one nanosecond more is not. A negative age puts the
  // marker after kNow: -30 seconds means kNow plus 30.
  for (auto c : {Case{seconds(0), true}, Case{seconds(10), true}, Case{seconds(3600), true},
                 Case{seconds(3600) + nanoseconds(1), false}, Case{seconds(3600) + milliseconds(1), false},
                 Case{-nanoseconds(1), false}, Case{-seconds(30), false}}) {
    EXPECT_EQ(update_marker_is_fresh(kNow - c.age, kNow), c.fresh)
        << duration_cast<nanoseconds>(c.age).count();
  }
}

struct MarkerDir : testing::TempDir {
  std::filesystem::path marker(system_clock::duration age) const {
    auto file = write(std::string(product::kUpdateMarkerName), "1.0.1030");
    auto when = kNow - age;
    // File times use a clock of their own, whose epoch may differ from the system clock's, so the
    // time is converted first.
    std::filesystem::last_write_time(file, file_clock::from_sys(when));
    return file;
  }
};

TEST(UpdateMarker, TakingItAlwaysDeletesIt) {
  MarkerDir dir;
  for (auto [age, fresh] : {std::pair{seconds(10), true}, {seconds(7200), false}, {-seconds(60), false}}) {
    auto file = dir.marker(age);
    EXPECT_EQ(take_update_marker(dir.path, kNow), fresh);
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  EXPECT_FALSE(take_update_marker(dir.path, kNow));  // none left
}

TEST(StartHidden, HiddenArgumentHidesUnlessAFreshMarkerIsTaken) {
  MarkerDir dir;
  const std::vector<std::string> hidden{"/usr/bin/solvaro", "--hidden"};
  // Only the exact argument counts: neither a value added to it nor another case hides the window.
  const std::vector<std::string> plain{"/usr/bin/solvaro", "--hidden=1", "--HIDDEN"};

  EXPECT_TRUE(start_hidden(hidden, dir.path, kNow));

  auto file = dir.marker(seconds(10));
  EXPECT_FALSE(start_hidden(plain, dir.path, kNow));
  EXPECT_TRUE(std::filesystem::exists(file)) << "without --hidden the marker is left alone";

  // The plain start left this marker in place; this call takes it, so the next one finds none and
  // hides.
  EXPECT_FALSE(start_hidden(hidden, dir.path, kNow)) << "a fresh marker keeps the window shown";
  EXPECT_TRUE(start_hidden(hidden, dir.path, kNow)) << "the marker acts once";
}

}  // namespace
}  // namespace shell
