// Folders that hold user data, secrets or logs: readable by their owner only.
#pragma once

#include <filesystem>

#include "core/base/result.hpp"

namespace core {

// Creates every missing folder of `folder` with mode 0700 and makes `folder`
// itself 0700 (an older, wider one is narrowed). Fails with the system's
// message of the step that failed.
Result<void> create_private_folder(const std::filesystem::path& folder);

}  // namespace core
