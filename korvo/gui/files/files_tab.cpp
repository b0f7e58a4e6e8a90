// korvo/gui/files/files_tab.cpp — the Files tab's folded sets, visible rows and list items.
#include "korvo/gui/files/files_tab.h"

#include <algorithm>

#include "korvo/gui/highlight/language_words.h"

namespace korvo::gui::files {

std::string machine_label(const std::optional<Machine>& machine) {
  if (!machine) return {};
  return machine->local() ? std::string("local") : machine->remote;
}

bool machine_matches(const std::optional<Machine>& tab, const Machine& made_for) {
  return !tab || *tab == made_for;
}

std::uint8_t fold_state(const TreeRow& row, const FoldedSet& folded) {
  if (!row.expanded) return 2;
  return folded.contains(row.path) ? 1 : 0;
}

void FilesTab::restore(const FoldedSettings& saved) {
  for (const auto& [label, roots] : saved) {
    for (const auto& [root, paths] : roots) {
      // An empty list is passed over rather than stored, so it does not clear a set already held
      // under the same machine and root.
      if (paths.empty()) continue;
      folded_by_folder[{label, root}] = FoldedSet(paths.begin(), paths.end());
    }
  }
}

void FilesTab::stash_folded() {
  // Without a tree there is no root to file the set under, so `folded` stays as it is.
  if (!tree) return;
  FoldedSet current = std::exchange(folded, {});
  std::pair key{machine_label(machine), tree->root};
  if (current.empty()) {
    // Everything was unfolded, so the older entry has to go, or its folds would come back with the
    // settings.
    folded_by_folder.erase(key);
  } else {
    folded_by_folder[std::move(key)] = std::move(current);
  }
}

namespace {
std::vector<std::string> sorted(const FoldedSet& set) {
  std::vector<std::string> paths(set.begin(), set.end());
  std::ranges::sort(paths);
  return paths;
}
}  // namespace

FoldedSettings FilesTab::folded_for_settings() const {
  FoldedSettings out;
  for (const auto& [key, set] : folded_by_folder) {
    if (!set.empty()) out[key.first][key.second] = sorted(set);
  }
  // Written after the stored sets, so a non-empty current set wins over the one stored under the
  // same key.
  if (tree && !folded.empty()) out[machine_label(machine)][tree->root] = sorted(folded);
  return out;
}

bool FilesTab::update_visible_rows() {
  if (!tree) return false;
  auto rows = korvo_client::files::visible_rows(tree->rows, folded);
  bool shown = false;
  std::size_t after = 0;
  // A folder hidden under a folded parent is not among `rows`; `shown` then stays false and no
  // loading rows appear.
  if (expanding) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (tree->rows[rows[i]].path == expanding->path) {
        shown = true;
        after = i;
        break;
      }
    }
  }
  // The position counts only while loading rows show.
  if (rows == visible && shown == skeleton_shown && (!shown || after == skeleton_after)) {
    return false;
  }
  visible = std::move(rows);
  skeleton_shown = shown;
  skeleton_after = after;
  list_items = visible.size() + (shown ? kSkeletonRows : 0);
  return true;
}

TreeListItem FilesTab::list_item(std::size_t index) const {
  if (!tree) return std::monostate{};
  // With `skeleton_after` 4, items 5, 6 and 7 are loading rows 0, 1 and 2, and item 8 becomes
  // `visible[5]` once the three are subtracted.
  if (skeleton_shown && index > skeleton_after) {
    if (index <= skeleton_after + kSkeletonRows) {
      // `visible` dates from the last update_visible_rows(), so its indices are checked against
      // the tree held now.
      if (skeleton_after >= visible.size() || visible[skeleton_after] >= tree->rows.size()) {
        return std::monostate{};
      }
      const TreeRow& anchor = tree->rows[visible[skeleton_after]];
      return SkeletonItem{static_cast<std::uint16_t>(anchor.depth + 1),
                          static_cast<std::uint8_t>(index - skeleton_after - 1)};
    }
    index -= kSkeletonRows;
  }
  if (index >= visible.size() || visible[index] >= tree->rows.size()) return std::monostate{};
  return tree->rows[visible[index]];
}

bool FilesTab::is_plain_view() const {
  return doc && doc->session() && !highlight::is_markdown_path(doc->path) && doc->text() &&
         doc->mode == ViewMode::Preview;
}

void FilesTab::reset() {
  // Must come first: it reads `tree->root` and `machine`, and with the tree gone it would return
  // early and leave the old folds in `folded`.
  stash_folded();
  doc.reset();
  tree.reset();
  visible.clear();
  expanding.reset();
  skeleton_shown = false;
  selected.reset();
  tree_error.reset();
  changes = {};
  list_items = 0;
  list_to_top = true;
  last_refresh.reset();
}

}  // namespace korvo::gui::files
