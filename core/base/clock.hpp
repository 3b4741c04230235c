// The one source of the current time, injected wherever code stamps or
// compares instants, so that tests can fix it.
#pragma once

#include <chrono>

#include "core/base/time.hpp"

namespace core {

class Clock {
 public:
  virtual ~Clock() = default;
  [[nodiscard]] virtual Timestamp now() const = 0;
};

class SystemClock final : public Clock {
 public:
  [[nodiscard]] Timestamp now() const override { return Timestamp::from_system(std::chrono::system_clock::now()); }
};

// A clock that always answers the same instant.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(Timestamp at) : at_(at) {}
  [[nodiscard]] Timestamp now() const override { return at_; }

 private:
  Timestamp at_;
};

}  // namespace core
