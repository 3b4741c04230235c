// How the window draws on a machine without a GPU. There the web process's
// frames are shared-memory images made by the CPU, and the cheap path is
// CPU all the way: Skia painting on the CPU (its GPU mode would run on a
// software GL, slower and busier), and GTK composing each frame in client
// memory (composing it in an X pixmap makes cairo copy the pixmap into fresh
// shared memory and back, every frame). The picture is the same either way.
#pragma once

#include <array>
#include <filesystem>

namespace shell {

// Whether `dri` (normally /dev/dri) holds a render node this user may open,
// the device through which a GPU renders. A display-only card node does not
// count.
bool has_render_node(const std::filesystem::path& dri);

struct EnvironmentSetting {
  const char* name;
  const char* value;
};

// What GTK and WebKit are told, before either starts, on a machine without a
// render node. A value the user has set already is kept.
inline constexpr std::array kSoftwareRendering{
    EnvironmentSetting{"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1"},
    EnvironmentSetting{"GDK_RENDERING", "image"},
};

}  // namespace shell
