// korvo/gui/files/row_marks.cpp — the git mark and the chevron of a tree row.
#include "korvo/gui/files/row_marks.h"

namespace korvo::gui::files {

using korvo_client::diff::DiffLayer;

RowMark row_mark(const FileChanges& changes, const TreeRow& row) {
  if (row.dir) {
    if (changes.dirs.contains(row.path)) return {RowMark::Kind::Dot, "", MarkTone::Branch};
    return {};
  }
  auto found = changes.files.find(row.path);
  if (found == changes.files.end()) return {};
  const auto& change = found->second;
  // The layer is tested before the status, so an untracked file shows "?" whatever its status
  // says, and a conflict with status "A" keeps the Alert tone instead of Ok.
  if (change.layer == DiffLayer::Untracked) return {RowMark::Kind::Text, "?", MarkTone::Ok};
  if (change.layer == DiffLayer::Conflict) {
    return {RowMark::Kind::Text, change.status, MarkTone::Alert};
  }
  if (change.status == "A") return {RowMark::Kind::Text, "A", MarkTone::Ok};
  if (change.status == "D") return {RowMark::Kind::Text, "D", MarkTone::Alert};
  return {RowMark::Kind::Text, change.status, MarkTone::Branch};
}

// Gives no value for a file, which has no chevron, and otherwise whether the chevron points open.
std::optional<bool> row_chevron_open(const FilesTab& tab, const TreeRow& row) {
  if (!row.dir) return std::nullopt;
  // The folder being expanded counts as open at once, even while row.expanded is false or its path
  // is still in folded.
  if (tab.expanding && tab.expanding->path == row.path) return true;
  return row.expanded && !tab.folded.contains(row.path);
}

}  // namespace korvo::gui::files
