/*
 * Runs posted work on an asio thread pool and keeps its exceptions from leaving the pool's
 * threads. Pool is defined here, so the header needs no asio include.
 */
#include "solvaro/command/background.hpp"

#include <exception>
#include <utility>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include "core/base/log.hpp"

namespace solvaro::command {

struct BackgroundExecutor::Pool {
  explicit Pool(std::size_t threads) : threads(threads) {}
  asio::thread_pool threads;
};

BackgroundExecutor::BackgroundExecutor(std::size_t threads) : pool_(std::make_unique<Pool>(threads)) {}

BackgroundExecutor::~BackgroundExecutor() {
  // Joining first matters: asio's own pool destructor stops the pool, which can drop work still
  // queued.
  join();
}

void BackgroundExecutor::post(std::function<void()> work) {
  asio::post(pool_->threads, [work = std::move(work)] {
    // An exception leaving a pool thread would end the program.
    try {
      work();
    } catch (const std::exception& e) {
      core::logger("solvaro::background")->error("background work failed: {}", core::log_text(e.what()));
    } catch (...) {
      core::logger("solvaro::background")->error("background work failed");
    }
  });
}

void BackgroundExecutor::join() {
  pool_->threads.join();
}

}  // namespace solvaro::command
