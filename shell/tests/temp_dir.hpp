// The shell's tests use the one temporary-folder fixture of core's tests.
#pragma once

#include "core/tests/temp_dir.hpp"

namespace shell::testing {
using core::testing::TempDir;
}  // namespace shell::testing
