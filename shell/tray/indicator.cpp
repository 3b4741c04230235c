/*
 * Shows a tray icon with a menu and carries the chosen item's id back to the application. create
 * builds the menu widgets, then the indicator over them, then the picture, and makes the icon
 * active last. Each labelled item holds a copy of its id and a signal handler pointing at the
 * Impl, so a user's choice and a call to activate take the same path through on_activate to
 * on_item. The items map finds those widgets by id for later changes.
 */
#include "shell/tray/indicator.hpp"

#include <fmt/format.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <filesystem>
#include <map>

#include "shell/callback_guard.hpp"

namespace shell::tray {
namespace {

namespace fs = std::filesystem;

// Shown when the application has no picture of its own.
constexpr const char* kFallbackIcon = "application-x-executable";

template <class T>
struct GObjectUnref {
  void operator()(T* object) const { g_object_unref(object); }
};

}  // namespace

struct Indicator::Impl {
  IndicatorOptions options;
  AppIndicator* indicator = nullptr;  // owned
  GtkWidget* menu = nullptr;          // owned through the indicator once set
  // Borrowed pointers: the menu owns the widgets, so they are good only while menu is held.
  // Separators have no id and are not in here.
  std::map<std::string, GtkMenuItem*, std::less<>> items;
  // AppIndicator shows pictures from files: kept in a private folder, with a
  // fresh name per picture since the desktop caches by name.
  fs::path picture_dir;
  unsigned picture_serial = 0;

  ~Impl() {
    // The menu may outlive this (the desktop's menu server holds it): cut its
    // way back here first.
    for (const auto& [id, item] : items) g_signal_handlers_disconnect_by_data(item, this);
    if (menu) g_object_unref(menu);
    if (indicator) g_object_unref(indicator);
    if (!picture_dir.empty()) {
      std::error_code ec;
      fs::remove_all(picture_dir, ec);
    }
  }

  static void on_activate(GtkMenuItem* item, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "solvaro-item-id"));
    guard_callback("a tray menu item", [&] {
      if (impl->options.on_item && id) impl->options.on_item(id);
    });
  }

  core::Result<void> build_menu() {
    menu = gtk_menu_new();
    // A new widget's reference is floating; sinking it makes it ours, so the menu lives until the
    // destructor even if no indicator ever takes it.
    g_object_ref_sink(menu);
    for (const MenuItem& entry : options.menu) {
      if (entry.id.empty()) {
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
        continue;
      }
      GtkWidget* item = gtk_menu_item_new_with_label(entry.label.c_str());
      // Entered in the map before the menu, so the ids "open", "quit", "open" fail at the third,
      // whose widget is never appended.
      if (!items.emplace(entry.id, GTK_MENU_ITEM(item)).second) {
        gtk_widget_destroy(item);
        return core::fail(fmt::format("menu item {} appears twice", entry.id));
      }
      g_object_set_data_full(G_OBJECT(item), "solvaro-item-id", g_strdup(entry.id.c_str()), g_free);
      // The raw pointer stays right because Impl sits behind a unique_ptr and does not move; the
      // destructor disconnects by this same pointer.
      g_signal_connect(item, "activate", G_CALLBACK(on_activate), this);
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    gtk_widget_show_all(menu);
    return {};
  }

  core::Result<void> show_picture(const Picture& picture) {
    // A 32 × 32 picture must bring exactly 4096 bytes. The product could wrap for huge sides, but
    // the limit of 4096 a side refuses those anyway, and it keeps the row length, at most 16384
    // bytes, within an int.
    if (picture.width == 0 || picture.height == 0 ||
        picture.rgba.size() != std::uint64_t{picture.width} * picture.height * 4 || picture.width > 4096 ||
        picture.height > 4096) {
      return core::fail("The tray picture has no usable size");
    }
    if (picture_dir.empty()) {
      GError* error = nullptr;
      gchar* dir = g_dir_make_tmp("solvaro-tray-XXXXXX", &error);  // mode 0700
      if (!dir) {
        std::string message = error->message;
        g_error_free(error);
        return core::fail("The tray picture could not be stored: " + message);
      }
      picture_dir = dir;
      g_free(dir);
    }
    const std::string name = fmt::format("tray-{}", ++picture_serial);
    const fs::path file = picture_dir / (name + ".png");

    // The pixbuf reads the caller's bytes in place without a copy; that holds because picture
    // outlives this call and the pixbuf does not.
    std::unique_ptr<GdkPixbuf, GObjectUnref<GdkPixbuf>> pixbuf(gdk_pixbuf_new_from_data(
        picture.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(picture.width),
        static_cast<int>(picture.height), static_cast<int>(picture.width * 4), nullptr, nullptr));
    GError* error = nullptr;
    if (!gdk_pixbuf_save(pixbuf.get(), file.c_str(), "png", &error, nullptr)) {
      std::string message = error->message;
      g_error_free(error);
      return core::fail("The tray picture could not be stored: " + message);
    }
    // By absolute path: an icon-theme folder of our own would have AppIndicator
    // walk past the end of the theme's search path when the theme changes.
    app_indicator_set_icon_full(indicator, file.c_str(), options.title.c_str());

    // The picture before the previous one is no longer shown anywhere.
    if (picture_serial > 2) {
      // With tray-3 now set, tray-1 goes and tray-2 stays. A failed removal is ignored, as the
      // destructor removes the whole folder.
      std::error_code ec;
      fs::remove(picture_dir / fmt::format("tray-{}.png", picture_serial - 2), ec);
    }
    return {};
  }
};

Indicator::Indicator(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because the unique_ptr can only destroy Impl where its type is complete.
Indicator::~Indicator() = default;

core::Result<std::unique_ptr<Indicator>> Indicator::create(IndicatorOptions options) {
  if (!gtk_init_check(nullptr, nullptr)) return core::fail("The tray needs a display");

  auto impl = std::make_unique<Impl>();
  impl->options = std::move(options);
  TRY(impl->build_menu());
  // Must follow build_menu, which fills items; the unchecked find below relies on it.
  if (!impl->options.click_item.empty() && !impl->items.contains(impl->options.click_item))
    return core::fail(fmt::format("menu item {} is not in the menu", impl->options.click_item));

  impl->indicator =
      app_indicator_new(impl->options.id.c_str(), kFallbackIcon, APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  app_indicator_set_title(impl->indicator, impl->options.title.c_str());
  app_indicator_set_menu(impl->indicator, GTK_MENU(impl->menu));
  if (!impl->options.click_item.empty()) {
    app_indicator_set_secondary_activate_target(
        impl->indicator, GTK_WIDGET(impl->items.find(impl->options.click_item)->second));
  }
  // A picture that cannot be used fails the whole creation before the icon is made active, and
  // Impl's destructor clears up.
  if (impl->options.picture) TRY(impl->show_picture(*impl->options.picture));
  app_indicator_set_status(impl->indicator, APP_INDICATOR_STATUS_ACTIVE);
  return std::unique_ptr<Indicator>(new Indicator(std::move(impl)));
}

core::Result<void> Indicator::set_picture(const Picture& picture) {
  return impl_->show_picture(picture);
}

void Indicator::set_title(std::string_view title) {
  // Kept as well, since show_picture passes the stored title along with the next picture.
  impl_->options.title = title;
  app_indicator_set_title(impl_->indicator, impl_->options.title.c_str());
}

core::Result<void> Indicator::set_item_label(std::string_view id, std::string_view label) {
  const auto item = impl_->items.find(id);
  if (item == impl_->items.end()) return core::fail(fmt::format("menu item {} is not in the menu", id));
  // GTK needs a terminated string, which a string_view does not promise. options.menu keeps the
  // old label; menu() reads the widgets and gives the new one.
  gtk_menu_item_set_label(item->second, std::string(label).c_str());
  return {};
}

std::vector<MenuItem> Indicator::menu() const {
  std::vector<MenuItem> out;
  GList* children = gtk_container_get_children(GTK_CONTAINER(impl_->menu));
  for (GList* child = children; child; child = child->next) {
    GtkWidget* widget = GTK_WIDGET(child->data);
    if (GTK_IS_SEPARATOR_MENU_ITEM(widget)) {
      out.push_back({});
      continue;
    }
    const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(widget), "solvaro-item-id"));
    out.push_back({id ? id : "", gtk_menu_item_get_label(GTK_MENU_ITEM(widget))});
  }
  g_list_free(children);
  return out;
}

core::Result<void> Indicator::activate(std::string_view id) {
  const auto item = impl_->items.find(id);
  if (item == impl_->items.end()) return core::fail(fmt::format("menu item {} is not in the menu", id));
  // Emits the item's activate signal, so on_activate has run before this returns.
  gtk_menu_item_activate(item->second);
  return {};
}

}  // namespace shell::tray
