// korvo/gui/updater/internal/swap.h — putting a new program folder in the place of the installed
// one so that the root always holds a whole program: one atomic exchange of the two names, or,
// on a file system that cannot exchange, a move aside and a move in that roll back on failure.
// The renames are passed in so that tests can make them fail.
//   auto swapped = swap_into_place(parent / ".korvo.new", parent / "korvo", system_renames());
#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "korvo/gui/updater/engine_error.h"
#include "korvo/gui/updater/feed.h"

namespace korvo::gui::updater::internal {

// Each returns 0, or -1 with errno set, as the system calls do.
struct RenameOps {
  int (*exchange)(const char* a, const char* b);  // swaps two names atomically
  int (*rename)(const char* from, const char* to);
};

// renameat2(RENAME_EXCHANGE) and rename(2).
const RenameOps& system_renames();

// Exchanges `fresh` with `root` (same folder): afterwards `root` holds the new program and
// `fresh` the old one, which the caller removes. Where the file system refuses the exchange,
// the old program is moved to "." + root name + ".old" (a leftover removed first; error "could
// not move current app aside: ...") and the new one into place; when that fails the old one is
// moved back ("could not move new app into place: ..."), and `fresh` keeps the new program.
// The folder is flushed to the disk after the change. The error is the sentence after
// "install failed: ".
std::expected<void, std::string> swap_into_place(const std::filesystem::path& fresh,
                                                 const std::filesystem::path& root,
                                                 const RenameOps& ops);

// install() with the renames given.
std::expected<std::filesystem::path, EngineError> install_using(
    const EngineConfig& config, const std::filesystem::path& archive, const RenameOps& ops);

}  // namespace korvo::gui::updater::internal
