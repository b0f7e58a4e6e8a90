// korvo/gui/updater/dasko_install.cpp — the install path, the download and the placing of the
// binary.
#include "korvo/gui/updater/dasko_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "korvo/gui/updater/download.h"
#include "korvo/gui/updater/engine.h"
#include "korvo/gui/updater/internal/disk.h"
#include "korvo_client/child_process.h"
#include "korvo_client/discovery.h"
#include "korvo_client/unicode.h"
#include "korvo_client/unique_fd.h"

namespace korvo::gui::updater {
namespace {

namespace fs = std::filesystem;
using internal::os_message;

struct PackageManager {
  std::string_view marker;  // found anywhere in the resolved path
  std::string_view name;
};

// Checked in this order; the first match wins.
constexpr PackageManager kPackageManagers[] = {
    {"/opt/homebrew/", "Homebrew"},   {"/usr/local/Cellar/", "Homebrew"},
    {"/home/linuxbrew/", "Homebrew"}, {"/.cargo/bin/", "Cargo"},
    {"/.nix-profile/", "Nix"},        {"/nix/store/", "Nix"},
};

std::optional<std::string_view> package_manager_of(std::string_view resolved) {
  for (const PackageManager& manager : kPackageManagers) {
    if (resolved.find(manager.marker) != std::string_view::npos) return manager.name;
  }
  // Debian's packages install under /usr; /usr/local is the machine's own.
  if (resolved.starts_with("/usr/") && !resolved.starts_with("/usr/local/")) {
    return "the system package manager";
  }
  return std::nullopt;
}

EngineError os_error(int error) { return EngineError::os(os_message(error)); }

// The staged name carries only the process id: one install at a time in this process.
std::mutex& install_mutex() {
  static std::mutex mu;
  return mu;
}

// "." + "korvo-dasko-<pid>-<nanoseconds since the epoch>" in `parent`, made for this install
// alone (0700); a folder already there is an error, never reused.
std::expected<fs::path, EngineError> make_unpack_folder(const fs::path& parent) {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  const fs::path folder =
      parent / fmt::format(".korvo-dasko-{}-{}", ::getpid(), nanos < 0 ? 0 : nanos);
  if (::mkdir(folder.c_str(), 0700) != 0) return std::unexpected(os_error(errno));
  return folder;
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies `from` to `staged` (0755) and flushes it; `from` must not be a link.
std::expected<void, EngineError> stage_copy(const fs::path& from, const fs::path& staged) {
  korvo_client::UniqueFd in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (in.get() < 0) return std::unexpected(os_error(errno));
  // A file left by an earlier process that had this id is ours to replace.
  if (::unlink(staged.c_str()) != 0 && errno != ENOENT) return std::unexpected(os_error(errno));
  korvo_client::UniqueFd out(
      ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out.get() < 0) return std::unexpected(os_error(errno));
  std::vector<char> buffer(std::size_t{64} << 10);
  while (true) {
    const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(os_error(errno));
    if (n == 0) break;
    if (!write_all(out.get(), buffer.data(), static_cast<std::size_t>(n))) {
      return std::unexpected(os_error(errno));
    }
  }
  if (::fchmod(out.get(), 0755) != 0) return std::unexpected(os_error(errno));
  // The bytes reach the disk before the name does: a crash never leaves a short binary.
  if (::fsync(out.get()) != 0) return std::unexpected(os_error(errno));
  return {};
}

// Copies the unpacked binary beside the install path and renames it over that path.
std::expected<void, EngineError> place_binary(const fs::path& unpacked, const fs::path& parent,
                                              const fs::path& install_path) {
  const fs::path staged = parent / fmt::format(".dasko.new-{}", ::getpid());
  auto copied = stage_copy(unpacked, staged);
  if (copied && ::rename(staged.c_str(), install_path.c_str()) != 0) {
    copied = std::unexpected(os_error(errno));
  }
  if (!copied) {
    ::unlink(staged.c_str());
    return copied;
  }
  if (auto flushed = internal::fsync_folder(parent); !flushed) {
    return std::unexpected(EngineError::os(std::move(flushed.error())));
  }
  return {};
}

}  // namespace

std::expected<fs::path, EngineError> daemon_install_path() {
  if (const auto found = korvo_client::discovery::dasko_binary()) {
    std::error_code ec;
    fs::path resolved = fs::canonical(*found, ec);
    if (ec) resolved = *found;
    const std::string text = korvo_client::unicode::from_utf8_lossy(resolved.native());
    if (const auto manager = package_manager_of(text)) {
      return std::unexpected(EngineError::install(fmt::format(
          "this dasko is managed by {}; update it with that package manager", *manager)));
    }
    if (!korvo_client::discovery::is_provisioning_cache(*found)) return *found;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    return std::unexpected(EngineError::install("HOME is not set"));
  }
  return fs::path(home) / ".local/bin/dasko";
}

std::expected<fs::path, EngineError> install_daemon(const EngineConfig& config,
                                                    const Release& release) {
  auto install_path = daemon_install_path();
  if (!install_path) return std::unexpected(std::move(install_path.error()));

  fs::path folder;
  std::optional<internal::FolderRemover> made;
  if (config.download_folder) {
    folder = *config.download_folder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return std::unexpected(os_error(ec.value()));
  } else {
    auto fresh = default_download_folder();
    if (!fresh) return std::unexpected(std::move(fresh.error()));
    folder = std::move(*fresh);
    made.emplace(folder);
  }

  const Asset& asset = release.asset;
  const fs::path archive = folder / asset.name;
  if (auto fetched = fetch_to_file(asset.url, archive); !fetched) {
    return std::unexpected(std::move(fetched.error()));
  }
  // The daemon runs whatever this installs: its digest is checked whatever the caller asked.
  EngineConfig checked = config;
  checked.require_sha256 = true;
  if (auto verified = verify(checked, archive, asset); !verified) {
    std::error_code ec;
    fs::remove(archive, ec);
    return std::unexpected(std::move(verified.error()));
  }
  if (auto placed = install_daemon_archive(archive, *install_path); !placed) {
    return std::unexpected(std::move(placed.error()));
  }
  return std::move(*install_path);
}

std::expected<void, EngineError> install_daemon_archive(const fs::path& archive,
                                                        const fs::path& install_path) {
  const std::scoped_lock lock(install_mutex());
  const fs::path parent = install_path.parent_path();
  if (parent.empty()) return std::unexpected(EngineError::install("install path has no parent"));
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) return std::unexpected(os_error(ec.value()));

  auto unpack = make_unpack_folder(parent);
  if (!unpack) return std::unexpected(std::move(unpack.error()));
  const internal::FolderRemover remove_unpacked(*unpack);

  const auto tar = korvo_client::child_process::run(korvo_client::Command("tar")
                                                        .arg("-xzf")
                                                        .arg(archive.string())
                                                        .arg("-C")
                                                        .arg(unpack->string()));
  if (!tar) return std::unexpected(EngineError::os(tar.error().message()));
  if (!tar->success()) {
    return std::unexpected(EngineError::install("tar extract failed: " + tar->stderr_text()));
  }
  // lstat: a link named "dasko" could point anywhere; only the archive's own file is installed.
  const fs::path unpacked = *unpack / "dasko";
  struct stat st {};
  if (::lstat(unpacked.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::unexpected(EngineError::install("archive did not contain `dasko`"));
  }
  return place_binary(unpacked, parent, install_path);
}

}  // namespace korvo::gui::updater
