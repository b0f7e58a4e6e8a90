// korvo_client/files_tree.cpp — the Files tab's requests, read leniently with json_read, and the
// two pure rules over their results: the change marks and the visible rows.
#include "korvo_client/files_tree.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "korvo_client/control.h"
#include "korvo_client/error.h"
#include "korvo_client/internal/json_read.h"

namespace korvo_client::files {
namespace {

namespace json_read = internal::json_read;

std::string_view without_trailing_slashes(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return path;
}

// The last component of `path`: the whole path when it has no "/", empty when it ends with one.
std::string last_component(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<TreeRow> read_row(const Json& item) {
  auto path = json_read::optional_text(item, "path");
  if (!path) return std::nullopt;
  TreeRow row;
  row.name = json_read::non_empty_text(item, "name").value_or(last_component(*path));
  row.path = std::move(*path);
  // A depth past 16 bits is still deeper than anything shown; keep it as the deepest.
  if (auto depth = json_read::unsigned_int<std::uint64_t>(item, "depth")) {
    row.depth = static_cast<std::uint16_t>(
        std::min<std::uint64_t>(*depth, std::numeric_limits<std::uint16_t>::max()));
  }
  row.dir = json_read::boolean(item, "dir");
  row.expanded = json_read::boolean(item, "expanded");
  return row;
}

}  // namespace

std::string_view open_target_name(OpenTarget target) {
  switch (target) {
    case OpenTarget::Preview:
      return "preview";
    case OpenTarget::Pane:
      return "pane";
    case OpenTarget::Tab:
      return "tab";
  }
  return "preview";  // unreachable: every value is handled above
}

FileChanges FileChanges::from_snapshot(const diff::DiffList& list) {
  FileChanges changes;
  const std::string_view root = without_trailing_slashes(list.repo);
  for (const diff::DiffFile& file : list.files) {
    std::string full;
    full.reserve(root.size() + 1 + file.path.size());
    full.append(root).append("/").append(file.path);
    // Every folder strictly between the root and the file: cut at each "/" from the end, stopping
    // at the one that joins the root to the rest.
    std::string_view rest = full;
    for (auto slash = rest.rfind('/'); slash != std::string_view::npos && slash > root.size();
         slash = rest.rfind('/')) {
      rest = rest.substr(0, slash);
      changes.dirs.emplace(rest);
    }
    changes.files.try_emplace(std::move(full),
                              ChangedFile{file.status, file.path, file.fingerprint, file.layer});
  }
  return changes;
}

std::expected<void, Error> files_open(ControlClient& client, std::string_view path,
                                      OpenTarget target) {
  Json params = Json::object();
  params["path"] = path;
  params["target"] = open_target_name(target);
  return client.call("files.open", params);
}

std::optional<FilesTree> read_files_tree(const Json& result) {
  if (json_read::array(result, "rows") == nullptr) return std::nullopt;
  FilesTree tree;
  tree.root = json_read::text(result, "root");
  tree.rows = json_read::object_rows(result, "rows", read_row);
  return tree;
}

std::expected<FilesTree, Error> files_tree(ControlClient& client) {
  auto result = client.request("files.tree", Json::object());
  if (!result) return std::unexpected(result.error());
  auto tree = read_files_tree(*result);
  if (!tree) return std::unexpected(Error(error::Control{"files.tree: unrecognized reply"}));
  return *std::move(tree);
}

std::expected<void, Error> files_expand(ControlClient& client, std::string_view folder) {
  std::string marker(without_trailing_slashes(folder));
  marker.append("/").append(kExpandMarker);
  Json params = Json::object();
  params["path"] = marker;
  return client.call("files.reveal", params);
}

FileChanges files_changes(ControlClient& client) {
  auto list = diff::diff_list(client);
  if (!list) return FileChanges{};
  return FileChanges::from_snapshot(*list);
}

std::vector<std::size_t> visible_rows(const std::vector<TreeRow>& rows,
                                      const std::unordered_set<std::string>& folded) {
  std::vector<std::size_t> shown;
  shown.reserve(rows.size());
  if (folded.empty()) {
    for (std::size_t i = 0; i < rows.size(); ++i) shown.push_back(i);
    return shown;
  }
  std::optional<std::uint16_t> hiding_below;  // depth of the open folded folder
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TreeRow& row = rows[i];
    if (hiding_below) {
      if (row.depth > *hiding_below) continue;
      hiding_below.reset();
    }
    shown.push_back(i);
    if (row.dir && folded.contains(row.path)) hiding_below = row.depth;
  }
  return shown;
}

}  // namespace korvo_client::files
