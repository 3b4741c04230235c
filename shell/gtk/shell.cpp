// The shell's lifecycle on GTK: initialise, open the window "main", run the
// setup step, run the event loop until quit, then shut down:
//
//   create() ──▶ run(): window + view ──▶ setup ──▶ gtk_main ──quit()──▶ ~Shell
//
// Shutting down refuses new calls, drops queued answers and events, and
// drains the main context so nothing queued outlives the shell.
#include <gdk/gdkx.h>

#include <algorithm>

#include "shell/asset_protocol.hpp"
#include "shell/context.hpp"
#include "shell/gtk/main_thread.hpp"
#include "shell/gtk/main_window.hpp"
#include "shell/gtk/shell_impl.hpp"
#include "shell/software_rendering.hpp"
#include "shell/window_fit.hpp"
#include "shell/window_icon.hpp"

namespace shell {
namespace {

// A close request, from the title bar or the page's `window.close()`.
void close_requested(Shell::Impl& impl) {
  if (impl.hide_on_close) {
    gtk_widget_hide(impl.window);
    return;
  }
  impl.exit_code = 0;
  gtk_main_quit();
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  close_requested(*static_cast<Shell::Impl*>(data));
  return TRUE;
}

void on_view_close(WebKitWebView*, gpointer data) {
  close_requested(*static_cast<Shell::Impl*>(data));
}

void set_default_icon(GtkWindow* window) {
  const tray::Picture icon = default_window_icon();
  // The window keeps its own copy; `view` only borrows the bytes.
  GdkPixbuf* view = gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                             static_cast<int>(icon.width), static_cast<int>(icon.height),
                                             static_cast<int>(icon.width * 4), nullptr, nullptr);
  GdkPixbuf* copy = gdk_pixbuf_copy(view);
  g_object_unref(view);
  gtk_window_set_icon(window, copy);
  g_object_unref(copy);
}

// Frame sync asks the window manager to say when each frame is drawn. With
// none running, GTK looks for one on the X server after every frame, a round
// trip that holds the event loop until the server has drawn it.
void sync_frames_with_window_manager(GdkScreen* screen, gpointer window) {
  GdkWindow* drawn = gtk_widget_get_window(GTK_WIDGET(window));
  if (drawn == nullptr) return;
  GdkAtom frame_drawn = gdk_atom_intern_static_string("_NET_WM_FRAME_DRAWN");
  gdk_x11_window_set_frame_sync_enabled(drawn, gdk_x11_screen_supports_net_wm_hint(screen, frame_drawn));
}

void follow_window_manager(GtkWidget* window) {
  GdkScreen* screen = gtk_widget_get_screen(window);
  if (!GDK_IS_X11_SCREEN(screen)) return;
  sync_frames_with_window_manager(screen, window);
  g_signal_connect_object(screen, "window-manager-changed", G_CALLBACK(sync_frames_with_window_manager),
                          window, G_CONNECT_DEFAULT);
}

// The window's size on the primary monitor (the first, when none is marked).
WindowSize opening_size() {
  const WindowSize wanted{kMainWindow.width, kMainWindow.height};
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return wanted;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return wanted;
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  return fit_to_work_area(wanted, {area.width, area.height});
}

GtkWidget* the_main_window = nullptr;

}  // namespace

namespace gtk {

GtkWindow* main_window() {
  if (the_main_window == nullptr || !gtk_widget_get_visible(the_main_window)) return nullptr;
  return GTK_WINDOW(the_main_window);
}

}  // namespace gtk

Shell::Impl::Impl(ShellOptions opts)
    : options(std::move(opts)),
      bridge(*options.commands, std::string(kAppOrigin)),
      asset_scope(make_asset_scope(options.app_data_dir, kAssetScopeAllow, kAssetScopeDeny)),
      automation(std::ranges::find(options.args, "--automation") != options.args.end()) {
  bridge.add_plugin("app", app_info);
}

core::Result<std::unique_ptr<Shell>> Shell::create(ShellOptions options) {
  if (!options.ui || !options.commands)
    return core::fail("Shell needs the interface files and a command handler");
  if (!has_render_node("/dev/dri")) {
    for (const auto& setting : kSoftwareRendering) g_setenv(setting.name, setting.value, /*overwrite=*/FALSE);
  }
  if (!gtk_init_check(nullptr, nullptr)) return core::fail("Failed to initialise GTK: no display");
  return std::unique_ptr<Shell>(new Shell(std::make_unique<Impl>(std::move(options))));
}

Shell::Shell(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Shell::~Shell() {
  *impl_->alive = false;
  impl_->bridge.shut_down();
  the_main_window = nullptr;
  if (impl_->window) gtk_widget_destroy(impl_->window);
  if (impl_->context) g_object_unref(impl_->context);
  // Runs what is already queued (dropped answers release their resources);
  // bounded, since the web view keeps timers of its own.
  for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

Bridge& Shell::bridge() {
  return impl_->bridge;
}

void Shell::on_external_navigation(std::function<void(std::string)> handler) {
  impl_->external_navigation = std::move(handler);
}

core::Result<int> Shell::run(std::function<core::Result<void>(Shell&)> setup) {
  auto& impl = *impl_;
  gtk::create_web_context(impl);

  impl.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  the_main_window = impl.window;
  std::string title(kMainWindow.title);
  gtk_window_set_title(GTK_WINDOW(impl.window), title.c_str());
  const WindowSize size = opening_size();
  gtk_window_set_default_size(GTK_WINDOW(impl.window), size.width, size.height);
  GdkGeometry hints{};
  hints.min_width = kMainWindow.min_width;
  hints.min_height = kMainWindow.min_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(impl.window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(GTK_WINDOW(impl.window), kMainWindow.resizable);
  set_default_icon(GTK_WINDOW(impl.window));
  g_signal_connect(impl.window, "delete-event", G_CALLBACK(on_delete), &impl);

  if (auto created = gtk::create_web_view(impl); !created) return std::unexpected(created.error());
  g_signal_connect(impl.view, "close", G_CALLBACK(on_view_close), &impl);
  gtk_widget_show_all(impl.window);
  follow_window_manager(impl.window);

  if (setup) {
    if (auto ready = setup(*this); !ready) return std::unexpected(ready.error());
  }
  gtk_main();
  return impl.exit_code;
}

void Shell::quit(int code) {
  post([this, code] {
    impl_->exit_code = code;
    gtk_main_quit();
  });
}

void Shell::post(std::function<void()> task) {
  gtk::post_to_main([alive = impl_->alive, task = std::move(task)] {
    if (*alive) task();
  });
}

void Shell::show_main_window() {
  gtk_widget_show(impl_->window);
  gtk_window_present(GTK_WINDOW(impl_->window));
}

void Shell::hide_main_window() {
  gtk_widget_hide(impl_->window);
}

bool Shell::main_window_visible() const {
  return impl_->window && gtk_widget_get_visible(impl_->window);
}

void Shell::hide_on_close() {
  impl_->hide_on_close = true;
}

void Shell::emit(std::string_view event, std::string payload_json) {
  post([impl = impl_.get(), event = std::string(event), payload = std::move(payload_json)] {
    gtk::deliver_event(*impl, event, payload);
  });
}

core::Result<void> Shell::emit_now(std::string_view event, std::string payload_json) {
  if (!*impl_->alive || impl_->view == nullptr) return core::fail("the window \"main\" has no page");
  gtk::deliver_event(*impl_, std::string(event), payload_json);
  return {};
}

}  // namespace shell
