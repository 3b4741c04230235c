// The tray menu as a desktop panel reaches it: over the session bus, through
// the menu the indicator exports (com.canonical.dbusmenu), with the gdbus tool.
#pragma once

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "program.hpp"

namespace solvaro::testing {

struct MenuEntry {
  int id = 0;
  std::string label;  // "-" for a separator
  friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

class TrayMenuClient {
 public:
  // The one connection on the bus that exports the tray icon "main".
  static std::optional<TrayMenuClient> find() {
    auto names = output_of(
        "gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus "
        "--method org.freedesktop.DBus.ListNames");
    if (!names) return std::nullopt;
    static const std::regex unique_name("'(:[0-9]+\\.[0-9]+)'");
    for (std::sregex_iterator it(names->begin(), names->end(), unique_name), end; it != end; ++it) {
      TrayMenuClient client((*it)[1].str());
      if (client.layout_text()) return client;
    }
    return std::nullopt;
  }

  // The top-level entries in their order.
  std::vector<MenuEntry> entries() const {
    std::vector<MenuEntry> out;
    auto text = layout_text();
    if (!text) return out;
    static const std::regex item(R"(<\(([0-9]+), \{([^}]*)\})");
    static const std::regex label("'label': <'([^']*)'>");
    for (std::sregex_iterator it(text->begin(), text->end(), item), end; it != end; ++it) {
      const std::string props = (*it)[2].str();
      std::smatch found;
      MenuEntry entry{std::stoi((*it)[1].str()), "-"};
      if (props.find("'type': <'separator'>") == std::string::npos && std::regex_search(props, found, label))
        entry.label = found[1].str();
      out.push_back(entry);
    }
    return out;
  }

  // Chooses the entry labelled `label` as a click in the panel would.
  bool click(const std::string& label) const {
    for (const MenuEntry& entry : entries()) {
      if (entry.label == label)
        return output_of(call("/Menu", "com.canonical.dbusmenu.Event") + " -- " + std::to_string(entry.id) +
                         " clicked '<0>' 0")
            .has_value();
    }
    return false;
  }

  // The icon's title, which carries the tooltip text.
  std::string title() const {
    auto text =
        output_of(call("", "org.freedesktop.DBus.Properties.Get") + " org.kde.StatusNotifierItem Title");
    static const std::regex quoted("<'([^']*)'>");
    std::smatch found;
    return text && std::regex_search(*text, found, quoted) ? found[1].str() : "";
  }

 private:
  explicit TrayMenuClient(std::string name) : name_(std::move(name)) {}

  std::string call(const std::string& path, const std::string& method) const {
    return "gdbus call --session --timeout 10 --dest " + name_ +
           " --object-path /org/ayatana/NotificationItem/main" + path + " --method " + method;
  }

  std::optional<std::string> layout_text() const {
    return output_of(call("/Menu", "com.canonical.dbusmenu.GetLayout") + " -- 0 -1 '@as []'");
  }

  std::string name_;
};

}  // namespace solvaro::testing
