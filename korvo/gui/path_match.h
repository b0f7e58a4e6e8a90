// korvo/gui/path_match.h — matching a path against a list of known folders: the canonical form
// of a path, the two matches behind a path typed or dropped on a pane (a home-relative path that
// may come from another machine, matched by its tail; any other path, matched by the deepest
// folder that contains it), and the lookup of a GitHub repository entry by name.
//   auto m = match_containing(folders, "/w/app/web/src");  // the folder /w/app/web, length 10
// canonical_path and match_containing read the file system: not on the UI thread.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "korvo_client/unicode.h"

namespace korvo::gui {

// `path` with symbolic links, "." and ".." resolved by the operating system (the path must
// exist), as UTF-8 with ill-formed bytes replaced by U+FFFD. When that fails for any reason (a
// missing path, a NUL byte in it) `path` itself, unchanged.
std::string canonical_path(std::string_view path);

// `path` without trailing "/" characters; a path made only of them keeps one.
std::string_view without_trailing_slashes(std::string_view path);

// A known folder. Folders with `skip` set never match.
struct FolderCandidate {
  std::string_view path;
  bool skip = false;
};

// The matching folder (its index among the candidates; its path as given, not canonical) and how
// many bytes of the text it accounts for.
struct FolderMatch {
  std::size_t index = 0;
  std::size_t length = 0;

  friend bool operator==(const FolderMatch&, const FolderMatch&) = default;
};

// For `rest`, the text after "~/" of a home-relative path (trailing "/" ignored): the folder
// whose path ends with "/" and the longest leading part of `rest` that ends at a "/" or at its
// end. ~/src/app/lib against /home/x/src/app matches with length 7 ("src/app"), leaving lib to
// be found inside it. Among equal lengths the later folder wins. Pure.
std::optional<FolderMatch> match_tail(std::span<const FolderCandidate> folders,
                                      std::string_view rest);

// The folder that contains `path` or is it, compared in canonical form with trailing "/"
// ignored; the deepest wins (its canonical length is the match's length), and among equal
// lengths the later folder. /w/application is not inside /w/app.
std::optional<FolderMatch> match_containing(std::span<const FolderCandidate> folders,
                                            std::string_view path);

// Same length and equal once ASCII letters are compared without case: how GitHub names compare.
bool same_repository_name(std::string_view a, std::string_view b);

// The GitHub bridge's index beside its repository list: lower-case full name → list position.
using RepositoryIndex = std::unordered_map<std::string, std::size_t>;

// The first entry of `repositories` whose `name` is `name` (ASCII case aside), else the entry that
// `index` gives for the lower-cased name; null when neither has it. An index position past the
// list's end finds nothing.
template <class Repository>
const Repository* find_by_name_b(const std::vector<Repository>& repositories,
                                 const RepositoryIndex& index, std::string_view name) {
  for (const auto& repository : repositories) {
    if (same_repository_name(repository.name, name)) return &repository;
  }
  auto it = index.find(korvo_client::unicode::to_lower(name));
  if (it == index.end() || it->second >= repositories.size()) return nullptr;
  return &repositories[it->second];
}

}  // namespace korvo::gui
