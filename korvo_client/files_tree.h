// korvo_client/files_tree.h — what the Files tab needs from the daemon: the workspace's file tree
// as flat rows in display order, opening a file in a pane, a tab or the preview, making the daemon
// expand one folder, and the change marks of the tree built from the diff list. The daemon owns the
// tree (which folders are open, how deep it reads); the client only asks and reads. Also the pure
// rule that decides which rows show under the folders a person folded.
// The request calls block: worker threads only. The pure functions run on any thread.
//   auto tree = files::files_tree(client);
//   auto shown = files::visible_rows(tree->rows, folded);
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "korvo_client/control_fwd.h"
#include "korvo_client/diffs.h"
#include "korvo_client/json_fwd.h"

namespace korvo_client::files {

// The records' members carry `{}` so that designated initializers may leave any of them out
// (-Wextra).

// One line of the file tree. Rows come in display order: a folder's children follow it, one
// level deeper.
struct TreeRow {
  std::string path{};       // required: a reply row without a string `path` is dropped
  std::string name{};       // never empty unless `path` ends with "/"
  std::uint16_t depth = 0;  // nesting level, capped at 65535
  bool dir = false;         // a folder
  bool expanded = false;    // a folder whose children the daemon listed

  friend bool operator==(const TreeRow&, const TreeRow&) = default;
};

// The result of "files.tree".
struct FilesTree {
  std::string root{};
  std::vector<TreeRow> rows{};

  friend bool operator==(const FilesTree&, const FilesTree&) = default;
};

// Where "files.open" shows a file.
enum class OpenTarget { Preview, Pane, Tab };

// "preview", "pane" or "tab".
std::string_view open_target_name(OpenTarget target);

// One changed file as the change marks keep it: copies of its diff-list row's fields.
struct ChangedFile {
  std::string status{};
  std::string path{};  // as the diff list gave it, relative to the repository
  std::string fingerprint{};
  diff::DiffLayer layer{};

  friend bool operator==(const ChangedFile&, const ChangedFile&) = default;
};

// The change marks of the tree. Paths are full paths: the repository root, "/", then the path the
// diff list gave.
struct FileChanges {
  // One entry per distinct full path; the first listed row of a path wins (a file changed in two
  // layers keeps its first).
  std::map<std::string, ChangedFile> files{};
  // Every folder below the repository root that holds a changed file at any depth; never the
  // root itself.
  std::set<std::string> dirs{};

  // The marks of one diff list. The root is the list's `repo` without its trailing "/"s.
  static FileChanges from_snapshot(const diff::DiffList& list);

  friend bool operator==(const FileChanges&, const FileChanges&) = default;
};

// The file inside a folder that files_expand reveals so that the daemon opens the folder; no such
// file needs to exist.
inline constexpr std::string_view kExpandMarker = ".korvo-expand";

// Every request below returns the exchange's Error unchanged when it fails.

// "files.open" {path, target}. The result is not read.
std::expected<void, Error> files_open(ControlClient& client, std::string_view path,
                                      OpenTarget target);
// "files.tree" {}: the result's `root` and its readable `rows`, in the reply's order. Fails with
// "files.tree: unrecognized reply" when the result is not an object whose `rows` is an array.
std::expected<FilesTree, Error> files_tree(ControlClient& client);
// The reading of a "files.tree" result; none where files_tree fails.
std::optional<FilesTree> read_files_tree(const Json& result);
// "files.reveal" {path: "<folder without trailing "/"s>/.korvo-expand"}: the daemon expands the
// folder to show the marker's place. The folder "/" and the empty folder both reveal
// "/.korvo-expand". The result is not read.
std::expected<void, Error> files_expand(ControlClient& client, std::string_view folder);
// The marks of the current diff list ("diff.list"). Never fails: when the request fails the marks
// are empty, so the tree shows without marks rather than not at all.
FileChanges files_changes(ControlClient& client);

// The indices of the rows that show, ascending. A folder whose `path` is in `folded` stays
// visible and hides every row after it that lies deeper, up to the next row at its depth or
// shallower; folders inside it hide with it whatever their own folding. A folded path that names
// a file row hides nothing. One pass; the set is consulted only for folder rows.
std::vector<std::size_t> visible_rows(const std::vector<TreeRow>& rows,
                                      const std::unordered_set<std::string>& folded);

}  // namespace korvo_client::files
