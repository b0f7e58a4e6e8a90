// korvo/gui/files/files_rows_view.cpp — what a click on a row of the Files tab's tree does: a file
// opens, a folder folds or unfolds, or is listed once when its children are not known yet.
#include "korvo/gui/files/drop_target.h"
#include "korvo/gui/files/files_drain.h"
#include "korvo/gui/files/files_tab_parts.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_tree_ops.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::files {
namespace {

using korvo_client::files::OpenTarget;
using korvo_client::files::TreeRow;
using korvo_ui::Context;

// A single click on a folder: fold or unfold it, or ask for its children once.
void fold_on_click(KorvoView& v, Context& cx, const TreeRow& row) {
  FilesTab& tab = v.pages.get<FilesView>().tab;
  const std::uint8_t state = fold_state(row, tab.folded);
  tab.selected = row.path;
  if (state != 2) {
    if (state == 0) {
      tab.folded.insert(row.path);
    } else {
      tab.folded.erase(row.path);
    }
    tab.folded_dirty = true;
    tab.update_visible_rows();
    files_persist_folded(v);
    cx.notify();
    return;
  }
  if (tab.expanding && tab.expanding->path == row.path) return cx.notify();
  if (tab.folded.erase(row.path) > 0) tab.folded_dirty = true;
  files_persist_folded(v);
  files_refresh(v, cx, RefreshExpand{row.path});
  tab.expanding = PendingExpand{row.path, cx.app().now() + kExpandPatience, tab.refresh_generation};
  tab.update_visible_rows();
  cx.notify();
}

}  // namespace

void files_row_clicked(KorvoView& v, Context& cx, const TreeRow& row, bool repeated) {
  if (!row.dir) {
    return files_open_file(v, cx, row.path, repeated ? OpenTarget::Pane : OpenTarget::Preview);
  }
  if (!repeated) fold_on_click(v, cx, row);
}

}  // namespace korvo::gui::files
