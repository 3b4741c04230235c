// The main web view: the app's own origin, the asset protocol, the command
// bridge's native half and the navigation rule (the view never leaves the
// app's origin).
#include <fmt/format.h>
#include <gio/gunixinputstream.h>
#include <libsoup/soup.h>
#include <sys/random.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>
#ifdef SOLVARO_TESTS
#include <cstdlib>
#endif

#include "core/base/log.hpp"
#include "packed/shell_page_scripts.hpp"
#include "shell/asset_stream.hpp"
#include "shell/brotli.hpp"
#include "shell/callback_guard.hpp"
#include "shell/context.hpp"
#include "shell/frontend.hpp"
#include "shell/gtk/main_thread.hpp"
#include "shell/gtk/shell_impl.hpp"
#include "shell/percent.hpp"
#include "shell/permissions.hpp"

namespace shell {
namespace gtk {
namespace {

constexpr const char* kHandlerName = "solvaro";
constexpr std::string_view kTokenPlaceholder = "__SOLVARO_BRIDGE_TOKEN__";
// Where the shim posts a call that carries raw bytes (see bridge.js).
constexpr std::string_view kBodyCallPath = "/.bridge/call";

uint64_t random_u64() {
  uint64_t value = 0;
  // getrandom on a small buffer only fails without entropy at early boot.
  if (getrandom(&value, sizeof value, 0) != sizeof value) value = g_random_int() * 0x100000001ull;
  return value;
}

// Warnings the page can provoke at will: at most one line a minute of each.
constexpr auto kWarningWindow = std::chrono::minutes(1);
core::LogThrottle g_unsigned_messages{kWarningWindow};
core::LogThrottle g_messages_without_id{kWarningWindow};
core::LogThrottle g_unsigned_body_calls{kWarningWindow};
core::LogThrottle g_refused_files{kWarningWindow};

std::string random_token() {
  return fmt::format("{:016x}{:016x}", random_u64(), random_u64());
}

// The window's start address. "index.html" names the single page, which the
// origin serves at its root: the page's router must start at "/", not at a
// path of that name it has no route for.
std::string start_uri() {
  std::string_view page = kMainWindow.url == "index.html" ? "" : kMainWindow.url;
  return fmt::format("{}/{}", kAppOrigin, page);
}

struct Header {
  const char* name;
  std::string value;
};

// Finishes `request` with `stream` (its `size` bytes), read by WebKit as the
// page consumes it, off the main loop.
void respond_stream(WebKitURISchemeRequest* request, int status, std::string_view mime, GInputStream* stream,
                    gint64 size, std::initializer_list<Header> headers) {
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, std::string(mime).c_str());
  SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(soup_headers, "Content-Type", std::string(mime).c_str());
  for (const auto& h : headers) {
    if (!h.value.empty()) soup_message_headers_append(soup_headers, h.name, h.value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, soup_headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void respond(WebKitURISchemeRequest* request, int status, std::string_view mime, std::string body,
             std::initializer_list<Header> headers) {
  auto size = body.size();
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  respond_stream(request, status, mime, stream, static_cast<gint64>(size), headers);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// A scheme handler is called from WebKit's C code: a failure (running out of
// memory) ends the request with an error instead of unwinding into it.
template <class Serve>
void serve_guarded(WebKitURISchemeRequest* request, Serve serve) noexcept {
  try {
    serve();
  } catch (...) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "the request could not be served");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
  }
}

void serve_app_file(WebKitURISchemeRequest* request, Shell::Impl& impl) {
  Frontend frontend{*impl.options.ui, impl.options.content_security_policy, random_u64};
  auto served = serve_app_path(frontend, webkit_uri_scheme_request_get_path(request));
  if (!served) {
    g_refused_files.warn("shell::frontend", core::log_text(served.error().message));
    return respond(request, 404, "text/plain", served.error().message, {});
  }
  respond(request, 200, served->mime, std::move(served->body), {{"Content-Security-Policy", served->csp}});
}

void serve_asset_file(WebKitURISchemeRequest* request, Shell::Impl& impl) {
  auto file = serve_asset_path(impl.asset_scope, webkit_uri_scheme_request_get_path(request));
  // The page fetches assets from its own origin, a different scheme.
  Header cors{"Access-Control-Allow-Origin", std::string(kAppOrigin)};
  Header policy{"Content-Security-Policy", std::string(kAssetPolicy)};
  Header no_sniff{"X-Content-Type-Options", std::string(kNoSniff)};
  // The page may see that both are in force.
  Header exposed{"Access-Control-Expose-Headers", "Content-Security-Policy, X-Content-Type-Options"};
  if (!file) {
    g_refused_files.warn("shell::asset", core::log_text(file.error().message));
    int status = file.error().kind == core::ErrorKind::refused ? 403 : 404;
    return respond(request, status, "text/plain", file.error().message, {cors, policy, no_sniff, exposed});
  }
  // Read from the disk by a worker; should none start, by GIO's own threads.
  auto piped = stream_through_pipe(*file, impl.asset_streams);
  if (!piped) g_refused_files.warn("shell::asset", core::log_text(piped.error().message));
  GInputStream* stream = g_unix_input_stream_new(piped ? *piped : file->release(), /*close_fd=*/TRUE);
  respond_stream(request, 200, file->mime, stream, static_cast<gint64>(file->size),
                 {cors, policy, no_sniff, exposed});
  g_object_unref(stream);
}

void serve_body_call(WebKitURISchemeRequest* request, Shell::Impl& impl);

void serve_app(WebKitURISchemeRequest* request, gpointer data) {
  auto& impl = *static_cast<Shell::Impl*>(data);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const bool body_call = method != nullptr && std::string_view(method) == "POST" &&
                         std::string_view(webkit_uri_scheme_request_get_path(request)) == kBodyCallPath;
  serve_guarded(request, [&] { body_call ? serve_body_call(request, impl) : serve_app_file(request, impl); });
}

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  serve_guarded(request, [&] { serve_asset_file(request, *static_cast<Shell::Impl*>(data)); });
}

std::optional<std::string> string_property(JSCValue* object, const char* name) {
  if (!jsc_value_is_object(object)) return std::nullopt;
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::optional<std::string> out;
  if (value && jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    out = text;
    g_free(text);
  }
  if (value) g_object_unref(value);
  return out;
}

// Calls a function of the page's shim with named arguments; the texts travel
// as arguments, never spliced into script. Texts that are not UTF-8 cannot
// cross into the page and are replaced by `fallback`.
void call_shim(Shell::Impl& impl, const char* body,
               std::initializer_list<std::pair<const char*, GVariant*>> args) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
  for (const auto& [name, value] : args) g_variant_builder_add(&builder, "{sv}", name, value);
  webkit_web_view_call_async_javascript_function(
      impl.view, body, -1, g_variant_builder_end(&builder), nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer) {
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
        if (error) {
          core::logger("shell::bridge")
              ->warn("the page's shim could not be called: {}", core::log_text(error->message));
          g_error_free(error);
        }
        if (value) g_object_unref(value);
      },
      nullptr);
}

bool is_utf8(const std::string& text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

// Resolves or rejects the page's call `id`, made by the page load `load`
// (main thread). Another page, or a later load of this one, never sees it.
void answer(Shell::Impl& impl, std::uint64_t load, const std::string& id, const Outcome& outcome) {
  if (!impl.view || !impl.app_page_showing || impl.page_load != load) return;
  const std::string& text = outcome ? *outcome : outcome.error();
  bool valid = is_utf8(text);
  call_shim(impl, "if (window.__SOLVARO__) window.__SOLVARO__.__reply(id, ok, value);",
            {{"id", g_variant_new_string(id.c_str())},
             {"ok", g_variant_new_string(valid && outcome.has_value() ? "ok" : "error")},
             {"value", g_variant_new_string(valid ? text.c_str() : "Reply is not valid UTF-8")}});
}

// Hands a message to the page's channel `id`, if the load that made the call
// still shows (main thread).
void send_to_channel(Shell::Impl& impl, std::uint64_t load, std::uint32_t id, const std::string& message) {
  if (!impl.view || !impl.app_page_showing || impl.page_load != load) return;
  if (!is_utf8(message)) {
    core::logger("shell::bridge")->warn("a channel message was dropped: not valid UTF-8");
    return;
  }
  call_shim(impl, "if (window.__SOLVARO__) window.__SOLVARO__.__channel(id, message);",
            {{"id", g_variant_new_uint32(id)}, {"message", g_variant_new_string(message.c_str())}});
}

// The reply to the page's call `id` from the page load now showing: queued
// to the main thread whichever thread gives it, delivered through the shim,
// and dropped once the shell is shutting down.
Reply shim_reply(Shell::Impl& impl, const std::string& id) {
  return [&impl, alive = impl.alive, load = impl.page_load, id](Outcome outcome) {
    post_to_main([&impl, alive, load, id, outcome = std::move(outcome)] {
      if (*alive) answer(impl, load, id, outcome);
    });
  };
}

// Runs the page's call (its secret checked by the caller) and answers it
// through `reply`. Without a command or arguments it is malformed.
void dispatch_call(Shell::Impl& impl, std::optional<std::string> command, std::optional<std::string> args,
                   std::optional<std::string> body, AnswerForm form, Reply reply) {
  if (!command || !args) return reply(std::unexpected("Malformed command message"));
  const char* uri = webkit_web_view_get_uri(impl.view);
  // Channel messages are queued like answers, so they keep their order.
  CallerView view{impl.resources, [&impl, alive = impl.alive, load = impl.page_load](std::uint32_t id,
                                                                                    std::string message) {
                    post_to_main([&impl, alive, load, id, message = std::move(message)] {
                      if (*alive) send_to_channel(impl, load, id, message);
                    });
                  }};
  CallSource source{kMainWindow.label, uri ? uri : "", /*from_top_frame=*/true, &view};  // signed by the caller
  impl.bridge.dispatch(source, Call{std::move(*command), std::move(*args), std::move(body), form}, std::move(reply));
}

void receive_message(Shell::Impl& impl, WebKitJavascriptResult* result) {
  JSCValue* message = webkit_javascript_result_get_js_value(result);
  // The message lives only during this signal: read everything now.
  auto id = string_property(message, "id");
  auto token = string_property(message, "token");
  // Only the page's own shim holds the secret. Anything else is never run and
  // never answered: its answer would land in the page's shim.
  if (!token || *token != impl.token) {
    g_unsigned_messages.warn("shell::bridge", "dropped a command message from outside the app's page");
    return;
  }
  if (!id || !is_utf8(*id)) {
    g_messages_without_id.warn("shell::bridge", "dropped a command message without an id");
    return;
  }
  dispatch_call(impl, string_property(message, "cmd"), string_property(message, "args"), std::nullopt,
                AnswerForm::json, shim_reply(impl, *id));
}

// A call with raw bytes, read from the request's body a piece at a time on
// the main loop. The request is answered "204" once the bytes are in; the
// call itself is answered like any other, through the shim. A call answered
// in bytes (header "X-Solvaro-Answer: bytes", no body) is answered by the
// request instead: "200" with the bytes, or "422" with the failure's text.
struct BodyCall {
  Shell::Impl* impl;
  std::shared_ptr<bool> alive;
  std::uint64_t load;
  WebKitURISchemeRequest* request;
  GInputStream* stream;
  std::string id;
  std::optional<std::string> command;
  std::optional<std::string> args;
  AnswerForm form;
  std::string body;
  std::vector<char> piece = std::vector<char>(1u << 20);

  ~BodyCall() {
    g_object_unref(stream);
    g_object_unref(request);
  }
};

std::optional<std::string> header_text(SoupMessageHeaders* headers, const char* name, bool percent_encoded) {
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  if (value == nullptr) return std::nullopt;
  auto text = percent_encoded ? percent_decode(value) : std::optional<std::string>(value);
  if (!text || !is_utf8(*text)) return std::nullopt;
  return text;
}

void read_body_piece(std::unique_ptr<BodyCall> call);

// Runs a call answered in bytes and finishes its request with the answer, on
// the main thread. The bytes go out as they are: no JSON, no copy to script.
void dispatch_bytes_call(std::unique_ptr<BodyCall> call) {
  Shell::Impl& impl = *call->impl;
  if (!*call->alive || impl.page_load != call->load) {
    return respond(call->request, 409, "text/plain", "The page that made the call is gone", {});
  }
  // Held until the answer, which may come from any thread, is in.
  std::shared_ptr<WebKitURISchemeRequest> request(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(call->request)),
                                                  g_object_unref);
  Reply reply = [request, alive = call->alive](Outcome outcome) {
    post_to_main([request, alive, outcome = std::move(outcome)]() mutable {
      if (!*alive) return;
      outcome ? respond(request.get(), 200, "application/octet-stream", std::move(*outcome), {})
              : respond(request.get(), 422, "text/plain; charset=utf-8", std::move(outcome.error()), {});
    });
  };
  std::optional<std::string> body;
  if (!call->body.empty()) body = std::move(call->body);
  dispatch_call(impl, std::move(call->command), std::move(call->args), std::move(body), AnswerForm::bytes,
                std::move(reply));
}

void on_body_piece(GObject* stream, GAsyncResult* result, gpointer data) {
  std::unique_ptr<BodyCall> call(static_cast<BodyCall*>(data));
  GError* error = nullptr;
  const gssize read = g_input_stream_read_finish(G_INPUT_STREAM(stream), result, &error);
  guard_callback("a call's body", [&] {
    if (read < 0) {
      respond(call->request, 400, "text/plain", fmt::format("The call's body could not be read: {}", error->message), {});
      return;
    }
    if (read > 0) {
      call->body.append(call->piece.data(), static_cast<std::size_t>(read));
      // One byte past the cap is enough for the bridge to refuse it.
      if (call->body.size() <= kMaxBodyBytes) return read_body_piece(std::move(call));
    }
    Shell::Impl& impl = *call->impl;
    if (call->form == AnswerForm::bytes) return dispatch_bytes_call(std::move(call));
    respond(call->request, 204, "text/plain", "", {});
    if (!*call->alive || impl.page_load != call->load) return;
    dispatch_call(impl, std::move(call->command), std::move(call->args), std::move(call->body), AnswerForm::json,
                  shim_reply(impl, call->id));
  });
  if (error) g_error_free(error);
}

void read_body_piece(std::unique_ptr<BodyCall> call) {
  BodyCall* raw = call.release();
  g_input_stream_read_async(raw->stream, raw->piece.data(), raw->piece.size(), G_PRIORITY_DEFAULT, nullptr,
                            on_body_piece, raw);
}

void serve_body_call(WebKitURISchemeRequest* request, Shell::Impl& impl) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  auto token = header_text(headers, "X-Solvaro-Token", false);
  // As with messages: only the page's own shim, in the main view, holds the secret.
  if (!token || *token != impl.token || webkit_uri_scheme_request_get_web_view(request) != impl.view) {
    g_unsigned_body_calls.warn("shell::bridge", "refused a call with a body from outside the app's page");
    return respond(request, 403, "text/plain", "Calls are accepted only from the app's own page", {});
  }
  auto id = header_text(headers, "X-Solvaro-Call", false);
  if (!id) return respond(request, 400, "text/plain", "Malformed command message", {});
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) stream = g_memory_input_stream_new();  // an empty body
  g_object_ref(request);
  read_body_piece(std::unique_ptr<BodyCall>(new BodyCall{
      .impl = &impl,
      .alive = impl.alive,
      .load = impl.page_load,
      .request = request,
      .stream = stream,
      .id = std::move(*id),
      .command = header_text(headers, "X-Solvaro-Command", true),
      .args = header_text(headers, "X-Solvaro-Args", true),
      .form = header_text(headers, "X-Solvaro-Answer", false) == "bytes" ? AnswerForm::bytes : AnswerForm::json,
  }));
}

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  // The call, if it got as far as the bridge, was answered there.
  guard_callback("a command message", [&] { receive_message(*static_cast<Shell::Impl*>(data), result); });
}

// Hands an address the main view was kept from to the opener, once in a row.
void refuse_navigation(Shell::Impl& impl, const std::string& target) {
  if (impl.refused_uri == target) return;
  impl.refused_uri = target;
  core::logger("shell::navigation")->info("kept the main view from opening {}", core::log_text(target));
  if (impl.external_navigation) impl.external_navigation(target);
}

// New windows are never opened; an address on another origin goes to the
// opener. The main frame's document never comes from another origin: its
// response is refused before anything of it is shown or run. (Frames inside
// the page may load other origins, as the policy's frame-src decides.)
gboolean decide_policy(Shell::Impl& impl, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string target = uri ? uri : "";
    webkit_policy_decision_ignore(decision);
    if (impl.external_navigation && !same_origin(target, kAppOrigin)) impl.external_navigation(target);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
    const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
    std::string target = uri ? uri : "";
    if (same_origin(target, kAppOrigin)) return FALSE;
    webkit_policy_decision_ignore(decision);
    refuse_navigation(impl, target);
    return TRUE;
  }
  return FALSE;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  try {
    return decide_policy(*static_cast<Shell::Impl*>(data), decision, type);
  } catch (...) {
    webkit_policy_decision_ignore(decision);  // refused when in doubt
    return TRUE;
  }
}

// The second line of the rule above, for addresses that bring no response to
// refuse (a "mailto:" link in the main frame): the load is stopped as it
// starts, and the app's page loaded again should anything commit. Each commit
// tells which page now shows, for the delivery of answers and events.
void load_changed(Shell::Impl& impl, WebKitWebView* view, WebKitLoadEvent event) {
  const char* uri = webkit_web_view_get_uri(view);
  std::string target = uri ? uri : "";
  const bool app = same_origin(target, kAppOrigin);
  if (event == WEBKIT_LOAD_COMMITTED) {
    impl.app_page_showing = app;
    ++impl.page_load;
    impl.bridge.page_left();
  }
  if (app || target.empty() || target == "about:blank") {
    if (event == WEBKIT_LOAD_COMMITTED) impl.refused_uri.clear();
    return;
  }
  refuse_navigation(impl, target);
  if (event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_REDIRECTED) {
    webkit_web_view_stop_loading(view);
  } else if (event == WEBKIT_LOAD_COMMITTED) {
    webkit_web_view_load_uri(view, start_uri().c_str());
  }
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  guard_callback("a load event", [&] { load_changed(*static_cast<Shell::Impl*>(data), view, event); });
}

// WebKit's request in the terms of the shell's permission rules.
PermissionRequest permission_request(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return {.kind = PermissionKind::notifications};
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return {.kind = PermissionKind::position};
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    return {.kind = PermissionKind::user_media,
            .video = webkit_user_media_permission_is_for_video_device(media) != FALSE,
            .audio = webkit_user_media_permission_is_for_audio_device(media) != FALSE,
            .display = webkit_user_media_permission_is_for_display_device(media) != FALSE};
  }
  return {};
}

// The page's frames that could ask for a permission, counted by the script
// packed from ui/frames.js, which runs in every frame in a world of its own.
constexpr const char* kCountForeignFrames = "return await solvaroForeignFrames();";
constexpr const char* kPermissionWorld = "solvaro-permissions";

// A request waiting for the count of the page's frames.
struct PendingPermission {
  Shell::Impl& impl;
  std::shared_ptr<bool> alive;
  std::uint64_t load;  // the page load it came from
  PermissionRequest asked;
  WebKitPermissionRequest* request;  // one reference, given back when decided
};

void decide(WebKitPermissionRequest* request, bool granted) {
  granted ? webkit_permission_request_allow(request) : webkit_permission_request_deny(request);
}

void on_frames_counted(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingPermission> pending(static_cast<PendingPermission*>(data));
  bool granted = false;
  try {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    std::optional<std::size_t> foreign_frames;
    if (value != nullptr && jsc_value_is_number(value)) {
      const double counted = jsc_value_to_double(value);
      if (counted >= 0) foreign_frames = static_cast<std::size_t>(counted);
    }
    if (error) g_error_free(error);
    if (value) g_object_unref(value);
    if (*pending->alive && pending->impl.page_load == pending->load) {
      granted = grants_permission(pending->asked, {.app_page_showing = pending->impl.app_page_showing,
                                                   .uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view)),
                                                   .foreign_frames = foreign_frames});
    }
  } catch (...) {
    // refused when in doubt
  }
  decide(pending->request, granted);
  g_object_unref(pending->request);
}

// WebKitGTK does not tell which frame asked: a request the app's page could
// be granted is decided once the page's frames are counted.
gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data) {
  try {
    auto& impl = *static_cast<Shell::Impl*>(data);
    const PermissionRequest asked = permission_request(request);
    const AskingPage page{.app_page_showing = impl.app_page_showing,
                          .uri = webkit_web_view_get_uri(view),
                          .foreign_frames = 0};
    if (grants_permission(asked, page)) {
      auto* pending = new PendingPermission{impl, impl.alive, impl.page_load, asked, request};
      g_object_ref(request);
      webkit_web_view_call_async_javascript_function(view, kCountForeignFrames, -1, nullptr, kPermissionWorld,
                                                     nullptr, nullptr, on_frames_counted, pending);
      return TRUE;
    }
  } catch (...) {
    // refused when in doubt
  }
  decide(request, false);
  return TRUE;
}

// The app's page may show notifications from its first load: WebKit asks
// for permission only from a user's gesture, and a new job's notice comes
// from the document store, not from a click.
void on_initialize_notification_permissions(WebKitWebContext* context, gpointer) {
  WebKitSecurityOrigin* app = webkit_security_origin_new_for_uri(std::string(kAppOrigin).c_str());
  GList* allowed = g_list_append(nullptr, app);
  webkit_web_context_initialize_notification_permissions(context, allowed, nullptr);
  g_list_free(allowed);
  webkit_security_origin_unref(app);
}

WebKitWebView* on_automation_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Shell::Impl*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_web_view), data);
}

// A script of ui/, packed from the source tree at build time; its absence is a build fault.
std::string page_script(const char* name) {
  const auto* file = find_file(packed::shell_page_scripts(), name);
  g_assert(file != nullptr);
  auto source = brotli_decompress(file->brotli);
  g_assert(source.has_value());
  return *std::move(source);
}

std::string load_shim(const std::string& token) {
  std::string source = page_script("/bridge.js");
  auto at = source.find(kTokenPlaceholder);
  g_assert(at != std::string::npos);
  source.replace(at, kTokenPlaceholder.size(), token);
  return source;
}

#ifdef SOLVARO_TESTS
// Test builds only: the script in the file SOLVARO_TEST_PAGE_SCRIPT names (the
// cloud fake, for one) runs in the main view after the shim, before any of the
// page's own scripts, on every load. Read once; a named file that cannot be
// read stops the start, as the test would otherwise pass on the real cloud.
core::Result<void> add_test_page_script(WebKitUserContentManager* content, const char* const* allow) {
  const char* path = std::getenv("SOLVARO_TEST_PAGE_SCRIPT");
  if (path == nullptr || *path == '\0') return {};
  gchar* bytes = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(path, &bytes, &size, &error)) {
    auto failed = core::fail(fmt::format("test page script: cannot read {}: {}", path, error->message));
    g_error_free(error);
    return failed;
  }
  std::string text(bytes, size);
  g_free(bytes);
  if (!is_utf8(text)) return core::fail(fmt::format("test page script: {} is not UTF-8 text", path));
  WebKitUserScript* script = webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  return {};
}
#endif

}  // namespace

void create_web_context(Shell::Impl& impl) {
  auto data_dir = web_view_data_dir(impl.options.app_data_dir);
  g_mkdir_with_parents(data_dir.c_str(), 0700);
  WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", (data_dir / "cache").c_str(), nullptr);
  impl.context = webkit_web_context_new_with_website_data_manager(data_manager);
  g_object_unref(data_manager);

  WebKitSecurityManager* security = webkit_web_context_get_security_manager(impl.context);
  for (auto scheme : {kAppScheme, kAssetScheme}) {
    std::string name(scheme);
    webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
  }
  webkit_web_context_register_uri_scheme(impl.context, std::string(kAppScheme).c_str(), serve_app, &impl,
                                         nullptr);
  webkit_web_context_register_uri_scheme(impl.context, std::string(kAssetScheme).c_str(), serve_asset, &impl,
                                         nullptr);

  g_signal_connect(impl.context, "initialize-notification-permissions",
                   G_CALLBACK(on_initialize_notification_permissions), nullptr);

  if (impl.automation) {
    webkit_web_context_set_automation_allowed(impl.context, TRUE);
    g_signal_connect(impl.context, "automation-started", G_CALLBACK(on_automation_started), &impl);
  }
}

core::Result<void> create_web_view(Shell::Impl& impl) {
  impl.token = random_token();
  impl.shim = load_shim(impl.token);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  std::string origin_pattern = fmt::format("{}/*", kAppOrigin);
  const char* allow[] = {origin_pattern.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(impl.shim.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  const std::string frames = page_script("/frames.js");
  script = webkit_user_script_new_for_world(frames.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kPermissionWorld,
                                            nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
#ifdef SOLVARO_TESTS
  if (auto added = add_test_page_script(content, allow); !added) {
    g_object_unref(content);
    return added;
  }
#endif
  webkit_user_content_manager_register_script_message_handler(content, kHandlerName);
  g_signal_connect(content, "script-message-received::solvaro", G_CALLBACK(on_message), &impl);

  impl.view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", impl.context, "user-content-manager",
                                   content, "is-controlled-by-automation", impl.automation, nullptr));
  g_object_unref(content);
  g_signal_connect(impl.view, "decide-policy", G_CALLBACK(on_decide_policy), &impl);
  g_signal_connect(impl.view, "load-changed", G_CALLBACK(on_load_changed), &impl);
  g_signal_connect(impl.view, "permission-request", G_CALLBACK(on_permission_request), &impl);
  show_page_notifications_on_desktop(impl.view);

  WebKitSettings* settings = webkit_web_view_get_settings(impl.view);
  webkit_settings_set_enable_media_stream(settings, TRUE);
#ifdef SOLVARO_TESTS
  // Test builds only: SOLVARO_TEST_MOCK_CAMERA=1, read once here, gives the
  // page WebKit's own stand-in camera, so the camera screen runs on a
  // machine without one.
  if (const char* mock = std::getenv("SOLVARO_TEST_MOCK_CAMERA"); mock != nullptr && std::string_view(mock) == "1") {
    webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
  }
#endif
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, impl.automation);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);

  gtk_container_add(GTK_CONTAINER(impl.window), GTK_WIDGET(impl.view));
  webkit_web_view_load_uri(impl.view, start_uri().c_str());
  return {};
}

void deliver_event(Shell::Impl& impl, const std::string& event, const std::string& payload_json) {
  if (!impl.view || !impl.app_page_showing) return;
  if (!is_utf8(event) || !is_utf8(payload_json)) {
    core::logger("shell::events")->warn("event {} dropped: not valid UTF-8", core::log_text(event));
    return;
  }
  call_shim(impl, "if (window.__SOLVARO__) window.__SOLVARO__.__deliver(event, payload);",
            {{"event", g_variant_new_string(event.c_str())},
             {"payload", g_variant_new_string(payload_json.c_str())}});
}

}  // namespace gtk
}  // namespace shell
