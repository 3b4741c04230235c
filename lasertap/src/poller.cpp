#include "lasertap/poller.hpp"

#include <pthread.h>

#include <condition_variable>
#include <system_error>
#include <thread>

namespace lasertap {

struct Poller::Shared {
  std::shared_ptr<LaserBridge> bridge;
  StatusEmitter emit;
  std::atomic<bool> running{false};
  std::mutex lock;  // guards last_status and orders emissions
  std::optional<DistoStatus> last_status;
};

Poller::Poller(std::shared_ptr<LaserBridge> bridge, StatusEmitter emit)
    : shared_(std::make_shared<Shared>()) {
  shared_->bridge = std::move(bridge);
  shared_->emit = std::move(emit);
}

void Poller::publish(Shared& shared, const DistoStatus& status, bool from_poller) {
  std::lock_guard guard(shared.lock);
  if (from_poller && !shared.running.load()) return;
  if (shared.last_status == status) return;
  // Emitting under the lock keeps listeners from ever seeing one status twice in a row.
  shared.emit(status);
  shared.last_status = status;
}

void Poller::refresh(Shared& shared, bool from_poller) {
  auto answer = shared.bridge->request("status", "{}");
  if (!answer) return publish(shared, stopped_answering(answer.error().message), from_poller);
  // An answer that is no status counts as the meter not answering properly.
  auto status = read_disto_status_text(*answer);
  publish(shared, status ? *status : stopped_answering(status.error().message), from_poller);
}

void Poller::poll(std::stop_token stop, std::shared_ptr<Shared> shared) {
  std::mutex pause_lock;
  std::condition_variable_any pause;
  while (shared->running.load() && !stop.stop_requested()) {
    refresh(*shared, true);
    std::unique_lock guard(pause_lock);
    pause.wait_for(guard, stop, kPause, [] { return false; });
  }
}

void Poller::publish_status(const DistoStatus& status) {
  publish(*shared_, status);
}

void Poller::refresh_status() {
  refresh(*shared_);
}

void Poller::start_poller() {
  std::lock_guard guard(thread_lock_);
  if (shared_->running.exchange(true)) return;
  // An earlier thread told to stop ends within its pause, cut short here.
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
  try {
    thread_ = std::jthread(poll, shared_);
    pthread_setname_np(thread_.native_handle(), "disto-poll");
  } catch (const std::system_error&) {
    shared_->running.store(false);
  }
}

void Poller::stop_poller() {
  shared_->running.exchange(false);
}

bool Poller::running() const {
  return shared_->running.load();
}

}  // namespace lasertap
