// korvo/gui/files/files_tab.h — the Files tab's state: the machine and folder it shows, the tree
// of the last refresh, the folders the person folded (per machine and root, as the settings keep
// them), the rows that show and the loading rows under a folder being expanded, and the counters
// that order the workers' results. No Qt: the window owns one and draws from it.
//   FilesTab tab;
//   tab.restore(settings.files_folded);
//   if (tab.update_visible_rows()) redraw();
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "korvo/gui/files/open_doc.h"
#include "korvo/gui/files/pending_action.h"
#include "korvo_client/files_tree.h"

namespace korvo::gui::files {

using Clock = std::chrono::steady_clock;
using korvo_client::files::FileChanges;
using korvo_client::files::FilesTree;
using korvo_client::files::TreeRow;
using FoldedSet = std::unordered_set<std::string>;
// The settings' form: machine label → root → folded paths, sorted.
using FoldedSettings = std::map<std::string, std::map<std::string, std::vector<std::string>>>;

// "local", the remote machine's name, or "" while the tab's machine is unset.
std::string machine_label(const std::optional<Machine>& machine);
// A result made for `made_for` applies while the tab's machine is unset or the same machine.
bool machine_matches(const std::optional<Machine>& tab, const Machine& made_for);

// A folder whose children were asked of the daemon and have not arrived.
struct PendingExpand {
  std::string path;
  Clock::time_point deadline;    // 3 s after the request
  std::uint32_t generation = 0;  // the refresh that asked for it
};
inline constexpr std::chrono::seconds kExpandPatience{3};

// The folder under a drag of outside files (none: the tree's root) and when the drag last named
// it; see drop_target.h.
struct DropTarget {
  std::optional<std::string> folder;
  Clock::time_point at;
};

// How a refresh asks for the tree.
struct RefreshPlain {};
struct RefreshExpand {
  std::string folder;
};
struct RefreshRescan {};
using RefreshKind = std::variant<RefreshPlain, RefreshExpand, RefreshRescan>;

// One item of the tree's list: a row, one of the three loading rows under a folder being
// expanded, or nothing (out of range).
struct SkeletonItem {
  std::uint16_t depth = 0;
  std::uint8_t number = 0;  // 0 to 2
  friend bool operator==(const SkeletonItem&, const SkeletonItem&) = default;
};
using TreeListItem = std::variant<std::monostate, TreeRow, SkeletonItem>;
inline constexpr std::size_t kSkeletonRows = 3;

// A folder row's fold: 0 shown, 1 folded, 2 children not loaded (the set is not consulted).
std::uint8_t fold_state(const TreeRow& row, const FoldedSet& folded);

struct FilesTab {
  std::optional<Machine> machine;  // unset until the first sync
  std::optional<FilesTree> tree;
  FoldedSet folded;  // of the current (machine, root)
  std::map<std::pair<std::string, std::string>, FoldedSet> folded_by_folder;
  std::vector<std::size_t> visible;  // indices into tree->rows
  std::optional<std::string> selected;
  std::optional<PendingExpand> expanding;
  FileChanges changes;
  std::optional<OpenDoc> doc;
  // What runs once a save that "Save Changes?" started has succeeded.
  std::optional<PendingAction> after_save;
  std::optional<std::string> tree_error;
  std::optional<DropTarget> drop_target;
  // The tree list's item count, and whether it must go back to the top (the view applies both).
  std::size_t list_items = 0;
  bool list_to_top = false;
  bool skeleton_shown = false;
  std::size_t skeleton_after = 0;  // position in `visible` of the folder the loading rows follow
  std::optional<Clock::time_point> last_refresh;  // none: refresh at the next pump
  std::uint32_t doc_generation = 0;
  std::uint32_t refreshes_pending = 0;
  std::uint32_t refresh_generation = 0;
  std::uint32_t applied_generation = 0;
  bool folded_dirty = false;
  bool sidebar_widened = false;
  // Written by the right sidebar from its width on every render (doc_view_model.h).
  bool wide_layout = false;
  bool room_for_split = false;
  bool tree_beside_doc = false;

  // Every non-empty list of the settings becomes a set, replacing an earlier one.
  void restore(const FoldedSettings& saved);
  // Moves the current set out under (machine, root) when a root is known; empty sets go.
  void stash_folded();
  // The stored sets plus the current one, sorted, without empty ones.
  FoldedSettings folded_for_settings() const;
  // Recomputes `visible` and the loading rows; true when either changed.
  bool update_visible_rows();
  TreeListItem list_item(std::size_t index) const;
  // A Preview of a non-Markdown text being edited: the window shows it plain.
  bool is_plain_view() const;
  // For a change of machine: the folded set stashed, document, tree and marks dropped, the list
  // emptied and sent to the top, and a refresh due at the next pump.
  void reset();
};

}  // namespace korvo::gui::files
