// korvo/gui/files/apply_refresh.cpp — the refresh answer's effect on the tab.
#include "korvo/gui/files/apply_refresh.h"

#include <string_view>
#include <unordered_map>

namespace korvo::gui::files {
namespace {

// "/w/" becomes "/w", while a lone "/" stays whole so that the file system root never turns into
// an empty path. The result is a view into the caller's string.
std::string_view trim_slashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

struct FolderFacts {
  bool expanded = false;
  bool has_children = false;
};

// Drops the folded paths that no longer fold anything; true when the set shrank.
bool prune_folded(FoldedSet& folded, const FilesTree& tree) {
  // The keys are views into the paths of tree.rows, so the rows must not change or move while this
  // map is in use.
  std::unordered_map<std::string_view, FolderFacts> folders;
  const auto& rows = tree.rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].dir) continue;
    // A folder's children follow it directly and one level deeper, so looking at the next row is
    // enough.
    bool children = rows[i].expanded && i + 1 < rows.size() && rows[i + 1].depth > rows[i].depth;
    folders[rows[i].path] = {rows[i].expanded, children};
  }
  const std::string_view root = trim_slashes(tree.root);
  const std::size_t before = folded.size();
  // A listed folder is judged by its own row. An unlisted one leaves the set only if its parent's
  // children are listed, which proves it absent; otherwise it stays.
  std::erase_if(folded, [&](const std::string& path) {
    if (auto it = folders.find(path); it != folders.end()) return !it->second.expanded;
    std::string_view trimmed = trim_slashes(path);
    std::size_t slash = trimmed.rfind('/');
    if (slash == std::string_view::npos) return false;
    std::string_view parent = slash == 0 ? std::string_view("/") : trimmed.substr(0, slash);
    // The root has no row of its own, so any row at all shows that its children were listed. An
    // empty tree proves nothing and keeps the path.
    if (trim_slashes(parent) == root) return !rows.empty();
    auto it = folders.find(parent);
    return it != folders.end() && it->second.has_children;
  });
  return folded.size() != before;
}

bool expansion_ended(const PendingExpand& pending, const FilesTree& tree, Clock::time_point now) {
  if (now > pending.deadline) return true;
  const auto& rows = tree.rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].path != pending.path) continue;
    return !rows[i].expanded || (i + 1 < rows.size() && rows[i + 1].depth > rows[i].depth);
  }
  return true;
}

}  // namespace

bool apply_refresh(FilesTab& tab, std::uint32_t generation, RefreshOutcome result,
                   Clock::time_point now) {
  // An answer with the same generation as the last one is still applied; only a lower number is
  // dropped.
  if (generation < tab.applied_generation) return false;
  tab.applied_generation = generation;
  bool changed = false;
  if (!result) {
    // The comparison must come before the move empties the error. The old tree stays in the tab.
    changed = tab.tree_error != result.error();
    tab.tree_error = std::move(result.error());
    // A refresh numbered below the expansion's was not asked for it, so its answer cannot end the
    // wait.
    if (tab.expanding && generation >= tab.expanding->generation) {
      tab.expanding.reset();
      changed = true;
    }
    return tab.update_visible_rows() || changed;
  }
  if (tab.tree_error) {
    tab.tree_error.reset();
    changed = true;
  }
  FilesTree& fresh = result->tree;
  if (!tab.tree || tab.tree->root != fresh.root) {
    const bool had_tree = tab.tree.has_value();
    // This must run while tab.tree still holds the old root, before the new root's stored set is
    // looked up and replaces tab.folded.
    tab.stash_folded();
    auto stored = tab.folded_by_folder.find({machine_label(tab.machine), fresh.root});
    if (stored != tab.folded_by_folder.end()) tab.folded = std::move(stored->second);
    if (stored != tab.folded_by_folder.end()) tab.folded_by_folder.erase(stored);
    if (had_tree && tab.doc) tab.doc.reset();
  }
  // Pruning reads the fresh rows, so it has to come before they are moved into the tab.
  if (!tab.folded.empty() && prune_folded(tab.folded, fresh)) {
    tab.folded_dirty = true;
    changed = true;
  }
  if (tab.tree != fresh) {
    tab.tree = std::move(fresh);
    changed = true;
  }
  if (tab.changes != result->changes) {
    tab.changes = std::move(result->changes);
    changed = true;
  }
  // By now tab.tree equals the answer whether or not it was moved, so the rows checked are the new
  // ones.
  if (tab.expanding && generation >= tab.expanding->generation &&
      expansion_ended(*tab.expanding, *tab.tree, now)) {
    tab.expanding.reset();
    changed = true;
  }
  // The update stands on the left so that it runs even when changed is already true; the other
  // order would skip it.
  return tab.update_visible_rows() || changed;
}

}  // namespace korvo::gui::files
