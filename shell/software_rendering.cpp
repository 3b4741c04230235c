#include "shell/software_rendering.hpp"

#include <unistd.h>

#include <system_error>

namespace shell {

bool has_render_node(const std::filesystem::path& dri) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(dri, error), end; !error && it != end; it.increment(error)) {
    // A node this user may not open is no GPU to WebKit either.
    if (it->path().filename().string().starts_with("renderD") &&
        ::access(it->path().c_str(), R_OK | W_OK) == 0)
      return true;
  }
  return false;
}

}  // namespace shell
