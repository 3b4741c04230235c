/*
 * Starts a downloaded installer on Windows and hands over to it. install_update refuses unsuitable
 * input, sweeps old installer files, writes the new one through the environment's port, builds the
 * command line, runs the caller's hook and launches. The sweep and the new file share the name
 * prefix from installer_file_prefix, which is how a later update recognises what an earlier one
 * left. Arguments are quoted one by one while the command is built and only joined with spaces
 * afterwards; split_installer_parameters reads such a text back into arguments.
 */
#include "hoptane/installer.hpp"

#include <algorithm>
#include <system_error>
#include <utility>

#include "core/base/log.hpp"
#include "core/base/utf8.hpp"

namespace hoptane {

namespace {

namespace ue = updater_error;

const auto& install_log() {
  static const auto log = core::logger("hoptane::install");
  return log;
}

bool ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Invalid UTF-8 sequences become U+FFFD, as when the argument is taken as text.
std::string as_text(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t start = i;
    // The loop has no step of its own, so it ends only because decode_utf8 moves i forward, past
    // invalid bytes too.
    if (core::decode_utf8(bytes, i)) {
      out.append(bytes.substr(start, i - start));
    } else {
      out += "\xEF\xBF\xBD";
    }
  }
  return out;
}

// The size is tested before any byte is read, so input that is too short answers false instead of
// reading past the span.
bool is_zip(std::span<const std::uint8_t> b) {
  const auto at = [&](std::size_t i, char c) { return b[i] == static_cast<std::uint8_t>(c); };
  if (b.size() >= 4 && at(0, 'P') && at(1, 'K') &&
      ((b[2] == 3 && b[3] == 4) || (b[2] == 5 && b[3] == 6) || (b[2] == 7 && b[3] == 8))) {
    return true;
  }
  return b.size() >= 8 && at(0, 'P') && at(1, 'K') && at(2, '0') && at(3, '0') && at(4, 'P') && at(5, 'K') &&
         b[6] == 3 && b[7] == 4;
}

}  // namespace

// Nothing is quoted here: an argument containing a space must already carry its quotes, or it
// falls apart into two.
std::string InstallerCommand::parameters() const {
  std::string text;
  for (const std::string& argument : arguments) {
    if (!text.empty()) text += ' ';
    text += argument;
  }
  return text;
}

// Quotes are added only for an empty text or one with a blank, and for NSIS also one with a slash:
// `/x` becomes `"/x"` there but stays bare for MSI.
std::string quote_installer_arg(std::string_view argument, bool nsis) {
  const std::string text = as_text(argument);
  const bool quote = text.empty() || text.find_first_of(nsis ? " \t/" : " \t") != std::string::npos;
  std::string out;
  if (quote) out += '"';
  std::size_t backslashes = 0;
  for (const char c : text) {
    if (c == '\\') {
      ++backslashes;
    } else {
      // The backslashes before a quote are already written once; this doubles them and adds one to
      // escape the quote. `a\"b` becomes `a\\\"b`.
      if (c == '"') out.append(backslashes + 1, '\\');
      backslashes = 0;
    }
    out += c;
  }
  if (quote) {
    // Trailing backslashes are doubled only before a closing quote, which they would otherwise
    // escape: `C:\My Dir\` becomes `"C:\My Dir\\"`.
    out.append(backslashes, '\\');
    out += '"';
  }
  return out;
}

std::vector<std::string> split_installer_parameters(std::string_view text) {
  std::vector<std::string> arguments;
  std::string current;
  bool in_argument = false, quoted = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if ((c == ' ' || c == '\t') && !quoted) {
      if (in_argument) arguments.push_back(std::exchange(current, {}));
      in_argument = false;
      ++i;
      continue;
    }
    // Set before the character is examined, so that `""` still yields an empty argument.
    in_argument = true;
    if (c == '\\') {
      std::size_t count = 0;
      while (i + count < text.size() && text[i + count] == '\\') ++count;
      if (i + count < text.size() && text[i + count] == '"') {
        // Before a quote, each pair of backslashes stands for one. Three give a backslash and a
        // literal quote; two give a backslash and leave the quote for the next pass, where it
        // opens or closes quoting.
        current.append(count / 2, '\\');
        if (count % 2 == 1) {
          current += '"';
          i += count + 1;
        } else {
          i += count;
        }
      } else {
        current.append(count, '\\');
        i += count;
      }
    } else if (c == '"') {
      // Inside quotes a doubled quote is a literal one and quoting goes on: `"a""b"` reads as
      // `a"b`.
      if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        current += '"';
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
    } else {
      current += c;
      ++i;
    }
  }
  // An unclosed quote is no error; the argument simply runs to the end of the text.
  if (in_argument) arguments.push_back(std::move(current));
  return arguments;
}

InstallerCommand installer_command(BundleType bundle, const std::string& installer_file, WindowsUpdateInstallMode mode,
                                   bool restart, std::span<const std::string> start_arguments,
                                   std::span<const std::string> installer_arguments,
                                   const std::optional<std::string>& system_root) {
  using Mode = WindowsUpdateInstallMode;
  InstallerCommand command;
  auto& args = command.arguments;
  if (bundle == BundleType::Msi) {
    command.program = system_root ? *system_root + "\\System32\\msiexec.exe" : "msiexec.exe";
    args = {"/i", quote_installer_arg(installer_file, false),
            mode == Mode::basic_ui ? "/qb+" : mode == Mode::quiet ? "/quiet" : "/passive", "/promptrestart"};
    // The caller's installer arguments are added as given, without quoting, here and in the NSIS
    // form.
    args.insert(args.end(), installer_arguments.begin(), installer_arguments.end());
    if (restart) {
      std::string joined;
      for (const std::string& argument : start_arguments) {
        if (!joined.empty()) joined += ' ';
        joined += quote_installer_arg(argument, false);
      }
      std::string doubled;
      // The whole list becomes one quoted property value, so its inner quotes are doubled: `"a b"`
      // ends up as `LAUNCHAPPARGS="""a b"""`.
      for (const char c : joined) doubled += c == '"' ? std::string("\"\"") : std::string(1, c);
      args.push_back("AUTOLAUNCHAPP=True");
      args.push_back("LAUNCHAPPARGS=\"" + doubled + "\"");
    }
    return command;
  }
  command.program = installer_file;
  if (mode == Mode::quiet) args.push_back("/S");
  if (mode == Mode::passive) args.push_back("/P");
  // basic_ui gets neither a mode switch nor /R. Passive mode with restart and one start argument
  // `--x` gives `/P /R /UPDATE /ARGS --x`.
  if (restart && mode != Mode::basic_ui) args.push_back("/R");
  args.push_back("/UPDATE");
  args.push_back("/ARGS");
  for (const std::string& argument : start_arguments) args.push_back(quote_installer_arg(argument, true));
  args.insert(args.end(), installer_arguments.begin(), installer_arguments.end());
  return command;
}

// `My App` gives `zk_update_My_App_`. Changing this form would stop the sweep from finding files
// written under the earlier one.
std::string installer_file_prefix(std::string_view app_id) {
  std::string prefix = "zk_update_";
  for (std::size_t i = 0; i < app_id.size();) {
    const char c = app_id[i];
    if (ascii_alnum(c) || c == '-' || c == '.') {
      prefix += c;
      ++i;
      continue;
    }
    // One "_" for each character, however many bytes it takes.
    prefix += '_';
    (void)core::decode_utf8(app_id, i);
  }
  return prefix + "_";
}

// Best effort: a folder that can't be opened ends the sweep quietly, and a file that can't be
// removed is only logged.
void remove_leftover_installers(std::string_view app_id, const std::filesystem::path& folder) {
  const std::string prefix = installer_file_prefix(app_id);
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (!core::is_valid_utf8(name) || !(name.ends_with(".exe") || name.ends_with(".msi"))) continue;
    // 9 characters of "zk_update", 6 letters or digits and a 4-character extension make 19, which
    // also keeps the iterator range within the name.
    const bool older_form = name.size() == 19 && name.starts_with("zk_update") &&
                            std::all_of(name.begin() + 9, name.begin() + 15, ascii_alnum);
    if (!name.starts_with(prefix) && !older_form) continue;
    std::error_code kind_error;
    // symlink_status doesn't follow links, so a link with a matching name is left alone, as is a
    // folder.
    if (!std::filesystem::is_regular_file(entry.symlink_status(kind_error)) || kind_error) continue;
    std::error_code removed;
    if (std::filesystem::remove(entry.path(), removed)) {
      install_log()->debug("removed the installer an earlier update left: {}", name);
    } else if (removed) {
      install_log()->debug("left the installer {} in place: {}", name, removed.message());
    }
  }
}

// The refusals come first, so rejected input leaves the disk untouched and never reaches the hook.
std::expected<void, UpdaterError> install_update(const Update& update, std::span<const std::uint8_t> bytes,
                                                 const InstallEnvironment& environment) {
  if (is_zip(bytes)) {
    install_log()->error("zip bundles of the desktop shell's first major version are not supported by this plugin");
    return std::unexpected(ue::UnsupportedInstaller{});
  }
  const BundleType bundle = environment.bundle;
  if (bundle == BundleType::Unknown) {
    install_log()->error("cannot install an update: the bundle type is unknown");
    return std::unexpected(ue::UnsupportedInstaller{});
  }
  if (bundle != BundleType::Msi && bundle != BundleType::Nsis) {
    install_log()->error("cannot install a {} bundle on Windows", bundle_type_title(bundle));
    return std::unexpected(ue::UnsupportedInstaller{});
  }
  InstallerPort& port = environment.port;
  // This must precede create: the new file gets the same prefix and could be swept away with the
  // old ones.
  remove_leftover_installers(update.app_name, port.folder());
  std::unique_ptr<InstallerFile> file =
      TRY(port.create(installer_file_prefix(update.app_name), bundle == BundleType::Msi ? ".msi" : ".exe", bytes));

  // The first element, by convention the program itself, is dropped. The empty case is handled
  // apart because subspan(1) needs at least one element.
  const std::span<const std::string> start_arguments =
      update.current_exe_args.empty() ? std::span<const std::string>{}
                                      : std::span<const std::string>(update.current_exe_args).subspan(1);
  const InstallerCommand command =
      installer_command(bundle, file->path().string(),
                        update.config.windows ? update.config.windows->install_mode : WindowsUpdateInstallMode::passive,
                        update.restart_after_install, start_arguments, update.installer_args, environment.system_root);
  // The hook runs before the launch is tried, so it has already run when InstallerLaunchFailed is
  // returned.
  if (update.on_before_exit) {
    install_log()->debug("running the on_before_exit hook");
    (*update.on_before_exit)();
  }
  install_log()->debug("executing {} {}", command.program, core::log_text(command.parameters()));
  if (std::expected<void, std::string> started = file->launch(command); !started) {
    install_log()->error("could not run the installer {}: {}", file->path().string(), started.error());
    // No installer is running, so the file is removed at once; a failure to remove it doesn't hide
    // the launch error.
    std::error_code ignored;
    std::filesystem::remove(file->path(), ignored);
    return std::unexpected(ue::InstallerLaunchFailed{});
  }
  // Reached only once the installer has started. If the port returns, the caller gets success.
  port.exit_for_installer();
  return {};
}

}  // namespace hoptane
