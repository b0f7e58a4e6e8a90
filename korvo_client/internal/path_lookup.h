// korvo_client/internal/path_lookup.h — finds a command on PATH the safe way: only absolute
// folders count, so an empty or relative entry ("", ".", "bin") never makes the client run a
// program from whatever the current folder happens to be. Callers run the absolute path found.
//   if (auto codex = internal::find_on_path("codex")) Command(*codex).arg("app-server");
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace korvo_client::internal {

// The first absolute folder of `path_value` (a PATH-style list split at ':') that holds a
// regular file named `name`, symbolic links followed, joined with the name. The execute bit is
// not looked at. Empty and relative entries are skipped; a name containing '/' finds nothing.
std::optional<std::filesystem::path> find_in_search_path(std::string_view name,
                                                         std::string_view path_value);

// find_in_search_path with the PATH of this process; nothing when PATH is unset.
std::optional<std::filesystem::path> find_on_path(std::string_view name);

}  // namespace korvo_client::internal
