// The pure AI steps write their progress lines to a stream; the commands
// hand them on line by line to the media library's console and log.
#pragma once

#include <string_view>

#include "solvaro/media/media_library.hpp"

namespace solvaro::media::ai {

inline void say_lines(const MediaLibrary& library, std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    library.say(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace solvaro::media::ai
