#include "solvaro/command/command.hpp"

#include <fmt/format.h>

#include "core/json/reader.hpp"

namespace solvaro::command {

const core::Result<core::json::Payload>& Invocation::payload() {
  if (!payload_) {
    auto parsed = core::json::parse_payload(args_json_);
    payload_ = parsed ? core::Result<core::json::Payload>(std::move(*parsed))
                      : core::Result<core::json::Payload>(std::unexpected(std::move(parsed).error()));
  }
  return *payload_;
}

core::Error Invocation::not_managed() const {
  return core::Error{fmt::format(
      "state not managed for field `state` on command `{}`. You must call `.manage()` before using this command",
      command_)};
}

}  // namespace solvaro::command
