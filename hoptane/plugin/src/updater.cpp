/*
 * Gathers the updater's settings and asks the configured endpoints for a release. The builder
 * validates headers and produces a complete Updater; a check then renders each endpoint's address,
 * sends the request and reads the reply. Endpoints are tried in order, and the first readable
 * release goes to evaluate_release. Some failures pass on to the next endpoint while others end
 * the check, so both the order of endpoints and the kind of failure decide the result.
 */
#include "hoptane/updater.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "core/base/log.hpp"
#include "core/json/reader.hpp"
#include "core/json/writer.hpp"
#include "core/net/reply_text.hpp"
#include "hoptane/client_settings.hpp"
#include "hoptane/release_evaluation.hpp"

namespace hoptane {

namespace {

namespace ue = updater_error;

// Controls, DEL and non-ASCII bytes as "%XX"; "+" too when asked.
std::string encode_placeholder(std::string_view text, bool plus) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // "1.0.0+5" becomes "1.0.0%2B5" when `plus` is set, and "é" becomes "%C3%A9". Other printable
    // ASCII passes through unchanged.
    if (byte < 0x20 || byte >= 0x7F || (plus && c == '+')) {
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text, so a replacement that contains `from` is not
  // replaced again and the loop ends.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// A name of form-encoded pairs: "+" is a space, "%XX" a byte.
std::string form_decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      // Both digits must exist and be hexadecimal, which also keeps std::stoi from throwing. A "%"
      // without them stays as it is. "%63hannel" decodes to "channel": 0x63 is "c", and `i` skips
      // the two digits.
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool has_channel_parameter(const core::Url& url) {
  if (!url.query) return false;
  std::string_view query = *url.query;
  while (true) {
    const std::size_t end = query.find('&');
    const std::string_view pair = query.substr(0, end);
    // A pair without "=" is taken whole as the name, so a bare "channel" counts as well. Decoding
    // comes before the comparison so that an escaped spelling is also found and no second channel
    // is added.
    if (ascii_iequal(form_decode(pair.substr(0, pair.find('='))), "channel")) return true;
    if (end == std::string_view::npos) return false;
    query.remove_prefix(end + 1);
  }
}

}  // namespace

bool ascii_iequal(std::string_view a, std::string_view b) {
  // Only A to Z are folded, by adding 32, whatever the locale; other bytes must match exactly.
  // Texts of different length are unequal.
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
    return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
  });
}

bool valid_header_name(std::string_view name) {
  static constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
  // A space, a colon or a line break fails the test, and so does an empty name, which all_of alone
  // would accept.
  return !name.empty() && std::ranges::all_of(name, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || extra.find(c) != std::string_view::npos;
  });
}

bool valid_header_value(std::string_view value) {
  return std::ranges::all_of(value, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Refusing CR and LF keeps a value from starting another header line. Bytes from 0x80 up pass,
    // and so does an empty value.
    return byte == '\t' || (byte >= 0x20 && byte != 0x7F);
  });
}

std::expected<void, UpdaterError> UpdaterBuilder::header(std::string_view name, std::string_view value) {
  // Both tests come before the list is touched, so a refused header leaves the earlier ones in
  // place.
  if (!valid_header_name(name)) return std::unexpected(ue::HttpValue{"invalid HTTP header name"});
  if (!valid_header_value(value)) return std::unexpected(ue::HttpValue{"failed to parse header value"});
  // Setting a header replaces every entry of that name, whatever its case, and the new one goes to
  // the end: "accept" removes an earlier "Accept".
  std::erase_if(headers, [&](const auto& header) { return ascii_iequal(header.first, name); });
  headers.emplace_back(name, value);
  return {};
}

std::expected<Updater, UpdaterError> UpdaterBuilder::build() const {
  if (config.endpoints.empty()) return std::unexpected(ue::NoEndpoints{});
  std::filesystem::path program;
  if (executable) {
    program = *executable;
  } else {
    std::error_code error;
    // On Linux this link names the running program's file, so the folder does not depend on the
    // working directory.
    program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::unexpected(ue::Io{error});
  }
  // A bare file name has no parent, and the root is its own parent; neither gives a folder to
  // extract into. "/opt/x/app" passes and gives "/opt/x".
  if (!program.has_parent_path() || program.parent_path() == program) {
    return std::unexpected(ue::NoExtractPath{});
  }
  // Settings are copied one by one, so a setting added to the builder reaches the Updater only if
  // it is copied here too. The builder itself stays unchanged and can build again.
  Updater updater;
  updater.endpoints = config.endpoints;
  updater.headers = headers;
  updater.timeout = timeout;
  updater.proxy = proxy;
  updater.no_proxy = no_proxy;
  updater.target = target;
  updater.current_version = current_version;
  updater.bundle_type = bundle_type;
  updater.version_comparator = version_comparator;
  updater.configure_client = configure_client;
  updater.http = http;
  updater.config = config;
  updater.app_name = app_name;
  updater.installer_args = installer_args;
  updater.current_exe_args = current_exe_args;
  updater.restart_after_install = restart_after_install;
  updater.on_before_exit = on_before_exit;
  // A missing state or clock is replaced by a default, so the Updater holds a non-null pointer for
  // both. The default state has no folder.
  updater.sidecar_state = sidecar_state ? sidecar_state : std::make_shared<const SidecarState>();
  updater.clock = clock ? clock : std::make_shared<const core::SystemClock>();
  updater.extract_path = program.parent_path();
  return updater;
}

core::Result<core::Url> render_endpoint_url(const Updater& updater, const core::Url& endpoint,
                                            std::string_view target) {
  // The "+" before build metadata is escaped because a server that reads the query as form data
  // would take it for a space.
  const std::string version = encode_placeholder(updater.current_version.text(), true);
  const std::string_view bundle = bundle_type_key(updater.bundle_type);
  std::string text = endpoint.href();
  // Braces in the address text may be percent-encoded, as in a path, or literal, as in a query, so
  // each placeholder is replaced in both forms.
  for (const auto& [open, close] : {std::pair{"%7B%7B", "%7D%7D"}, std::pair{"{{", "}}"}}) {
    const auto placeholder = [&](std::string_view name) { return std::string(open) + std::string(name) + close; };
    replace_all(text, placeholder("current_version"), version);
    replace_all(text, placeholder("target"), target);
    replace_all(text, placeholder("arch"), updater.arch);
    replace_all(text, placeholder("bundle_type"), bundle);
  }
  core::Url url = TRY(core::parse_url(text));
  // A channel already named in the endpoint's query wins over the configured one. The test runs
  // after the placeholders are filled in, on the address as it will be requested.
  if (has_channel_parameter(url)) return url;
  text = url.href();
  text += url.query ? "&" : "?";
  text += "channel=";
  text += encode_placeholder(updater.config.channel, false);
  return core::parse_url(text);
}

core::net::ClientSettings check_client_settings(const Updater& updater) {
  return updater_client_settings({updater.config, updater.timeout, updater.proxy, updater.no_proxy,
                                  updater.configure_client, true});
}

std::string check_target(const Updater& updater) { return updater.target.value_or("windows"); }

std::expected<std::optional<Update>, UpdaterError> check(const Updater& updater, std::stop_token stop) {
  const auto log = core::logger("hoptane::updater");
  HeaderMap headers = updater.headers;
  // An Accept header set by the caller is kept, whatever its case; the default is added only when
  // there is none.
  if (std::ranges::none_of(headers, [](const auto& header) { return ascii_iequal(header.first, "Accept"); })) {
    headers.emplace_back("Accept", "application/json");
  }
  const std::string target = check_target(updater);
  // Holds the latest failure that let the loop go on. A reply with an unsuccessful status does not
  // set it: if that is all the endpoints give, the result is NoRelease, but after an earlier
  // connection failure that failure is returned.
  std::optional<UpdaterError> last_error;
  std::optional<std::pair<RemoteRelease, core::json::Value>> found;
  for (const core::Url& endpoint : updater.endpoints) {
    core::Result<core::Url> url = render_endpoint_url(updater, endpoint, target);
    // An address that cannot be rendered ends the whole check; the remaining endpoints are not
    // asked.
    if (!url) return std::unexpected(ue::BadUrl{url.error().message});
    const std::string href = url->href();
    log->debug("checking for updates {}", core::net::loggable_url(href));
    core::net::HttpResult<core::net::Client> client = updater.http.make(check_client_settings(updater));
    if (!client) return std::unexpected(ue::HttpClient{client.error().message});
    core::net::Request request;
    request.url = href;
    request.headers = headers;
    request.body_limit = kCheckBodyLimit;
    // The stop request reaches each transfer through this token; the loop does not test it itself.
    request.stop = stop;
    core::net::HttpResult<core::net::Response> response = client->send(request);
    // A failure other than one of kind Body moves on to the next endpoint. What the second test
    // below still catches is a Body failure, which ends the check.
    if (!response && response.error().kind != core::net::ErrorKind::Body) {
      log->error("failed to check for updates: {}", response.error().detail);
      last_error = ue::HttpClient{response.error().message};
      continue;
    }
    if (!response) return std::unexpected(ue::HttpClient{response.error().message});
    if (!response->success()) {
      log->error("update endpoint did not respond with a successful status code");
      continue;
    }
    // 204 means there is no update, so later endpoints are not asked. The test must come before
    // parsing, since such a reply has no body to parse.
    if (response->status == 204) {
      log->debug("update endpoint returned 204 No Content");
      return std::nullopt;
    }
    // The body is read twice: here as plain JSON, kept as the raw manifest, and below as a
    // release. Text that is no JSON ends the check, while JSON that is no valid release moves on
    // to the next endpoint.
    core::Result<core::json::Value> json = core::json::parse(response->body);
    if (!json) return std::unexpected(ue::HttpClient{core::net::HttpError::decode(json.error().message).message});
    log->debug("update response: {}", core::log_text(core::net::capped_reply_text(response->body)));
    std::expected<RemoteRelease, UpdaterError> release = read_remote_release(response->body);
    if (!release) {
      const std::string message = write_updater_error(release.error());
      log->error("failed to deserialize update response: {}", core::log_text(message));
      last_error = std::move(release.error());
      continue;
    }
    log->debug("parsed release response {}", release->version.text());
    // The first readable release ends the search, whatever evaluate_release then makes of it;
    // later endpoints are not asked for a better one.
    found.emplace(std::move(*release), std::move(*json));
    last_error.reset();
    break;
  }
  if (found) return evaluate_release(updater, found->first, found->second, target);
  if (last_error) return std::unexpected(std::move(*last_error));
  return std::unexpected(ue::NoRelease{});
}

}  // namespace hoptane
