// Handing a verified installer over: the installer's command (MSI through
// msiexec or the NSIS installer itself, switches by install mode), the
// quoting of each argument, the clean-up of installers earlier updates left,
// and install_update, which writes the installer through an installer port
// and ends the process once the installer runs.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hoptane/bundle_type.hpp"
#include "hoptane/config_wire.hpp"
#include "hoptane/update.hpp"
#include "hoptane/updater_error.hpp"

namespace hoptane {

struct InstallerCommand {
  std::string program;
  std::vector<std::string> arguments;
  // The arguments joined with single spaces, as the system receives them.
  [[nodiscard]] std::string parameters() const;
};

// The Windows command-line convention; the NSIS rule also quotes any "/".
std::string quote_installer_arg(std::string_view argument, bool nsis);

// The parameter text split back into arguments by the Windows rules.
std::vector<std::string> split_installer_parameters(std::string_view text);

// Msi or Nsis only.
InstallerCommand installer_command(BundleType bundle, const std::string& installer_file, WindowsUpdateInstallMode mode,
                                   bool restart, std::span<const std::string> start_arguments,
                                   std::span<const std::string> installer_arguments,
                                   const std::optional<std::string>& system_root);

// "zk_update_" + the app id with every character but ASCII letters, digits, "-" and "." as "_", then "_".
std::string installer_file_prefix(std::string_view app_id);

// Deletes the regular files in `folder` that earlier updates of `app_id` left there.
void remove_leftover_installers(std::string_view app_id, const std::filesystem::path& folder);

// An installer written to disk and still held open by the port.
class InstallerFile {
 public:
  virtual ~InstallerFile() = default;
  [[nodiscard]] virtual const std::filesystem::path& path() const = 0;
  // Starts the installer with the arguments the parameter text gives;
  // false with the system's message when it does not start.
  virtual std::expected<void, std::string> launch(const InstallerCommand& command) = 0;
};

// Where installers are written and how they are started.
class InstallerPort {
 public:
  virtual ~InstallerPort() = default;
  [[nodiscard]] virtual std::filesystem::path folder() const = 0;
  // A new file "{prefix}{six random letters or digits}{extension}" in folder(),
  // never over an existing one, holding `bytes`. `InstallerFileFailed` when it
  // cannot be created, `Io` when it cannot be written (the file is removed again).
  virtual std::expected<std::unique_ptr<InstallerFile>, UpdaterError> create(std::string_view prefix,
                                                                           std::string_view extension,
                                                                           std::span<const std::uint8_t> bytes) = 0;
  // Ends the process once the installer runs (the system's port never returns).
  virtual void exit_for_installer() = 0;
};

// Where installers are written: below a folder only this user can write, never
// a predictable name in the shared temporary folder (another user could make
// it first and block every update). "solvaro-installers" in `runtime_dir`
// when that is the absolute path of a folder of this user's with mode 0700
// (as the user's runtime folder must be), else "installers" in `data_folder`.
std::filesystem::path installer_folder(const char* runtime_dir, const std::filesystem::path& data_folder);

// The same with the user's runtime folder, $XDG_RUNTIME_DIR.
std::filesystem::path default_installer_folder(const std::filesystem::path& data_folder);

// The port of this system: a private folder of the user's own; the installer
// is started through the descriptor it was written with, in a session of its own.
std::unique_ptr<InstallerPort> system_installer_port(std::filesystem::path folder);

struct InstallEnvironment {
  BundleType bundle = current_bundle_type();
  InstallerPort& port;
  std::optional<std::string> system_root;  // the "SYSTEMROOT" variable
};

// Refuses zip archives and bundles other than Msi and Nsis; otherwise hands
// over, and with the system's port never returns unless the installer could
// not be started.
std::expected<void, UpdaterError> install_update(const Update& update, std::span<const std::uint8_t> bytes,
                                                 const InstallEnvironment& environment);

}  // namespace hoptane
