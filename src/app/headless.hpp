// Running commands without a window: the dispatcher driven by text, for the
// command-line runner and its tests. Calls are answered one at a time, so
// replies come out in the order of the requests.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "solvaro/app/dispatcher.hpp"

namespace solvaro::app {

// The application handle where there is no window and no tray: events and
// dialogs become lines on standard error ("event NAME PAYLOAD", "dialog
// KIND TITLE: MESSAGE"), or each event a line {"event":…,"payload":…} on the
// stream of answers when one is given; a restart is refused. The cache folder
// is "cache" in the data folder; the page may read what `may_read` allows
// (nothing unless the runner says otherwise).
class HeadlessHandle final : public AppHandle {
 public:
  HeadlessHandle() = default;
  using ReadCheck = std::function<bool(const std::filesystem::path&)>;
  HeadlessHandle(std::filesystem::path data_folder, std::unique_ptr<update::Updates> updates,
                 ReadCheck may_read = {})
      : data_folder_(std::move(data_folder)), updates_(std::move(updates)), may_read_(std::move(may_read)) {}

  // From now on events go to `answers` as they happen, each line written
  // whole; `answers` outlives every command of this handle.
  void print_events_to(std::FILE* answers) { event_lines_ = answers; }

  const tray::TrayState* tray_state() override { return nullptr; }
  tray::TrayIconPort* tray_icon() override { return nullptr; }

  update::Updates* updates() override { return updates_.get(); }
  void emit(std::string_view event, std::string payload_json) override;
  void show_main_window() override {}
  void message_dialog(update::DialogKind kind, std::string_view title, std::string_view message,
                      std::function<void(core::Result<void>)> closed) override;
  core::Result<std::filesystem::path> data_folder() override;
  core::Result<void> restart() override;
  std::string app_version() override;
  core::Result<std::filesystem::path> cache_folder() override;
  bool page_may_read(const std::filesystem::path& path) override { return may_read_ && may_read_(path); }

 private:
  std::FILE* event_lines_ = nullptr;
  std::optional<std::filesystem::path> data_folder_;
  std::unique_ptr<update::Updates> updates_;
  ReadCheck may_read_;
};

// Runs one call, an unknown name included, and waits for its answer.
Outcome invoke_and_wait(Dispatcher& dispatcher, std::string_view name, std::string args_json);

// One request line {"cmd":"…","args":{…}} ("args" may be left out) answered
// as {"ok":…} or {"err":"…"}; a line that is no such request gets an "err".
std::string answer_request_line(Dispatcher& dispatcher, std::string_view line);

}  // namespace solvaro::app
