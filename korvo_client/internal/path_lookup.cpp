// korvo_client/internal/path_lookup.cpp — PATH search over absolute folders only.
#include "korvo_client/internal/path_lookup.h"

#include <cstdlib>
#include <system_error>

namespace korvo_client::internal {

std::optional<std::filesystem::path> find_in_search_path(std::string_view name,
                                                         std::string_view path_value) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  std::size_t start = 0;
  while (start <= path_value.size()) {
    std::size_t end = path_value.find(':', start);
    if (end == std::string_view::npos) end = path_value.size();
    const std::filesystem::path folder(path_value.substr(start, end - start));
    start = end + 1;
    if (!folder.is_absolute()) continue;
    std::filesystem::path candidate = folder / name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> find_on_path(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  return find_in_search_path(name, path);
}

}  // namespace korvo_client::internal
