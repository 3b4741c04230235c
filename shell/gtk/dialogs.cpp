// The dialog plugin's port on GTK: GtkMessageDialog and GtkFileChooserNative
// (the desktop's own chooser through its portal where there is one), always
// created and answered on the main thread. Each is modal and transient for
// the main window, centred on it, so it can neither hide behind the window
// nor open at a corner of the screen.
#include <gtk/gtk.h>

#include <utility>

#include "shell/callback_guard.hpp"
#include "shell/gtk/main_window.hpp"
#include "shell/plugins/dialog.hpp"

namespace shell::plugins {
namespace {

// With no default label a compiler can warn when a kind is added; a value outside the list shows
// as information.
GtkMessageType message_type(MessageKind kind) {
  switch (kind) {
    case MessageKind::warning:
      return GTK_MESSAGE_WARNING;
    case MessageKind::error:
      return GTK_MESSAGE_ERROR;
    case MessageKind::info:
      break;
  }
  return GTK_MESSAGE_INFO;
}

GtkButtonsType buttons_type(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::ok_cancel:
      return GTK_BUTTONS_OK_CANCEL;
    case MessageButtons::yes_no:
      return GTK_BUTTONS_YES_NO;
    case MessageButtons::ok:
      break;
  }
  return GTK_BUTTONS_OK;
}

// Carries a dialog's callback as signal user data. GObject runs forget when it drops the handler's
// closure, so the callback is freed with the dialog even if no response ever came.
template <class Done>
struct Pending {
  Done done;
  static void forget(gpointer data, GClosure*) { delete static_cast<Pending*>(data); }
};

using MessageDone = Pending<std::function<void(bool)>>;
using PickDone = Pending<std::function<void(std::vector<std::filesystem::path>)>>;

// Closing the window without pressing a button also arrives here, with a response that is neither
// OK nor Yes, and so reports false. The dialog is destroyed last, since that also drops the
// handler that owns the callback.
void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  const bool accepted = response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES;
  guard_callback("a message dialog's answer", [&] { static_cast<MessageDone*>(data)->done(accepted); });
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Anything but an accept leaves the list null, so the callback gets an empty vector: that is how a
// cancelled pick is told. The paths are copied out before the list and its strings are freed. The
// native dialog is no widget and no parent owns it, so the reference from its creation is held
// until the unref here.
void on_pick_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  GSList* names =
      response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog)) : nullptr;
  guard_callback("a file dialog's answer", [&] {
    std::vector<std::filesystem::path> picked;
    for (GSList* n = names; n != nullptr; n = n->next) picked.emplace_back(static_cast<char*>(n->data));
    static_cast<PickDone*>(data)->done(std::move(picked));
  });
  g_slist_free_full(names, g_free);
  g_object_unref(dialog);
}

// An extension "png" becomes the pattern "*.png", while "*" stays as it is and matches every name.
// The chooser takes over the filter's floating reference, so nothing is freed here.
void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const FileFilter& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const std::string& extension : f.extensions) {
      gtk_file_filter_add_pattern(filter, extension == "*" ? "*" : ("*." + extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// A directory is opened as the current folder. When saving, "/tmp/report.txt" opens "/tmp" with
// "report.txt" as the suggested name, as the file need not exist yet; a bare "report.txt" sets the
// name alone. Otherwise the file itself is selected.
void set_default_path(GtkFileChooser* chooser, const FileRequest& request) {
  if (!request.default_path) return;
  const std::filesystem::path path = *request.default_path;
  std::error_code ec;
  // With an error code the check returns false instead of throwing, so a path that can't be read
  // is treated as a file.
  if (std::filesystem::is_directory(path, ec)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
  } else if (request.action == FileAction::save) {
    if (path.has_parent_path()) gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
    gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
  } else {
    gtk_file_chooser_set_filename(chooser, path.c_str());
  }
}

// Both methods only queue their work through post_ and so return no answer; the result reaches
// done later, from the response handler. Request and callback move into the task because the
// caller's arguments are gone by the time it runs.
class GtkDialogs final : public DialogPort {
 public:
  explicit GtkDialogs(PostToMain post) : post_(std::move(post)) {}

  void message(MessageRequest request, std::function<void(bool)> done) override {
    post_([request = std::move(request), done = std::move(done)]() mutable {
      // The text goes through "%s" so that a percent sign in the message is not read as a format.
      GtkWidget* dialog = gtk_message_dialog_new(
          gtk::main_window(), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
          message_type(request.kind), buttons_type(request.buttons), "%s", request.message.c_str());
      gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
      if (request.title) {
        gtk_window_set_title(GTK_WINDOW(dialog), request.title->c_str());
        // A message dialog names itself by its kind ("Information"); with a
        // title, assistive tools announce the title, as the desktop shows it.
        atk_object_set_name(gtk_widget_get_accessible(dialog), request.title->c_str());
      }
      g_signal_connect_data(dialog, "response", G_CALLBACK(on_message_response),
                            new MessageDone{std::move(done)}, &MessageDone::forget, GConnectFlags(0));
      gtk_widget_show(dialog);
    });
  }

  void pick(FileRequest request, std::function<void(std::vector<std::filesystem::path>)> done) override {
    post_([request = std::move(request), done = std::move(done)]() mutable {
      const bool save = request.action == FileAction::save;
      // Saving takes precedence: a request that also sets directory still gets the save chooser.
      const GtkFileChooserAction action = save                ? GTK_FILE_CHOOSER_ACTION_SAVE
                                          : request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                              : GTK_FILE_CHOOSER_ACTION_OPEN;
      GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
          request.title ? request.title->c_str() : nullptr, gtk::main_window(), action, nullptr, nullptr);
      GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
      gtk_file_chooser_set_select_multiple(chooser, request.multiple);
      gtk_file_chooser_set_do_overwrite_confirmation(chooser, save);
      add_filters(chooser, request.filters);
      set_default_path(chooser, request);
      gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
      // Connected before the dialog is shown, so no response can be missed; from here the handler
      // owns the callback.
      g_signal_connect_data(dialog, "response", G_CALLBACK(on_pick_response), new PickDone{std::move(done)},
                            &PickDone::forget, GConnectFlags(0));
      gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
    });
  }

 private:
  PostToMain post_;
};

}  // namespace

std::unique_ptr<DialogPort> desktop_dialogs(PostToMain post) {
  return std::make_unique<GtkDialogs>(std::move(post));
}

}  // namespace shell::plugins
