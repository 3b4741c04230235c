// Prints the message dialogs the desktop's accessibility bus shows, as the
// window tests see them: one line per dialog, its title, a tab, and the texts
// of its labels joined by tabs. Waits up to the given number of seconds for
// the first dialog; prints nothing and exits 1 when none came. With BUTTON,
// then presses the button of that name in each dialog, as the user would.
//   dialog_probe SECONDS [BUTTON]
#include <atspi/atspi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string name_of(AtspiAccessible* node) {
  gchar* name = atspi_accessible_get_name(node, nullptr);
  std::string text = name != nullptr ? name : "";
  g_free(name);
  return text;
}

void collect_labels(AtspiAccessible* node, std::vector<std::string>& texts) {
  if (atspi_accessible_get_role(node, nullptr) == ATSPI_ROLE_LABEL) {
    if (std::string text = name_of(node); !text.empty()) texts.push_back(text);
  }
  const gint children = atspi_accessible_get_child_count(node, nullptr);
  for (gint i = 0; i < children; ++i) {
    if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr)) {
      collect_labels(child, texts);
      g_object_unref(child);
    }
  }
}

// Presses the first push button named `name` under `node`; whether there was one.
bool press(AtspiAccessible* node, const std::string& name) {
  if (atspi_accessible_get_role(node, nullptr) == ATSPI_ROLE_PUSH_BUTTON && name_of(node) == name) {
    AtspiAction* action = atspi_accessible_get_action_iface(node);
    const bool done = action != nullptr && atspi_action_do_action(action, 0, nullptr);
    if (action != nullptr) g_object_unref(action);
    return done;
  }
  bool done = false;
  const gint children = atspi_accessible_get_child_count(node, nullptr);
  for (gint i = 0; i < children && !done; ++i) {
    if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr)) {
      done = press(child, name);
      g_object_unref(child);
    }
  }
  return done;
}

// Every dialog of every application on the bus, as printed lines; with a
// button name, that button of each is pressed.
std::vector<std::string> dialog_lines(const std::string& button) {
  std::vector<std::string> lines;
  AtspiAccessible* desktop = atspi_get_desktop(0);
  const gint apps = atspi_accessible_get_child_count(desktop, nullptr);
  for (gint a = 0; a < apps; ++a) {
    AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, a, nullptr);
    if (app == nullptr) continue;
    const gint windows = atspi_accessible_get_child_count(app, nullptr);
    for (gint w = 0; w < windows; ++w) {
      AtspiAccessible* window = atspi_accessible_get_child_at_index(app, w, nullptr);
      if (window == nullptr) continue;
      const AtspiRole role = atspi_accessible_get_role(window, nullptr);
      if (role == ATSPI_ROLE_ALERT || role == ATSPI_ROLE_DIALOG) {
        std::string line = name_of(window);
        std::vector<std::string> texts;
        collect_labels(window, texts);
        for (const std::string& text : texts) line += "\t" + text;
        lines.push_back(line);
        if (!button.empty() && !press(window, button)) std::fprintf(stderr, "no button %s\n", button.c_str());
      }
      g_object_unref(window);
    }
    g_object_unref(app);
  }
  g_object_unref(desktop);
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: dialog_probe SECONDS [BUTTON]\n");
    return 2;
  }
  const std::string button = argc == 3 ? argv[2] : "";
  atspi_init();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
  while (std::chrono::steady_clock::now() < end) {
    if (std::vector<std::string> lines = dialog_lines(button); !lines.empty()) {
      for (const std::string& line : lines) std::printf("%s\n", line.c_str());
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return 1;
}
