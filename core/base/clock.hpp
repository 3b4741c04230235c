// The program's one clock and one source of new ids, handed to the services
// that need them, so tests set the time and the ids instead of waiting.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "core/base/time.hpp"
#include "core/base/uuid.hpp"

namespace core {

using Clock = std::function<Timestamp()>;
// New record ids: UUID v4 text unless a test sets its own.
using IdSource = std::function<std::string()>;

inline Timestamp system_now() {
  return Timestamp::from_system(std::chrono::system_clock::now());
}

}  // namespace core
