// korvo_client/internal/path_name.h — the final name of a path as file operations take it: empty
// components and "." are skipped, so "/a/b/" and "/a/b/." both end in "b"; "/" and a path ending
// in ".." have none.
//   auto name = internal::final_name("/srv/drop/");  // "drop"
#pragma once

#include <optional>
#include <string_view>

namespace korvo_client::internal {

inline std::optional<std::string_view> final_name(std::string_view path) {
  std::optional<std::string_view> last;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty() && part != ".") last = part;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  if (!last || *last == "..") return std::nullopt;
  return last;
}

}  // namespace korvo_client::internal
