/*
 * Gives a command's parameters their sources: the argument text, parsed on first demand, and the
 * shared state, refused with a message while there is none.
 */
#include "solvaro/app/command.hpp"

#include <fmt/format.h>

#include "core/json/reader.hpp"

namespace solvaro::app {

const core::Result<core::json::Payload>& Invocation::payload() {
  // A failed parse is kept too, so a later argument gets the same error without parsing again.
  if (!payload_) {
    auto parsed = core::json::parse_payload(args_json_);
    payload_ = parsed ? core::Result<core::json::Payload>(std::move(*parsed))
                      : core::Result<core::json::Payload>(std::unexpected(std::move(parsed).error()));
  }
  return *payload_;
}

core::Result<std::reference_wrapper<AppState>> StateParam::read(Invocation& in) const {
  if (in.state() == nullptr) {
    return core::fail(
        fmt::format("state not managed for field `state` on command `{}`. You must call `.manage()` before "
                    "using this command",
                    in.command()));
  }
  return std::ref(*in.state());
}

}  // namespace solvaro::app
