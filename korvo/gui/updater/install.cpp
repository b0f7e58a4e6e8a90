// korvo/gui/updater/install.cpp — the root, the lock, staging and the swap.
#include "korvo/gui/updater/install.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "korvo/gui/updater/internal/disk.h"
#include "korvo/gui/updater/internal/swap.h"
#include "korvo/gui/updater/internal/unpack.h"
#include "korvo_client/unique_fd.h"

namespace korvo::gui::updater {
namespace {

namespace fs = std::filesystem;
using internal::os_message;

// The folder of the system's packages: its bin/korvo belongs to the package manager.
constexpr std::string_view kSystemPrefix = "/usr";

// Looks at the entry itself and does not follow links: a symbolic link to a folder is not a
// directory here. A missing path or a failed lookup gives neither a directory nor a regular file,
// so the callers below get false and no exception.
bool is_kind(const fs::path& path, fs::file_type type) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() == type;
}

// Held for the whole install: a second install of the same root waits in the constructor.
class InstallLock {
 public:
  // Creates the lock file when it is missing and leaves it behind afterwards. Deleting it would
  // let one install hold the lock of the deleted file while the next one locks a new file of the
  // same name.
  static std::expected<InstallLock, EngineError> take(const fs::path& file) {
    korvo_client::UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0) {
      return std::unexpected(
          EngineError::install("could not open " + file.string() + ": " + os_message(errno)));
    }
    // LOCK_EX blocks until the current holder lets go. A signal can end the wait early with EINTR,
    // which only means waiting again; other errors end the install.
    while (::flock(fd.get(), LOCK_EX) != 0) {
      if (errno != EINTR) {
        return std::unexpected(
            EngineError::install("could not lock " + file.string() + ": " + os_message(errno)));
      }
    }
    return InstallLock(std::move(fd));
  }

 private:
  // Private, so that an InstallLock can only come from take, with the lock already held.
  explicit InstallLock(korvo_client::UniqueFd fd) : fd_(std::move(fd)) {}
  korvo_client::UniqueFd fd_;  // closing it releases the lock
};

// The first top-level folder of the unpacked archive that is a program folder.
std::optional<fs::path> find_program_folder(const fs::path& staging,
                                            const std::vector<std::string>& tops) {
  // The order of `tops` decides between several candidates. All four checks must hold: a docs
  // folder with a bin/korvo but no marker is passed over, and so is a folder whose bin or korvo is
  // a link.
  for (const std::string& top : tops) {
    const fs::path folder = staging / top;
    if (is_kind(folder, fs::file_type::directory) &&
        is_kind(folder / "bin", fs::file_type::directory) &&
        is_kind(folder / "bin" / "korvo", fs::file_type::regular) &&
        is_kind(folder / kInstallMarker, fs::file_type::regular)) {
      return folder;
    }
  }
  return std::nullopt;
}

}  // namespace

std::expected<fs::path, EngineError> program_install_root(const fs::path& program) {
  // Judges the text of the path alone, without touching the disk. "/opt/korvo/bin/korvo" passes
  // both checks and gives "/opt/korvo"; "/opt/korvo/korvo" fails on the missing bin.
  if (program.filename() != "korvo" || program.parent_path().filename() != "bin") {
    return std::unexpected(
        EngineError::unsupported("the program " + program.string() + " is not <folder>/bin/korvo"));
  }
  const fs::path root = program.parent_path().parent_path();
  if (root == fs::path(kSystemPrefix)) {
    return std::unexpected(
        EngineError::unsupported(program.string() + " belongs to the system's packages"));
  }
  return root;
}

std::expected<fs::path, EngineError> resolve_install_root(const EngineConfig& config) {
  fs::path root;
  if (config.install_root) {
    root = *config.install_root;
  } else {
    std::error_code ec;
    // Linux appends " (deleted)" to this link's text once the program's file was removed, so
    // program_install_root then refuses it by its name.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
      return std::unexpected(EngineError::unsupported("the running program cannot be found: " +
                                                      os_message(ec.value())));
    }
    auto found = program_install_root(program);
    if (!found) return std::unexpected(std::move(found.error()));
    root = std::move(*found);
  }
  std::error_code ec;
  // Resolving links makes the later renames act on the real folder instead of a link to it, and
  // makes two links to one root share one lock file. It also fails when the root does not exist.
  const fs::path resolved = fs::canonical(root, ec);
  if (ec) {
    return std::unexpected(
        EngineError::install("install root " + root.string() + ": " + os_message(ec.value())));
  }
  // "/" is its own parent, so there is no place beside it for the lock, the staging folder and the
  // swap.
  if (!resolved.has_relative_path()) {
    return std::unexpected(EngineError::install("install root has no parent directory"));
  }
  // Checked again because a configured root skips program_install_root, and because a link may
  // have resolved to /usr.
  if (resolved == fs::path(kSystemPrefix)) {
    return std::unexpected(
        EngineError::unsupported(resolved.string() + " belongs to the system's packages"));
  }
  if (!is_kind(resolved / kInstallMarker, fs::file_type::regular)) {
    return std::unexpected(EngineError::unsupported(resolved.string() + " holds no " +
                                                    std::string(kInstallMarker)));
  }
  return resolved;
}

std::expected<fs::path, EngineError> install(const EngineConfig& config, const fs::path& archive) {
  return internal::install_using(config, archive, internal::system_renames());
}

namespace internal {

std::expected<fs::path, EngineError> install_using(const EngineConfig& config,
                                                   const fs::path& archive, const RenameOps& ops) {
  // The locals are destroyed in reverse order: the leftover at `fresh` goes first, then staging,
  // then the lock. Cleanup therefore ends before a waiting install can use the same ".new" name;
  // keep the lock declared ahead of both removers.
  auto root = resolve_install_root(config);
  if (!root) return std::unexpected(std::move(root.error()));
  const fs::path parent = root->parent_path();
  // For the root /opt/korvo the names beside it are /opt/.korvo.lock, /opt/.korvo.staging-… and
  // /opt/.korvo.new.
  const std::string name = root->filename().string();
  auto lock = InstallLock::take(parent / ("." + name + ".lock"));
  if (!lock) return std::unexpected(std::move(lock.error()));

  // Staging sits beside the root, so that moving the new program into place is a rename on one
  // file system.
  auto staging = make_private_folder(parent, "." + name + ".staging-");
  if (!staging) {
    return std::unexpected(
        EngineError::install("could not make a staging folder: " + staging.error()));
  }
  // Declared before unpacking, so that a half-unpacked archive is removed too.
  FolderRemover remove_staging(*staging);
  auto tops = unpack_tar_gz(archive, *staging);
  if (!tops) {
    return std::unexpected(EngineError::install("could not unpack " + archive.filename().string() +
                                                ": " + tops.error()));
  }
  const auto program = find_program_folder(*staging, *tops);
  if (!program) return std::unexpected(EngineError::install("the archive holds no korvo folder"));

  const fs::path fresh = parent / ("." + name + ".new");
  std::error_code ec;
  // The name is fixed, so an install that was killed may have left a folder here, and a rename
  // onto a folder with files in it fails. A missing folder is no error for remove_all. The lock is
  // held, so no other install is using it.
  fs::remove_all(fresh, ec);
  if (ec) {
    return std::unexpected(EngineError::install("could not remove the leftover " + fresh.string() +
                                                ": " + os_message(ec.value())));
  }
  // Whatever is left at `fresh` at the end (the old program after the swap, the new one after a
  // failure) goes.
  FolderRemover remove_fresh(fresh);
  // Takes the program out of staging, so remove_staging deletes only the rest of the archive.
  if (::rename(program->c_str(), fresh.c_str()) != 0) {
    return std::unexpected(
        EngineError::install("could not move the new app beside the root: " + os_message(errno)));
  }
  // The new program's files reach the disk before its name does: a crash never leaves a
  // truncated program at the root.
  if (auto flushed = fsync_tree(fresh); !flushed) {
    return std::unexpected(EngineError::install("could not flush " + flushed.error()));
  }
  // Flushing the tree covers what is inside `fresh`; its own name is an entry of the parent, which
  // needs a flush of its own before the swap.
  if (auto flushed = fsync_folder(parent); !flushed) {
    return std::unexpected(EngineError::install("could not flush " + flushed.error()));
  }
  if (auto swapped = swap_into_place(fresh, *root, ops); !swapped) {
    return std::unexpected(EngineError::install(std::move(swapped.error())));
  }
  return *root / "bin" / "korvo";
}

}  // namespace internal
}  // namespace korvo::gui::updater
