// The baseline: the least a WebKitGTK program does to show the same page
// (a window, a web view, one scheme serving the same packed files). Prints
// "painted" when the page reports its first frame.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

#include "packed/shell_bench_page.hpp"
#include "shell/brotli.hpp"

namespace {

void serve(WebKitURISchemeRequest* request, gpointer) {
  std::string key = webkit_uri_scheme_request_get_path(request);
  const auto* file = shell::find_file(packed::shell_bench_page(), key);
  // A missing file and a failed decompression both become an empty body, so the request is still
  // finished.
  auto body = file ? shell::brotli_decompress(file->brotli) : core::fail("missing");
  auto* owned = new std::string(body.value_or(""));
  GInputStream* stream =
      g_memory_input_stream_new_from_data(owned->data(), static_cast<gssize>(owned->size()), nullptr);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(owned->size()), "text/html");
  g_object_unref(stream);
  delete owned;
}

void on_painted(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
  std::printf("painted\n");
  // Standard output is fully buffered when it is a pipe; unflushed, the line would not reach a
  // waiting reader while the window stays open.
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "bench", serve, nullptr, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(content, "painted");
  // The signal's detail after "::" must equal the handler name registered above. Connected before
  // the load, so the page's first message cannot be missed.
  g_signal_connect(content, "script-message-received::painted", G_CALLBACK(on_painted), nullptr);
  // Context and content manager can be set only at construction, hence g_object_new with
  // properties.
  GtkWidget* view = GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1400, 900);
  gtk_container_add(GTK_CONTAINER(window), view);
  // Closing the window ends gtk_main, and with it the process.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bench://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
