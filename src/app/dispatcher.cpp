#include "solvaro/app/dispatcher.hpp"

#include <algorithm>
#include <exception>
#include <thread>

#include <fmt/format.h>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

namespace solvaro::app {
namespace {

// A body that throws has failed half-way; the page still gets one answer.
// By then the database has rolled back what the body left open, and any
// other lock it held for writing is poisoned.
Outcome run_guarded(const Command& command, command::Invocation& in) {
  try {
    return command.run(in);
  } catch (const std::exception& e) {
    return std::unexpected(fmt::format("Command {} failed: {}", command.name, e.what()));
  } catch (...) {
    return std::unexpected(fmt::format("Command {} failed", command.name));
  }
}

// Answers the call with the runner's outcome, unless the body took the
// answer to send later; a failure before it did so still answers.
void answer(const Command& command, command::Invocation& in, Reply& reply) {
  in.answer_through(reply);
  Outcome outcome = run_guarded(command, in);
  if (const command::Answer* later = in.deferred()) {
    if (!outcome) later->send(std::move(outcome));
    return;
  }
  reply(std::move(outcome));
}

}  // namespace

Dispatcher::Dispatcher(std::span<const Command> commands, AppState* state, AppHandle& app,
                       std::size_t workers, std::stop_source quit)
    : quit_(std::move(quit)),
      services_(state, app, background_, quit_.get_token()),
      pool_(std::make_unique<asio::thread_pool>(workers)) {
  by_name_.reserve(commands.size());
  for (const Command& command : commands) by_name_.push_back(&command);
  std::sort(by_name_.begin(), by_name_.end(),
            [](const Command* a, const Command* b) { return a->name < b->name; });
}

void Dispatcher::quit() { quit_.request_stop(); }

Dispatcher::~Dispatcher() {
  // Tasks may still post long work; the services stay until both are done.
  pool_->join();
  background_.join();
}

std::size_t Dispatcher::default_workers() {
  return std::max(4u, std::thread::hardware_concurrency());
}

const Command* Dispatcher::find(std::string_view name) const {
  // Table names are 5 to 30 characters: anything else is unknown unseen.
  if (name.size() < 5 || name.size() > 30) return nullptr;
  auto it =
      std::lower_bound(by_name_.begin(), by_name_.end(), name,
                       [](const Command* command, std::string_view key) { return command->name < key; });
  return it != by_name_.end() && (*it)->name == name ? *it : nullptr;
}

bool Dispatcher::handle(std::string_view name, std::string args_json, Reply& reply) {
  const Command* command = find(name);
  if (command == nullptr) return false;
  command::Invocation in(command->name, std::move(args_json), &services_.services());
  if (command->mode == Mode::inline_call) {
    answer(*command, in, reply);
  } else {
    asio::post(*pool_, [command, in = std::move(in), reply = std::move(reply)]() mutable {
      answer(*command, in, reply);
    });
  }
  return true;
}

void Dispatcher::invoke(std::string_view name, std::string args_json, Reply reply) {
  if (!handle(name, std::move(args_json), reply)) reply(std::unexpected(core::json::command_not_found(name)));
}

}  // namespace solvaro::app
