// korvo/gui/path_match.cpp — canonical paths and the two folder matches.
#include "korvo/gui/path_match.h"

#include <stdlib.h>

#include <memory>

namespace korvo::gui {
namespace {

// A later candidate of the same length replaces the best: the folder listed last wins a tie.
void offer(std::optional<FolderMatch>& best, FolderMatch candidate) {
  if (!best || candidate.length >= best->length) best = candidate;
}

}  // namespace

std::string_view without_trailing_slashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

std::string canonical_path(std::string_view path) {
  // realpath reads a C string: a NUL inside would silently cut the path short.
  if (path.find('\0') != std::string_view::npos) return std::string(path);
  const std::string terminated(path);
  std::unique_ptr<char, decltype(&::free)> resolved(::realpath(terminated.c_str(), nullptr),
                                                    &::free);
  if (!resolved) return terminated;
  return korvo_client::unicode::from_utf8_lossy(resolved.get());
}

std::optional<FolderMatch> match_tail(std::span<const FolderCandidate> folders,
                                      std::string_view rest) {
  while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  // The ends of the leading parts, longest first: the whole rest, then each "/" from the right.
  std::vector<std::size_t> ends{rest.size()};
  for (std::size_t i = rest.size(); i-- > 0;) {
    if (rest[i] == '/') ends.push_back(i);
  }

  std::optional<FolderMatch> best;
  for (std::size_t index = 0; index < folders.size(); ++index) {
    if (folders[index].skip) continue;
    const std::string_view folder = without_trailing_slashes(folders[index].path);
    for (std::size_t k : ends) {
      if (k == 0) continue;  // an empty tail says nothing about the folder
      const std::string_view head = rest.substr(0, k);
      if (folder.size() > head.size() && folder.ends_with(head) &&
          folder[folder.size() - head.size() - 1] == '/') {
        offer(best, FolderMatch{index, k});
        break;
      }
    }
  }
  return best;
}

std::optional<FolderMatch> match_containing(std::span<const FolderCandidate> folders,
                                            std::string_view path) {
  const std::string target_text = canonical_path(path);
  const std::string_view target = without_trailing_slashes(target_text);
  std::optional<FolderMatch> best;
  for (std::size_t index = 0; index < folders.size(); ++index) {
    if (folders[index].skip) continue;
    const std::string folder_text = canonical_path(folders[index].path);
    const std::string_view folder = without_trailing_slashes(folder_text);
    const bool inside =
        target == folder || (target.size() > folder.size() && target.starts_with(folder) &&
                             target[folder.size()] == '/');
    if (inside) offer(best, FolderMatch{index, folder.size()});
  }
  return best;
}

bool same_repository_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

}  // namespace korvo::gui
