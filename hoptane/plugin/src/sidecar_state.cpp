/*
 * Makes and reads the install id and keeps the record of accepted sidecar sequences. An id comes
 * either from libsodium's random source or from the state folder, whose text is trimmed but not
 * checked for its form. The sequence record is a JSON object held in memory: it is parsed from
 * text, queried and changed there, and turned back into text. A changed sequence outlasts the
 * process only once that text has been written through persist_state_file.
 */
#include "hoptane/sidecar_state.hpp"

#include <sodium.h>

#include <array>

#include "core/base/atomic_file.hpp"
#include "core/base/read_file.hpp"
#include "core/json/reader.hpp"
#include "core/json/writer.hpp"

namespace hoptane {

std::string new_install_id() {
  // Fails only when libsodium cannot reach the system's random source,
  // which leaves nothing safe to do.
  if (sodium_init() < 0) std::abort();
  std::array<unsigned char, 16> bytes;
  randombytes_buf(bytes.data(), bytes.size());
  // Two digits for each of the 16 bytes, plus the closing zero that sodium_bin2hex writes and the
  // returned string leaves out.
  std::array<char, 33> hex;
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  return std::string(hex.data(), 32);
}

const std::string& process_install_id() {
  static const std::string id = new_install_id();
  return id;
}

std::optional<std::string> read_install_id(const std::filesystem::path& folder) {
  // An install id is 32 hexadecimal digits; a larger file is not one.
  auto read = core::read_file(folder / kInstallIdFile, 4096);
  if (!read || !*read) return std::nullopt;
  const std::string& text = **read;
  constexpr std::string_view blanks = " \t\n\r\f\v";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::nullopt;
  // For " ab\n" the first kept index is 1 and the last 2, so the length is 2 + 1 - 1 = 2.
  return text.substr(first, text.find_last_not_of(blanks) + 1 - first);
}

core::Result<void> persist_state_file(const std::filesystem::path& path, std::string_view bytes) {
  return core::write_shared_file_atomically(path, bytes);
}

std::string sequence_key(std::string_view app, std::string_view channel) {
  std::string key(app);
  key += '|';
  key += channel;
  return key;
}

std::optional<SequenceHistory> SequenceHistory::from_text(std::string_view text) {
  core::Result<core::json::Value> value = core::json::parse_payload(text);
  // Refusing other JSON kinds here is what lets set use as_object without a test.
  if (!value || !value->is_object()) return std::nullopt;
  SequenceHistory history;
  history.members_ = std::move(*value);
  return history;
}

std::optional<std::uint64_t> SequenceHistory::accepted(std::string_view key) const {
  const core::json::Value* member = members_.find(key);
  if (member == nullptr || member->kind() != core::json::Kind::u64) return std::nullopt;
  return member->as_u64();
}

void SequenceHistory::set(std::string_view key, std::uint64_t sequence) {
  // The new number is not compared with an earlier one, so keeping the highest is up to the
  // caller. The member is simply appended, and canonicalize must follow to restore the payload
  // form.
  members_.as_object().push_back({std::string(key), core::json::Value(sequence)});
  members_.canonicalize();
}

std::string SequenceHistory::text() const { return core::json::to_text(members_, core::json::Layout::pretty); }

}  // namespace hoptane
