#include "core/base/small_blocks.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

namespace core {
namespace {

// Blocks as the program's operator new makes them: malloc'd at their
// class's size, given back by the test at the end.
class Blocks {
 public:
  void* make(std::size_t bytes) {
    made_.push_back(std::malloc(SmallBlocks::block_size(bytes)));
    return made_.back();
  }
  ~Blocks() {
    for (void* block : made_) std::free(block);
  }

 private:
  std::vector<void*> made_;
};

TEST(SmallBlocks, HandsBackTheLastKeptBlockOfTheSameClassOnly) {
  Blocks made;
  auto cache = std::make_unique<SmallBlocks>();
  EXPECT_EQ(cache->take(24), nullptr);
  void* first = made.make(20);
  void* second = made.make(32);
  ASSERT_TRUE(cache->keep(first, 20));
  ASSERT_TRUE(cache->keep(second, 32));
  EXPECT_EQ(cache->held_bytes(), 64u);
  EXPECT_EQ(cache->take(33), nullptr);  // the next class up
  EXPECT_EQ(cache->take(16), nullptr);  // the class below
  EXPECT_EQ(cache->take(17), second);
  EXPECT_EQ(cache->take(32), first);
  EXPECT_EQ(cache->take(24), nullptr);
  EXPECT_EQ(cache->held_bytes(), 0u);

  EXPECT_TRUE(SmallBlocks::small(1));
  EXPECT_TRUE(SmallBlocks::small(SmallBlocks::kLargest));
  EXPECT_FALSE(SmallBlocks::small(SmallBlocks::kLargest + 1));
  EXPECT_FALSE(SmallBlocks::small(0));
}

TEST(SmallBlocks, StopsKeepingAtItsLimitAndGivesEverythingBackWhenClosed) {
  Blocks made;
  auto cache = std::make_unique<SmallBlocks>();
  std::size_t kept = 0;
  void* refused = nullptr;
  while (refused == nullptr) {
    void* block = made.make(SmallBlocks::kLargest);
    if (cache->keep(block, SmallBlocks::kLargest)) {
      ++kept;
    } else {
      refused = block;
    }
  }
  EXPECT_EQ(kept * SmallBlocks::kLargest, SmallBlocks::kHeldBytes);
  // A smaller block does not fit either once the limit is reached.
  EXPECT_FALSE(cache->keep(made.make(16), 16));

  std::set<void*> released;
  cache->close([&](void* block) { EXPECT_TRUE(released.insert(block).second); });
  EXPECT_EQ(released.size(), kept);
  EXPECT_FALSE(released.contains(refused));
  EXPECT_EQ(cache->held_bytes(), 0u);
  EXPECT_EQ(cache->take(SmallBlocks::kLargest), nullptr);
  EXPECT_FALSE(cache->keep(made.make(16), 16));
}

}  // namespace
}  // namespace core
