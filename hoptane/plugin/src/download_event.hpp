// The progress messages of the plugin's download commands, tagged by
// "event" with their content under "data" ("Finished" has none).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "core/json/record.hpp"

namespace hoptane {

namespace download {

struct Started {
  std::optional<std::uint64_t> content_length;  // none: no usable Content-Length
  friend bool operator==(const Started&, const Started&) = default;
};
struct Progress {
  std::uint64_t chunk_length = 0;
  friend bool operator==(const Progress&, const Progress&) = default;
};
struct Finished {
  friend bool operator==(const Finished&, const Finished&) = default;
};

constexpr auto json_record(const Started*) {
  return core::json::record<Started>("Started", core::json::field("contentLength", &Started::content_length));
}
constexpr auto json_record(const Progress*) {
  return core::json::record<Progress>("Progress", core::json::field("chunkLength", &Progress::chunk_length));
}

}  // namespace download

using DownloadEvent = std::variant<download::Started, download::Progress, download::Finished>;

// The compact text of one message.
inline std::string download_event_json(const DownloadEvent& event) {
  static constexpr std::string_view words[] = {"Started", "Progress", "Finished"};
  core::json::Writer out;
  out.begin_object();
  out.key("event");
  out.string(words[event.index()]);
  std::visit(
      [&](const auto& variant) {
        if constexpr (core::json::Record<std::remove_cvref_t<decltype(variant)>>) {
          out.key("data");
          core::json::write(out, variant);
        }
      },
      event);
  out.end_object();
  return out.take();
}

}  // namespace hoptane
