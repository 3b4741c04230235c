#include "desktop/run.hpp"

#include <cstdio>
#include <optional>
#include <stop_token>

#include "core/base/log.hpp"
#include "core/base/private_folder.hpp"
#include "desktop/plugins.hpp"
#include "desktop/setup.hpp"
#include "packed/solvaro_ui.hpp"
#include "shell/acl/gate.hpp"
#include "shell/context.hpp"
#include "shell/stack_thread.hpp"

namespace solvaro::desktop {
namespace {

constexpr int kFatalExit = 101;

int fatal(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  return kFatalExit;
}

// The page's calls go to the command table once the setup step has built it;
// the event loop delivers no call before that.
class Commands final : public shell::CommandHandler {
 public:
  void invoke(std::string_view command, std::string args_json, shell::Reply reply) override {
    if (dispatcher_ == nullptr)
      return reply(std::unexpected(std::string("The application is still starting")));
    dispatcher_->invoke(command, std::move(args_json), std::move(reply));
  }
  void attach(app::Dispatcher* dispatcher) { dispatcher_ = dispatcher; }

 private:
  app::Dispatcher* dispatcher_ = nullptr;
};

}  // namespace

int run(std::vector<std::string> args) {
  auto app_data_dir = shell::app_data_dir();
  if (!app_data_dir) return fatal(app_data_dir.error().message);

  // The setup step reports an unusable data folder in its own words, so a
  // folder or log file that cannot be made only costs the file here.
  (void)core::create_private_folder(*app_data_dir);
  if (auto logging = core::init_logging({.folder = shell::log_dir(*app_data_dir)}); !logging) {
    std::fprintf(stderr, "%s\n", logging.error().message.c_str());
  }

  Commands commands;
  // The context is built on a thread with a large stack, as its generated
  // initialisers are deeply nested.
  std::optional<shell::ShellOptions> context;
  auto built = shell::run_on_thread_with_stack(shell::kContextStackBytes, [&] {
    context = shell::ShellOptions{.ui = &packed::solvaro_ui(),
                                  .content_security_policy = shell::kContentSecurityPolicy,
                                  .app_data_dir = *app_data_dir,
                                  .args = args,
                                  .commands = &commands};
  });
  if (!built) return fatal(built.error().message);

  auto shell = shell::Shell::create(std::move(*context));
  if (!shell) return fatal("Failed to build the application: " + shell.error().message);
  // The program's quit, held by the one factory of every HTTP client: the
  // plugins' and, through the dispatcher, the commands'.
  std::stop_source quit;
  const core::net::ClientFactory http(quit.get_token());
  auto plugins = register_plugins(**shell, *app_data_dir, args, http);
  if (!plugins) return fatal("Failed to build the application: " + plugins.error().message);
  (*shell)->bridge().set_plugin_gate(shell::acl::permission_gate());

  std::unique_ptr<Running> running;
  std::optional<SetupFailure> failure;
  auto code = (*shell)->run([&](shell::Shell& s) -> core::Result<void> {
    auto started = setup_app(s, *app_data_dir, args, plugins->notification.get(), plugins->updates.get(),
                             plugins->guard.get(), plugins->dialogs.get(), quit);
    if (!started) {
      failure = std::move(started.error());
      return core::fail(failure->message);
    }
    running = std::move(*started);
    commands.attach(running->dispatcher.get());
    return {};
  });
  commands.attach(nullptr);
  if (running) running->dispatcher->quit();
  running.reset();

  if (failure) return fatal(failure->loading ? failure->message : "Failed to setup app: " + failure->message);
  if (!code) return fatal("Failed to setup app: " + code.error().message);
  return *code;
}

}  // namespace solvaro::desktop
