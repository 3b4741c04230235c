// The installer port of this system. The installer is written into a
// private folder (0700, ours, no link) through the descriptor that created
// it exclusively, and started through a read-only descriptor of that same
// file, so nobody can swap the file between the write and the start.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "core/base/log.hpp"
#include "hoptane/installer.hpp"

extern char** environ;

namespace hoptane {

namespace {

namespace ue = updater_error;

std::string system_message(int error) { return std::error_code(error, std::generic_category()).message(); }

// A folder itself (no link), this user's, and closed to everyone else.
bool own_private_folder(const std::filesystem::path& folder) {
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
         (info.st_mode & 0777) == 0700;
}

std::string random_letters() {
  static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string letters;
  for (int i = 0; i < 6; ++i) letters += alphabet[pick(source)];
  return letters;
}

class DescriptorFile final : public InstallerFile {
 public:
  DescriptorFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~DescriptorFile() override { ::close(fd_); }
  DescriptorFile(const DescriptorFile&) = delete;
  DescriptorFile& operator=(const DescriptorFile&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const override { return path_; }

  std::expected<void, std::string> launch(const InstallerCommand& command) override {
    std::vector<std::string> words = split_installer_parameters(command.parameters());
    words.insert(words.begin(), path_.string());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // The child reports a failed start through this pipe; a successful
    // start closes it (close-on-exec) without a byte.
    std::array<int, 2> report{};
    if (::pipe2(report.data(), O_CLOEXEC) != 0) return std::unexpected(system_message(errno));
    const pid_t child = ::fork();
    if (child < 0) {
      const int error = errno;
      ::close(report[0]);
      ::close(report[1]);
      return std::unexpected(system_message(error));
    }
    if (child == 0) {
      ::setsid();
      ::fexecve(fd_, argv.data(), environ);
      const int error = errno;
      [[maybe_unused]] const auto written = ::write(report[1], &error, sizeof error);
      ::_exit(127);
    }
    ::close(report[1]);
    int error = 0;
    ssize_t got;
    do {
      got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
      ::waitpid(child, nullptr, 0);
      return std::unexpected(system_message(error));
    }
    return {};
  }

 private:
  std::filesystem::path path_;
  int fd_;  // read-only, kept open across exec so a "#!" installer can be read through /dev/fd
};

class SystemInstallerPort final : public InstallerPort {
 public:
  explicit SystemInstallerPort(std::filesystem::path folder) : folder_(std::move(folder)) {}
  [[nodiscard]] std::filesystem::path folder() const override { return folder_; }

  std::expected<std::unique_ptr<InstallerFile>, UpdaterError> create(std::string_view prefix,
                                                                   std::string_view extension,
                                                                   std::span<const std::uint8_t> bytes) override {
    const std::filesystem::path where = folder();
    if (::mkdir(where.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(ue::InstallerFileFailed{});
    if (!own_private_folder(where)) return std::unexpected(ue::InstallerFileFailed{});
    int fd = -1;
    std::filesystem::path path;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      path = where / (std::string(prefix) + random_letters() + std::string(extension));
      fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return std::unexpected(ue::InstallerFileFailed{});
    const auto fail = [&](int error) -> std::expected<std::unique_ptr<InstallerFile>, UpdaterError> {
      ::close(fd);
      ::unlink(path.c_str());
      return std::unexpected(ue::Io{std::error_code(error, std::generic_category())});
    };
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return fail(wrote < 0 ? errno : EIO);
      done += static_cast<std::size_t>(wrote);
    }
    if (::fsync(fd) != 0) return fail(errno);
    // A descriptor open for writing cannot be executed (ETXTBSY): start
    // from a read-only descriptor of the same file, opened through the
    // writing one, never through the folder.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int reader = ::open(self.c_str(), O_RDONLY);
    if (reader < 0) return fail(errno);
    ::close(fd);
    return std::make_unique<DescriptorFile>(std::move(path), reader);
  }

  void exit_for_installer() override {
    core::logger("hoptane::install")->flush();
    std::_Exit(0);
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace

std::filesystem::path installer_folder(const char* runtime_dir, const std::filesystem::path& data_folder) {
  if (runtime_dir != nullptr && std::filesystem::path(runtime_dir).is_absolute() && own_private_folder(runtime_dir))
    return std::filesystem::path(runtime_dir) / "solvaro-installers";
  return data_folder / "installers";
}

std::filesystem::path default_installer_folder(const std::filesystem::path& data_folder) {
  return installer_folder(std::getenv("XDG_RUNTIME_DIR"), data_folder);
}

std::unique_ptr<InstallerPort> system_installer_port(std::filesystem::path folder) {
  return std::make_unique<SystemInstallerPort>(std::move(folder));
}

}  // namespace hoptane
