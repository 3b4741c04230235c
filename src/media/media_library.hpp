// What the media commands are handed: the database, who is signed in, the
// clock and id source, where lines go, and the running application's
// folders and file-system scope.
#pragma once

#include <filesystem>
#include <iostream>
#include <memory>
#include <string_view>

#include "core/base/clock.hpp"
#include "core/base/guarded.hpp"
#include "core/base/result.hpp"
#include "core/base/uuid.hpp"
#include "solvaro/auth/session_guard.hpp"
#include "solvaro/database/database.hpp"

namespace solvaro::media {

// The running application as the media commands see it.
class MediaHost {
 public:
  virtual ~MediaHost() = default;
  virtual core::Result<std::filesystem::path> data_folder() = 0;
  virtual core::Result<std::filesystem::path> cache_folder() = 0;
  // Whether the page's file-system scope lets it read `path` (the files the
  // user picked in a dialog included).
  [[nodiscard]] virtual bool page_may_read(const std::filesystem::path& path) = 0;
};

struct MediaLibrary {
  std::shared_ptr<core::Guarded<Database>> db;
  std::shared_ptr<auth::SessionSlot> session;
  std::shared_ptr<const core::Clock> clock = std::make_shared<core::SystemClock>();
  core::IdSource new_id = core::new_uuid_v4;
  MediaHost* host = nullptr;
  std::ostream* out = &std::cout;  // progress lines
  std::ostream* err = &std::cerr;  // warnings

  void say(std::string_view line) const;
  void warn(std::string_view line) const;
};

}  // namespace solvaro::media
