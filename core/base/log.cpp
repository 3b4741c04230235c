#include "core/base/log.hpp"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>
#include <vector>

namespace core {
namespace {

struct Outputs {
  std::mutex mutex;
  std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stdout_sink_mt>()};
};

Outputs& outputs() {
  static Outputs instance;
  return instance;
}

}  // namespace

spdlog::level::level_enum level_for_target(std::string_view target) {
  return target.starts_with("hoptane") ? spdlog::level::debug : spdlog::level::warn;
}

Result<void> init_logging(const LogSettings& settings) {
  std::error_code ec;
  std::filesystem::create_directories(settings.folder, ec);
  if (ec) return fail("Failed to create log directory: " + ec.message());

  std::vector<spdlog::sink_ptr> sinks;
  if (settings.to_stdout) sinks.push_back(std::make_shared<spdlog::sinks::stdout_sink_mt>());
  try {
    // spdlog reports a file it cannot open by throwing; nothing else here throws.
    sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
        (settings.folder / settings.file_name).string(), settings.max_bytes, settings.kept_files));
  } catch (const spdlog::spdlog_ex& e) {
    return fail(std::string("Failed to open log file: ") + e.what());
  }

  auto& out = outputs();
  std::lock_guard lock(out.mutex);
  out.sinks = sinks;
  spdlog::apply_all([&](const std::shared_ptr<spdlog::logger>& l) { l->sinks() = sinks; });
  return {};
}

std::shared_ptr<spdlog::logger> logger(std::string_view target) {
  auto& out = outputs();
  std::lock_guard lock(out.mutex);
  std::string name(target);
  if (auto existing = spdlog::get(name)) return existing;
  auto created = std::make_shared<spdlog::logger>(name, out.sinks.begin(), out.sinks.end());
  created->set_level(level_for_target(target));
  created->flush_on(spdlog::level::warn);
  spdlog::register_logger(created);
  return created;
}

}  // namespace core
