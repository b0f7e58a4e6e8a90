// korvo/gui/updater/internal/swap.cpp — the exchange of the program folders and its fallback.
#include "korvo/gui/updater/internal/swap.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>

#include <cerrno>
#include <system_error>

#include "korvo/gui/updater/internal/disk.h"

namespace korvo::gui::updater::internal {
namespace {

namespace fs = std::filesystem;

int exchange_names(const char* a, const char* b) {
  return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
}

int rename_name(const char* from, const char* to) { return ::rename(from, to); }

// The errors of a file system (or kernel) that has no atomic exchange.
bool exchange_unsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

}  // namespace

const RenameOps& system_renames() {
  static constexpr RenameOps kOps{&exchange_names, &rename_name};
  return kOps;
}

std::expected<void, std::string> swap_into_place(const fs::path& fresh, const fs::path& root,
                                                 const RenameOps& ops) {
  const fs::path parent = root.parent_path();
  // Once the names are swapped the new program is installed: a failed flush after that only
  // loses durability, so it is not an install failure.
  if (ops.exchange(fresh.c_str(), root.c_str()) == 0) {
    (void)fsync_folder(parent);
    return {};
  }
  const int exchange_error = errno;
  if (!exchange_unsupported(exchange_error)) {
    return std::unexpected("could not move new app into place: " + os_message(exchange_error));
  }

  const fs::path old = parent / ("." + root.filename().string() + ".old");
  std::error_code ec;
  fs::remove_all(old, ec);
  if (ec) return std::unexpected("could not move current app aside: " + os_message(ec.value()));
  if (ops.rename(root.c_str(), old.c_str()) != 0) {
    return std::unexpected("could not move current app aside: " + os_message(errno));
  }
  if (ops.rename(fresh.c_str(), root.c_str()) != 0) {
    const std::string why = os_message(errno);
    if (ops.rename(old.c_str(), root.c_str()) != 0) {
      return std::unexpected("could not move new app into place: " + why +
                             "; the current app is left at " + old.string());
    }
    return std::unexpected("could not move new app into place: " + why);
  }
  (void)fsync_folder(parent);
  fs::remove_all(old, ec);
  return {};
}

}  // namespace korvo::gui::updater::internal
