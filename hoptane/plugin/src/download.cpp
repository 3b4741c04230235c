#include "hoptane/download.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <limits>
#include <utility>

#include "core/base/log.hpp"
#include "core/net/status.hpp"
#include "hoptane/client_settings.hpp"
#include "hoptane/updater.hpp"
#include "hoptane/update_signature.hpp"

namespace hoptane {

namespace {

namespace ue = updater_error;

constexpr std::size_t kReportPiece = 64u << 10;
constexpr std::chrono::milliseconds kReportDelay{50};


}  // namespace

std::optional<std::uint64_t> parse_content_length(std::string_view value) {
  if (!std::ranges::all_of(value, [](char c) { return c == '\t' || (c >= 0x20 && c < 0x7F); })) return std::nullopt;
  if (value.starts_with('+')) value.remove_prefix(1);
  if (value.empty() || !std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::uint64_t length = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
  if (error != std::errc{} || end != value.data() + value.size()) return std::nullopt;
  return length;
}

core::net::ClientSettings download_client_settings(const Update& update) {
  return updater_client_settings({update.config, update.timeout, update.proxy, update.no_proxy,
                                  update.configure_client, false});
}

std::expected<std::vector<std::uint8_t>, UpdaterError> download_update(const Update& update, const OnChunk& on_chunk,
                                                                       const OnFinish& on_finish,
                                                                       std::stop_token stop) {
  const std::string url = update.download_url.href();
  if (update.download_url.scheme != "https" && !update.config.dangerous_insecure_transport_protocol) {
    core::logger("hoptane::download")
        ->warn("the update download URL {} does not use the `https` protocol", core::net::loggable_url(url));
  }
  core::net::Request request;
  request.url = url;
  request.headers = update.headers;
  request.stop = std::move(stop);
  if (std::ranges::none_of(request.headers, [](const auto& header) { return ascii_iequal(header.first, "Accept"); })) {
    request.headers.emplace_back("Accept", "application/octet-stream");
  }

  const std::uint64_t limit = update.config.max_artifact_size;
  std::optional<UpdaterError> refused;  // why the transfer was stopped
  std::optional<std::uint64_t> announced;
  std::uint64_t received = 0;
  std::vector<std::uint8_t> buffer;
  request.on_head = [&](const core::net::Response& head) {
    if (!head.success()) {
      refused = ue::DownloadFailed{"Download request failed with status: " + core::net::status_text(head.status)};
      return false;
    }
    if (const auto length = head.header("Content-Length")) announced = parse_content_length(*length);
    if (announced && limit != 0 && *announced > limit) {
      refused = ue::TooLarge{*announced, limit};
      return false;
    }
    // One allocation for an honest length; a lying one costs at most the
    // configured limit (or the default one), never an unbounded reservation.
    if (announced && *announced <= (limit != 0 ? limit : default_max_artifact_size)) buffer.reserve(*announced);
    return true;
  };
  // TLS hands the body over in records of at most 16 KiB. Observers hear of
  // the accepted bytes in pieces of at least kReportPiece, or sooner once
  // kReportDelay has passed since the oldest unreported byte arrived, so a
  // fast download is not one message per record and a slow one still shows
  // its progress. The limit is checked on every record as it arrives.
  std::size_t unreported = 0;
  std::chrono::steady_clock::time_point oldest;
  const auto report = [&] {
    if (unreported > 0) on_chunk(std::exchange(unreported, 0), announced);
  };
  request.on_body = [&](std::string_view piece) {
    const auto now = std::chrono::steady_clock::now();
    if (unreported > 0 && now - oldest >= kReportDelay) report();
    received += piece.size();
    if (limit != 0 && received > limit) {
      report();
      refused = ue::TooLarge{received, limit};
      return false;
    }
    if (unreported == 0) oldest = now;
    unreported += piece.size();
    buffer.insert(buffer.end(), piece.begin(), piece.end());
    if (unreported >= kReportPiece) report();
    return true;
  };

  core::net::HttpResult<core::net::Client> client = update.http.make(download_client_settings(update));
  if (!client) return std::unexpected(ue::HttpClient{client.error().message});
  core::net::HttpResult<core::net::Response> response = client->send(request);
  if (refused) return std::unexpected(std::move(*refused));
  if (!response) return std::unexpected(ue::HttpClient{response.error().message});
  report();
  on_finish();
  if (auto verified = verify_update_signature(update, buffer); !verified) return std::unexpected(verified.error());
  return buffer;
}

}  // namespace hoptane
