#include "lasertap/poller.hpp"

#include <pthread.h>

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

void Poller::poll(std::shared_ptr<Shared> shared) {
  while (shared->running.load()) {
    refresh(*shared, true);
    std::this_thread::sleep_for(kPause);
  }
}

void Poller::publish_status(const DistoStatus& status) {
  publish(*shared_, status);
}

void Poller::refresh_status() {
  refresh(*shared_);
}

void Poller::start_poller() {
  if (shared_->running.exchange(true)) return;
  try {
    std::thread thread(poll, shared_);
    pthread_setname_np(thread.native_handle(), "disto-poll");
    thread.detach();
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
