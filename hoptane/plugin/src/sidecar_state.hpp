// The updater's state for sidecars: the state folder ("hoptane" in the
// application-data folder, or the plugin's `state_dir`) with its two files,
// and the one install id of the process.
//
// "install-id": the installation's id, written as the 32 lowercase hex
// digits of new_install_id; read back as any non-blank text, trimmed.
// "sequences.json": for each "app|channel" the highest sidecar sequence
// accepted, an indented JSON object in byte order of its names.
// Both are replaced whole through persist_state_file, so a reader sees one
// writer's bytes or the previous file, never a mix.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/json/value.hpp"

namespace hoptane {

inline constexpr std::string_view kInstallIdFile = "install-id";
inline constexpr std::string_view kSequencesFile = "sequences.json";

// What one check knows of the updater state: the folder, absent when the
// application-data folder could not be resolved. Every check of the process
// shares one install id through process_install_id().
struct SidecarState {
  std::optional<std::filesystem::path> folder;
};

// 16 bytes from the system's secure random source as 32 lowercase hex digits.
std::string new_install_id();

// The install id of this process: made on first use, the same for every
// caller and thread afterwards, never stored.
const std::string& process_install_id();

// The id kept in `folder`'s "install-id", trimmed of white space; none when
// the file is missing, unreadable or blank.
std::optional<std::string> read_install_id(const std::filesystem::path& folder);

// Replaces a state file whole: parent folders made private (0700), the file
// 0600. Fails with the system's message and the path; nothing is retried.
core::Result<void> persist_state_file(const std::filesystem::path& path, std::string_view bytes);

// "app|channel", the history's member name for a sidecar.
std::string sequence_key(std::string_view app, std::string_view channel);

// The sequence history: members other than the ones asked for are kept as
// they were read.
class SequenceHistory {
 public:
  SequenceHistory() = default;
  // None unless `text` is a JSON object.
  static std::optional<SequenceHistory> from_text(std::string_view text);

  // The member's sequence; none when it is absent or no integer 0..2^64-1.
  [[nodiscard]] std::optional<std::uint64_t> accepted(std::string_view key) const;
  void set(std::string_view key, std::uint64_t sequence);
  // Two-space indented, members in byte order, no final line break.
  [[nodiscard]] std::string text() const;

 private:
  core::json::Value members_ = core::json::Object{};  // payload form
};

}  // namespace hoptane
