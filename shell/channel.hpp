// Channels the page creates and hands to a command as an argument: the page
// writes one as "__CHANNEL__:<id>", and the command sends it messages, in
// order, while it runs. Messages reach only the page load whose call passed
// the channel; once that page is gone they are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/json/record.hpp"
#include "core/json/source.hpp"
#include "core/json/unexpected.hpp"
#include "shell/resource_table.hpp"

namespace shell {

// Hands one message (JSON text) to the page's channel `id`. Any thread.
using ChannelSink = std::function<void(std::uint32_t id, std::string message_json)>;

// The web view a call came from: its resource table and the way to the
// channels its page made.
struct CallerView {
  std::shared_ptr<ResourceTable> resources;  // shared: a running task may outlive the view
  ChannelSink channels;
};

// A channel argument as read; bound to its caller with `Channel`.
struct ChannelRef {
  std::uint32_t id = 0;
};

// "__CHANNEL__:" and the decimal id; none for any other text.
std::optional<ChannelRef> parse_channel_ref(std::string_view text);

class Channel {
 public:
  Channel(ChannelRef ref, ChannelSink sink) : id_(ref.id), sink_(std::move(sink)) {}
  void send(std::string message_json) const {
    if (sink_) sink_(id_, std::move(message_json));
  }
  [[nodiscard]] std::uint32_t id() const { return id_; }

 private:
  std::uint32_t id_;
  ChannelSink sink_;
};

}  // namespace shell

template <>
struct core::json::Codec<shell::ChannelRef> {
  static core::Result<shell::ChannelRef> read(ValueSource& in) {
    const Value& value = in.current();
    if (!value.is_string()) return std::unexpected(in.fail(invalid_type(unexpected_phrase(value), "a channel")));
    if (auto ref = shell::parse_channel_ref(value.as_string())) return *ref;
    return std::unexpected(in.fail(invalid_value(unexpected_phrase(value), "a string of the form `__CHANNEL__:<id>`")));
  }
};
