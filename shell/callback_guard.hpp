// Our code called back from GLib's main loop or another C library: nothing
// may unwind into their frames (that ends the program), so every such
// callback runs its body behind this and a failure is logged instead.
#pragma once

#include <exception>
#include <string_view>
#include <utility>

#include "core/base/log.hpp"

namespace shell {

// Runs `body`; whatever it throws is logged as "{what} failed" and dropped.
template <class Body>
void guard_callback(std::string_view what, Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (const std::exception& e) {
    core::logger("shell::callback")->error("{} failed: {}", what, core::log_text(e.what()));
  } catch (...) {
    core::logger("shell::callback")->error("{} failed", what);
  }
}

}  // namespace shell
