// The application's update commands between the interface and the updater:
// `update_check` finds a newer release and keeps it as the pending update,
// `update_install` downloads, verifies and installs it while reporting
// progress as "update-progress", and `update_menu_answer` words the outcome
// of a check started from the tray as a native dialog.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/base/result.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/update/update_host.hpp"

namespace solvaro::update {

struct UpdateInfo {
  std::string version;
  std::string current;
  std::optional<std::string> notes;
  std::optional<std::string> date;  // RFC 3339
};
constexpr auto json_record(const UpdateInfo*) {
  using core::json::field;
  return core::json::record<UpdateInfo>("UpdateInfo", field("version", &UpdateInfo::version),
                                        field("current", &UpdateInfo::current), field("notes", &UpdateInfo::notes),
                                        field("date", &UpdateInfo::date));
}

struct UpdateProgress {
  std::uint64_t downloaded = 0;
  std::optional<std::uint64_t> total;
};
constexpr auto json_record(const UpdateProgress*) {
  using core::json::field;
  return core::json::record<UpdateProgress>("UpdateProgress", field("downloaded", &UpdateProgress::downloaded),
                                            field("total", &UpdateProgress::total));
}

// {"kind": "available" | "latest" | "failed", "error": text (failed only)}.
struct MenuCheckOutcome {
  enum class Kind { available, latest, failed };
  Kind kind = Kind::available;
  std::string error;
};

// The fields of the failed outcome.
struct FailedOutcome {
  std::string error;
};
constexpr auto json_record(const FailedOutcome*) {
  return core::json::record<FailedOutcome>("MenuCheckOutcome::Failed", core::json::field("error", &FailedOutcome::error));
}

struct MenuCheckOutcomeCodec {
  template <class S>
  static core::Result<MenuCheckOutcome> read(S& in) {
    const core::json::Value value = TRY(core::json::Codec<core::json::Value>::read(in));
    core::Result<MenuCheckOutcome> outcome = outcome_of(value);
    if (!outcome) return std::unexpected(in.fail(outcome.error().message));
    return outcome;
  }
  static core::Result<MenuCheckOutcome> outcome_of(const core::json::Value& value);
};

}  // namespace solvaro::update

template <>
struct core::json::Codec<solvaro::update::MenuCheckOutcome> : solvaro::update::MenuCheckOutcomeCodec {};

namespace solvaro::update {

struct MenuAnswerArgs {
  MenuCheckOutcome outcome;
};
constexpr auto json_record(const MenuAnswerArgs*) {
  return core::json::record<MenuAnswerArgs>(
      "MenuAnswerArgs", SOLVARO_ARG(MenuAnswerArgs, outcome));
}

inline constexpr std::string_view kProgressEvent = "update-progress";

core::Result<std::optional<UpdateInfo>> update_check(UpdateState& state, UpdaterAccess& updater);
core::Result<void> update_install(UpdateState& state, UpdaterAccess& updater, UpdateHost& host);
// Answers null once the message is closed (at once for `available`).
void update_menu_answer(UpdateHost& host, const MenuAnswerArgs& args, command::AnswerOf<void> answer);

}  // namespace solvaro::update
