// The sentence a failed install is rejected with: advice for the failures
// a user can act on, the error's own text otherwise.
#pragma once

#include <string>

#include "hoptane/updater_error.hpp"

namespace solvaro::update {

std::string install_failure_message(const hoptane::UpdaterError& error);

}  // namespace solvaro::update
