// The invoke handler: finds a command by its exact name and runs it, inline
// on the caller's thread or as a task on the worker pool, answering once.
// Long work the commands start runs on the executor of long work, never on
// the worker pool, so the page's commands never wait behind it.
// It knows nothing of windows: the window layer and the headless runner both
// hand it a name, the argument text and a reply.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "solvaro/app/app_handle.hpp"
#include "solvaro/app/app_services.hpp"
#include "solvaro/app/app_state.hpp"
#include "solvaro/command/background.hpp"
#include "solvaro/command/command.hpp"

// Only the dispatcher's own file reaches into Asio: its headers are heavy to
// compile, and every test of the commands includes this one.
namespace asio {
class thread_pool;
}  // namespace asio

namespace solvaro::app {

using command::Command;
using command::Mode;
using command::Outcome;
using command::Reply;

class Dispatcher {
 public:
  // `state` may be null until start-up has built it; commands that need a
  // service made from it are refused meanwhile. The table, state and handle
  // outlive the dispatcher. `quit` is the program's, when others hold it too.
  Dispatcher(std::span<const Command> commands, AppState* state, AppHandle& app,
             std::size_t workers = default_workers(), std::stop_source quit = {});
  // Waits for the tasks in flight to answer, then for the long work.
  ~Dispatcher();
  // The program is quitting: requests in flight end at once and long work
  // stops between its steps, leaving what is queued for the next start. Call
  // before the dispatcher goes; it then waits only for what is winding down.
  void quit();
  // Stopped by quit(): for what is built outside the commands and should stop too.
  [[nodiscard]] std::stop_token quit_token() const { return quit_.get_token(); }
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // False for an unknown name, without answering; true when the command now
  // owns the call. Inline commands have answered when this returns; tasks
  // answer later from a worker.
  bool handle(std::string_view name, std::string args_json, Reply& reply);
  // The same, answering an unknown name with "Command {name} not found".
  void invoke(std::string_view name, std::string args_json, Reply reply);

  static std::size_t default_workers();

 private:
  [[nodiscard]] const Command* find(std::string_view name) const;

  std::vector<const Command*> by_name_;  // sorted for binary search
  std::stop_source quit_;
  command::BackgroundExecutor background_;
  AppServices services_;
  std::unique_ptr<asio::thread_pool> pool_;
};

}  // namespace solvaro::app
