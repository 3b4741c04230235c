/*
 * Exercises locks that own a value and become poisoned when a holder is released by an exception.
 * Each test takes a lock, fails or finishes while holding it, then asks poisoned() or locks again
 * to see what later callers get. The shared variant separates readers from writers, and a value
 * with its own recovery hook can avert the poisoning.
 */
#include "core/base/guarded.hpp"
#include "core/tests/error_of.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace core {
namespace {

using testing::error_of;

// Changes the value half-way and then fails, the way a command body can.
template <class Guard>
void fail_while_holding(Guard&& lock) {
  // Moves the lock into this frame, so the throw below destroys it during unwinding, while the
  // exception is in flight.
  auto held = std::move(lock);
  ASSERT_TRUE(held);
  **held += 1;
  throw std::runtime_error("failed half-way");
}

TEST(Guarded, ReleasedDuringAFailurePoisonsEveryLaterLock) {
  Guarded<int> counter(0);
  EXPECT_THROW(fail_while_holding(counter.lock()), std::runtime_error);
  EXPECT_TRUE(counter.poisoned());
  // Tries twice because a refused lock must not clear the poison for the next caller.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto again = counter.lock();
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message, "poisoned lock: another task failed inside");
  }
}

TEST(Guarded, OrdinaryReleaseAndCatchingInsideLeaveItUsable) {
  Guarded<int> counter(0);
  {
    auto held = counter.lock();
    ASSERT_TRUE(held);
    // The exception is caught before held goes out of scope, so the release itself is an ordinary
    // one.
    try {
      throw std::runtime_error("handled while holding");
    } catch (const std::runtime_error&) {
    }
    **held = 5;
  }
  auto again = counter.lock();
  ASSERT_TRUE(again);
  EXPECT_EQ(**again, 5);
}

TEST(Guarded, ALockTakenWhileAnotherFailureUnwindsIsPoisonedOnlyByItsOwn) {
  // A destructor that locks during unwinding and releases normally must not poison.
  Guarded<int> counter(0);
  // Takes and releases its lock entirely inside unwinding. Asking at release merely whether an
  // exception is in flight would poison here; what counts is whether one began after locking.
  struct LocksOnCleanup {
    Guarded<int>& guarded;
    ~LocksOnCleanup() {
      if (auto held = guarded.lock()) **held = 7;
    }
  };
  EXPECT_THROW(
      {
        LocksOnCleanup cleanup{counter};
        throw std::runtime_error("unrelated");
      },
      std::runtime_error);
  EXPECT_FALSE(counter.poisoned());
}

TEST(SharedGuarded, OnlyAFailingWriterPoisons) {
  SharedGuarded<std::string> text("a");
  EXPECT_THROW(
      {
        auto reader = text.read();
        ASSERT_TRUE(reader);
        throw std::runtime_error("reader failed");
      },
      std::runtime_error);
  EXPECT_FALSE(text.poisoned());

  EXPECT_THROW(
      {
        auto writer = text.write();
        ASSERT_TRUE(writer);
        **writer += "b";
        throw std::runtime_error("writer failed");
      },
      std::runtime_error);
  EXPECT_EQ(error_of(text.read()), "poisoned lock: another task failed inside");
  EXPECT_EQ(error_of(text.write()), "poisoned lock: another task failed inside");
}

// A value that undoes a failed holder's half-made change instead of poisoning.
struct Ledger {
  int committed = 0;
  int pending = 0;
  bool can_recover = true;
  // Drops the pending part and keeps committed. Returning true keeps the lock usable; false lets
  // it be poisoned.
  bool recover_after_failure() noexcept {
    pending = 0;
    return can_recover;
  }
};

TEST(Guarded, ARecoveringValueUndoesTheFailureAndStaysUsableUnlessItCannot) {
  for (const bool can_recover : {true, false}) {
    Guarded<Ledger> ledger(Ledger{.can_recover = can_recover});
    EXPECT_THROW(
        {
          auto held = ledger.lock();
          ASSERT_TRUE(held);
          (*held)->pending = 5;
          throw std::bad_alloc();
        },
        std::bad_alloc);
    EXPECT_EQ(ledger.poisoned(), !can_recover);
    if (can_recover) {
      EXPECT_EQ((*ledger.lock())->pending, 0);
    }
  }
}

}  // namespace
}  // namespace core
