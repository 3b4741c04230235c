// Locks that remember a failure. A value shared between tasks lives inside
// a Guarded (one holder at a time) or a SharedGuarded (many readers or one
// writer) and is reached only through a lock guard. When a guard is released
// while an exception unwinds, the task failed half-way through changing the
// value, so the lock is marked poisoned and every later lock attempt fails
// with kPoisonedLock instead of handing out a value in an unknown state.
// Poison is permanent: the value stays unreachable for the process's life.
//
// A value that can put itself back in a sound state (a database rolls back
// the transaction the failed task left open) says so with a member
// `bool recover_after_failure() noexcept`; the guard calls it in place of
// poisoning, and poisons only when it answers false.
#pragma once

#include <atomic>
#include <concepts>
#include <exception>
#include <mutex>
#include <shared_mutex>
#include <string_view>
#include <utility>

#include "core/base/result.hpp"

namespace core {

inline constexpr std::string_view kPoisonedLock = "poisoned lock: another task failed inside";

template <class T>
concept RecoversAfterFailure = requires(T& value) {
  { value.recover_after_failure() } noexcept -> std::same_as<bool>;
};

// Holds a locked lock and marks `poisoned` (when given) if released during
// unwinding. `Lock` is std::unique_lock or std::shared_lock; `V` the value or
// a const view of it.
template <class V, class Lock>
class LockGuard {
 public:
  LockGuard(V& value, Lock lock, std::atomic<bool>* poisoned)
      : value_(&value), lock_(std::move(lock)), poisoned_(poisoned), unwinding_(std::uncaught_exceptions()) {}
  LockGuard(LockGuard&& other) noexcept
      : value_(other.value_),
        lock_(std::move(other.lock_)),
        poisoned_(other.poisoned_),
        unwinding_(other.unwinding_) {}
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;
  LockGuard& operator=(LockGuard&&) = delete;
  ~LockGuard() {
    if (poisoned_ != nullptr && lock_.owns_lock() && std::uncaught_exceptions() > unwinding_) {
      if constexpr (RecoversAfterFailure<V>) {
        if (value_->recover_after_failure()) return;
      }
      poisoned_->store(true);
    }
  }

  V& operator*() const { return *value_; }
  V* operator->() const { return value_; }

 private:
  V* value_;
  Lock lock_;
  std::atomic<bool>* poisoned_;
  int unwinding_;  // exceptions already in flight when the lock was taken
};

template <class T>
class Guarded {
 public:
  template <class... Args>
  explicit Guarded(Args&&... args) : value_(std::forward<Args>(args)...) {}

  using Lock = LockGuard<T, std::unique_lock<std::mutex>>;

  // Blocks until the lock is free; fails with kPoisonedLock once poisoned.
  [[nodiscard]] Result<Lock> lock() {
    std::unique_lock<std::mutex> held(mutex_);
    if (poisoned_.load()) return fail(std::string(kPoisonedLock));
    return Lock(value_, std::move(held), &poisoned_);
  }
  [[nodiscard]] bool poisoned() const { return poisoned_.load(); }

 private:
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
  T value_;
};

template <class T>
class SharedGuarded {
 public:
  template <class... Args>
  explicit SharedGuarded(Args&&... args) : value_(std::forward<Args>(args)...) {}

  using ReadLock = LockGuard<const T, std::shared_lock<std::shared_mutex>>;
  using WriteLock = LockGuard<T, std::unique_lock<std::shared_mutex>>;

  // Both block until the lock is free and fail with kPoisonedLock once
  // poisoned. Only a writer poisons: a reader that fails has changed nothing.
  [[nodiscard]] Result<ReadLock> read() {
    std::shared_lock<std::shared_mutex> held(mutex_);
    if (poisoned_.load()) return fail(std::string(kPoisonedLock));
    return ReadLock(value_, std::move(held), nullptr);
  }
  [[nodiscard]] Result<WriteLock> write() {
    std::unique_lock<std::shared_mutex> held(mutex_);
    if (poisoned_.load()) return fail(std::string(kPoisonedLock));
    return WriteLock(value_, std::move(held), &poisoned_);
  }
  [[nodiscard]] bool poisoned() const { return poisoned_.load(); }

 private:
  std::shared_mutex mutex_;
  std::atomic<bool> poisoned_{false};
  T value_;
};

}  // namespace core
