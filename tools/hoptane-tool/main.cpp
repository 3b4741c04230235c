// hoptane-tool: the updater's trust checks from the command line, for
// release engineers and peer tests.
//
//   verify --pubkey B64 --signature B64 --version V [--allow-legacy] [--no-signed-version] FILE
//   canonical                      canonical JSON of the document on standard input
//   payload --app A --platform KEY MANIFEST
//                                  the canonical bytes a release's sidecar signs
//   sidecar --app A --platform KEY --trust-list FILE [--now T] MANIFEST
//                                  the sidecar's signature and expiry
//
// Each prints its result and exits 0, or prints the error text and exits 1.
#include <algorithm>
#include <chrono>
#include <expected>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/base/time.hpp"
#include "core/json/canonical.hpp"
#include "core/json/reader.hpp"
#include "core/json/record.hpp"
#include "hoptane/release_wire.hpp"
#include "hoptane/sidecar_signature.hpp"
#include "hoptane/update_signature.hpp"
#include "hoptane/updater_error.hpp"

namespace {

constexpr std::string_view kUsage =
    "usage: hoptane-tool verify --pubkey B64 --signature B64 --version V [--allow-legacy] [--no-signed-version] FILE\n"
    "       hoptane-tool canonical < JSON\n"
    "       hoptane-tool payload --app A --platform KEY MANIFEST\n"
    "       hoptane-tool sidecar --app A --platform KEY --trust-list FILE [--now RFC3339] MANIFEST\n";

// The command line after the command word, sorted by kind. Names keep their leading dashes, so
// lookups must include them, as in option("--app").
struct Arguments {
  std::map<std::string, std::string, std::less<>> options;
  std::vector<std::string> flags;
  std::vector<std::string> positional;

  // Returns a copy of the value, or nothing if the option was not given. The map's std::less<>
  // lets a string_view be looked up without making a string.
  [[nodiscard]] std::optional<std::string> option(std::string_view name) const {
    auto found = options.find(name);
    return found == options.end() ? std::nullopt : std::optional(found->second);
  }
  [[nodiscard]] bool flag(std::string_view name) const { return std::ranges::find(flags, name) != flags.end(); }
};

// "--name value" options, "--name" flags (those listed), the rest positional.
std::optional<Arguments> parse_arguments(int argc, char** argv, std::span<const std::string_view> flag_names) {
  Arguments out;
  // Starts at 2 because argv[1] is the command itself.
  for (int i = 2; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (!arg.starts_with("--")) {
      out.positional.emplace_back(arg);
    } else if (std::ranges::find(flag_names, arg) != flag_names.end()) {
      out.flags.emplace_back(arg);
    } else if (i + 1 < argc) {
      // The next argument is taken as the value whatever it looks like: `--app --platform x` makes
      // "--platform" the app and leaves x positional. emplace keeps the first value when an option
      // is repeated. Names are not checked here; each command asks for the ones it needs.
      out.options.emplace(std::string(arg), argv[++i]);
    } else {
      // An option that ends the line has no value, and main answers with the usage text.
      return std::nullopt;
    }
  }
  return out;
}

// Prints to standard output, like a result, so callers tell the two apart by the exit status.
// Returning 1 lets each command end with `return fail(...)`.
int fail(std::string_view message) {
  std::cout << message << '\n';
  return 1;
}

// Reads the bytes unchanged, since signatures are made over exact bytes. Nothing is returned only
// when the file cannot be opened; an empty file gives an empty string.
std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int verify(const Arguments& args) {
  auto pubkey = args.option("--pubkey"), signature = args.option("--signature"), version = args.option("--version");
  if (!pubkey || !signature || !version || args.positional.size() != 1) return fail(kUsage);
  std::optional<std::string> bytes = read_file(args.positional[0]);
  if (!bytes) return fail("cannot read " + args.positional[0]);
  // The two flags work in opposite directions. Without either, a signed version is required and
  // legacy signatures are not allowed; --no-signed-version drops the first demand and
  // --allow-legacy lifts the second ban.
  auto verified = hoptane::verify_signature(
      {.pubkey = *pubkey,
       .signature = *signature,
       .version = *version,
       .require_signed_version = !args.flag("--no-signed-version"),
       .allow_legacy_signatures = args.flag("--allow-legacy")},
      std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  if (!verified) return fail(hoptane::write_updater_error(verified.error()));
  std::cout << "verified\n";
  return 0;
}

int canonical() {
  const std::string text(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>{});
  core::Result<core::json::Value> value = core::json::parse(text);
  if (!value) return fail(value.error().message);
  auto bytes = core::json::canonical_json(*value);
  if (!bytes) return fail(bytes.error().message());
  // No newline is added, so the output is exactly the canonical bytes and can be hashed or signed
  // as it is.
  std::cout << *bytes;
  return 0;
}

// The signed payload of a manifest's entry for one platform key; for a
// manifest with one download for all, the key is the target name tried.
std::expected<std::pair<hoptane::SignedPayload, hoptane::Sidecar>, std::string> payload_of(const Arguments& args) {
  // Both `payload` and `sidecar` pass through here, so the bytes printed for signing and the bytes
  // checked later are built the same way.
  auto app = args.option("--app"), platform = args.option("--platform");
  if (!app || !platform || args.positional.size() != 1) return std::unexpected(std::string(kUsage));
  std::optional<std::string> body = read_file(args.positional[0]);
  if (!body) return std::unexpected("cannot read " + args.positional[0]);
  auto release = hoptane::read_remote_release(*body);
  if (!release) return std::unexpected(hoptane::write_updater_error(release.error()));
  if (!release->zk) return std::unexpected(std::string("the manifest carries no `zk` sidecar"));
  const hoptane::ReleaseManifestPlatform* entry = nullptr;
  // With one download for all platforms nothing is looked up, so any --platform value is accepted
  // here, but it still becomes part of the payload. Otherwise the key must match an entry of the
  // manifest exactly.
  if (const auto* all = std::get_if<hoptane::Dynamic>(&release->data)) {
    entry = &all->platform;
  } else {
    const auto& platforms = std::get<hoptane::Static>(release->data).platforms;
    auto found = platforms.find(*platform);
    if (found == platforms.end())
      return std::unexpected(hoptane::write_updater_error(hoptane::updater_error::PlatformMissing{*platform}));
    entry = &found->second;
  }
  // The payload joins what the caller names (app and platform) with what the manifest says, so a
  // different --app gives different bytes. The sidecar is returned by value because `release` ends
  // with this function.
  return std::pair(hoptane::build_signed_payload(*app, release->version.text(), *platform, entry->raw_url,
                                                 entry->signature, *release->zk),
                   *release->zk);
}

int payload(const Arguments& args) {
  auto made = payload_of(args);
  if (!made) return fail(made.error());
  auto bytes = core::json::canonical_json(hoptane::signed_payload_to_value(made->first));
  if (!bytes) return fail(bytes.error().message());
  // Written without a newline, ready to be given to a signing tool.
  std::cout << *bytes;
  return 0;
}

// Checks a release as of one moment: rebuilds the signed payload, verifies the sidecar's signature
// against the trust list, then applies the expiry date.
int sidecar(const Arguments& args) {
  auto trust_file = args.option("--trust-list");
  if (!trust_file) return fail(kUsage);
  auto made = payload_of(args);
  if (!made) return fail(made.error());
  std::optional<std::string> trust_text = read_file(*trust_file);
  if (!trust_text) return fail("cannot read " + *trust_file);
  core::Result<hoptane::TrustList> trust = core::json::from_text<hoptane::TrustList>(*trust_text);
  if (!trust) return fail(trust.error().message);

  core::Timestamp now = core::Timestamp::from_system(std::chrono::system_clock::now());
  // --now replaces the clock, for repeatable checks around an expiry date. The same moment is used
  // for the signature and for the expiry.
  if (auto given = args.option("--now")) {
    core::Result<core::Timestamp> parsed = core::parse_rfc3339(*given);
    if (!parsed) return fail("--now: " + parsed.error().message);
    now = *parsed;
  }
  const auto& [signed_payload, zk] = *made;
  // The signature comes first because `expires` is one of the fields it covers, so the date is
  // judged only once it is known to be the one signed.
  if (auto verified = hoptane::verify_sidecar_signature(*trust, signed_payload, zk.sig, now); !verified)
    return fail(hoptane::format_sidecar_error(verified.error()));
  // Two results are told apart here: an error means the expiry could not be judged, while true
  // means the release has expired.
  auto expired = hoptane::sidecar_is_expired(zk, now);
  if (!expired) return fail(hoptane::format_sidecar_error(expired.error()));
  if (*expired) {
    // Offset 0 writes the time in UTC; the fallback text keeps the error printable when the time
    // cannot be formatted.
    const std::string now_text = core::format_rfc3339_offset(core::OffsetDateTime{now, 0}).value_or("(out of range)");
    return fail(hoptane::format_sidecar_error(hoptane::sidecar_error::ReleaseExpired{*zk.expires, now_text}));
  }
  std::cout << "verified by " << zk.sig.key_id << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // One list serves all commands, though only `verify` reads these flags. A flag missing from it
  // would be parsed as an option and swallow the argument after it.
  static constexpr std::string_view kFlags[] = {"--allow-legacy", "--no-signed-version"};
  // Has to come before argv[1] is read as the command.
  if (argc < 2) return fail(kUsage);
  const std::string_view command = argv[1];
  // Parsed before the command is chosen, so an option without its value gives the usage text
  // whatever the command.
  std::optional<Arguments> args = parse_arguments(argc, argv, kFlags);
  if (!args) return fail(kUsage);
  if (command == "verify") return verify(*args);
  if (command == "canonical") return canonical();
  if (command == "payload") return payload(*args);
  if (command == "sidecar") return sidecar(*args);
  return fail(kUsage);
}
