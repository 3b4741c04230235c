/*
 * Hands out named spdlog loggers that share one process-wide set of outputs, and prepares text for
 * them. Until init_logging succeeds, loggers write to stdout only; it then swaps the outputs of
 * the loggers already registered, and later ones start with the new set. Console lines take a path
 * of their own, to a given stream and then to the log files. The throttle sits in front of a
 * logger and thins out repeated warnings.
 */
#include "core/base/log.hpp"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/base/private_folder.hpp"

namespace core {
namespace {

struct Outputs {
  // Guards both sink lists. It is separate from the console lock, so a slow terminal does not hold
  // up code asking for a logger.
  std::mutex mutex;
  std::mutex console;  // one console line at a time, whichever stream it goes to
  std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stdout_sink_mt>()};
  std::vector<spdlog::sink_ptr> files;  // the part of `sinks` that is not the console
};

Outputs& outputs() {
  static Outputs instance;
  return instance;
}

// Length in bytes of the first UTF-8 character of `text` (1 for a stray byte).
std::size_t first_char_size(std::string_view text) {
  auto lead = static_cast<unsigned char>(text.front());
  // Continuation bytes, 0x80 to 0xBF, fall through to 1. `text` must not be empty.
  std::size_t size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // A character cut off by the end of the text counts only the bytes that are there.
  return std::min(size, text.size());
}

// Opened before spdlog opens the file (at start and after each rotation), so
// the file exists with mode 0600 before its first line.
void make_private_file(const spdlog::filename_t& name) {
  // Without O_TRUNC the lines already in the file stay. The mode given here applies only to a new
  // file, hence the fchmod for an existing one.
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;  // spdlog's own open then reports the failure
  ::fchmod(fd, 0600);
  ::close(fd);
}

}  // namespace

spdlog::level::level_enum level_for_target(std::string_view target) {
  return target.starts_with("hoptane") ? spdlog::level::debug : spdlog::level::warn;
}

Result<void> init_logging(const LogSettings& settings) {
  if (auto folder = create_private_folder(settings.folder); !folder)
    return fail("Failed to create log directory: " + folder.error().message);

  std::vector<spdlog::sink_ptr> sinks;
  if (settings.to_stdout) sinks.push_back(std::make_shared<spdlog::sinks::stdout_sink_mt>());
  spdlog::file_event_handlers private_files;
  private_files.before_open = make_private_file;
  spdlog::sink_ptr file;
  try {
    // spdlog reports a file it cannot open by throwing; nothing else here throws.
    file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
        (settings.folder / settings.file_name).string(), settings.max_bytes, settings.kept_files,
        /*rotate_on_open=*/false, private_files);
  } catch (const spdlog::spdlog_ex& e) {
    return fail(std::string("Failed to open log file: ") + e.what());
  }
  sinks.push_back(file);

  auto& out = outputs();
  // The folder and file failures have returned by now, so a failed start leaves the earlier
  // outputs in place.
  std::lock_guard lock(out.mutex);
  out.sinks = sinks;
  out.files = {file};
  spdlog::apply_all([&](const std::shared_ptr<spdlog::logger>& l) { l->sinks() = sinks; });
  return {};
}

std::shared_ptr<spdlog::logger> logger(std::string_view target) {
  auto& out = outputs();
  // Held from lookup to registration, so two threads cannot both create the same name; spdlog
  // throws on a duplicate.
  std::lock_guard lock(out.mutex);
  std::string name(target);
  if (auto existing = spdlog::get(name)) return existing;
  auto created = std::make_shared<spdlog::logger>(name, out.sinks.begin(), out.sinks.end());
  created->set_level(level_for_target(target));
  created->flush_on(spdlog::level::warn);
  spdlog::register_logger(created);
  return created;
}

void console_line(std::ostream& console, std::string_view target, spdlog::level::level_enum level,
                  std::string_view line) {
  auto& out = outputs();
  {
    std::lock_guard lock(out.console);
    console << line << std::endl;
  }
  std::vector<spdlog::sink_ptr> files;
  {
    std::lock_guard lock(out.mutex);
    // The copied pointers keep the sinks alive after the lock is released, even if the outputs are
    // swapped meanwhile.
    files = out.files;
  }
  if (files.empty()) return;
  // An unregistered logger may share its name with a registered one. It has no stdout sink, so the
  // line is not shown twice.
  spdlog::logger file_only(std::string(target), files.begin(), files.end());
  file_only.set_level(level_for_target(target));
  file_only.flush_on(spdlog::level::warn);
  file_only.log(level, "{}", log_text(line));
}

std::string log_text(std::string_view outside) {
  std::string out;
  out.reserve(outside.size());
  for (const char c : outside) {
    // Where char is signed, UTF-8 bytes would be negative and pass for control characters below.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      // Doubling the backslash keeps a typed \n distinct from a real line break, which is also
      // written as \n.
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      fmt::format_to(std::back_inserter(out), "\\x{:02x}", byte);
    } else {
      out += c;
    }
  }
  return out;
}

std::string mask_email(std::string_view email) {
  auto at = email.find('@');
  if (at == std::string_view::npos || at == 0) return "***";
  std::string_view local = email.substr(0, at);
  std::size_t kept = first_char_size(local);
  if (kept < local.size()) kept += first_char_size(local.substr(kept));
  std::string out(local.substr(0, kept));
  out += "***";
  out += email.substr(at);
  return out;
}

LogThrottle::LogThrottle(std::chrono::steady_clock::duration window, Clock now)
    : window_(window), now_(std::move(now)) {}

std::optional<std::uint64_t> LogThrottle::admit() {
  const auto now = now_();
  std::lock_guard guard(lock_);
  // The window runs from the last admitted line, and held lines do not extend it. With a window of
  // 10 s and lines at 0, 3, 7 and 12 s, those at 3 and 7 are held and the one at 12 returns 2.
  if (last_ && now - *last_ < window_) {
    ++held_;
    return std::nullopt;
  }
  last_ = now;
  return std::exchange(held_, 0);
}

void LogThrottle::warn(std::string_view target, std::string_view line) {
  const auto held = admit();
  if (!held) return;
  // The line is passed as an argument, so braces in it are not read as a format.
  if (*held == 0) return logger(target)->warn("{}", line);
  logger(target)->warn("{} ({} more like it held back)", line, *held);
}

}  // namespace core
