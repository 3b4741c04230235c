// The tray icon on Linux: an Ayatana AppIndicator with a menu. The menu is
// plain data (ids, labels, separators) handed in by the application, and a
// chosen item comes back as its id. AppIndicator has no tooltip and no
// left-click event: the tooltip text becomes the indicator's title, and a
// click on the icon (the middle button, where the desktop supports it)
// chooses one menu item.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace shell::tray {

// One menu entry; an empty id makes a separator.
struct MenuItem {
  std::string id;
  std::string label;
  friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// RGBA, 4 bytes a pixel, rows from the top.
struct Picture {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct IndicatorOptions {
  std::string id;
  std::string title;  // the tooltip's text
  std::vector<MenuItem> menu;
  std::optional<Picture> picture;                         // a generic application icon when none
  std::string click_item;                                 // the item a click on the icon chooses
  std::function<void(std::string_view item_id)> on_item;  // on the main thread
};

class Indicator {
 public:
  // On the GTK main thread. Initialises GTK when nobody has; fails when there
  // is no display, a menu id repeats, or the picture cannot be used.
  [[nodiscard]] static core::Result<std::unique_ptr<Indicator>> create(IndicatorOptions options);
  ~Indicator();

  core::Result<void> set_picture(const Picture& picture);
  void set_title(std::string_view title);
  // Fails for an id the menu does not hold.
  core::Result<void> set_item_label(std::string_view id, std::string_view label);

  // The menu as its widgets stand now.
  [[nodiscard]] std::vector<MenuItem> menu() const;
  // Chooses an item as the user would; fails for an unknown id.
  core::Result<void> activate(std::string_view id);

  struct Impl;

 private:
  explicit Indicator(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace shell::tray
