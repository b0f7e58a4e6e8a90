// korvo/gui/files/files_tab_view.cpp — the Files tab in the window: the tree panel's inputs read
// from the window and its list kept in step, the document's drop zone, their arrangement in the
// right sidebar, and the commands of every part of the tab run on the window.
#include "korvo/gui/files/files_tab_view.h"

#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "korvo/gui/files/doc_view_model.h"
#include "korvo/gui/files/drop_target.h"
#include "korvo/gui/files/files_document.h"
#include "korvo/gui/files/files_drain.h"
#include "korvo/gui/files/files_tab_parts.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_tree_ops.h"
#include "korvo/gui/files/files_tree_render.h"
#include "korvo/gui/files/find_bar.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/overloaded.h"
#include "korvo_ui/window.h"

namespace korvo::gui::files {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;

// New, and a right press on the tab: the root's entry menu, once there is a root.
void ask_root_menu(KorvoView& v, korvo_ui::Context& cx) {
  // The menu is for the root of the listed tree, so before the first listing there is no path to
  // ask about and the press does nothing.
  const auto& tree = v.pages.get<FilesView>().tab.tree;
  if (!tree) return;
  files_entry_menu(v, cx, tree->root, true, true);
}

// Runs one command from any part of the tab against the window. The visitor has no catch-all, so a
// new alternative in FilesCommand needs its own lambda here before this compiles.
void run_command(KorvoView& v, korvo_ui::Context& cx, const FilesCommand& command) {
  std::visit(korvo_client::Overloaded{
                 [&](const RootMenuAsked&) { ask_root_menu(v, cx); },
                 [&](const UploadPressed&) { files_pick_upload(v, cx, std::nullopt); },
                 [&](const RefreshPressed&) {
                   files_refresh(v, cx, RefreshRescan{});
                   cx.notify();
                 },
                 [&](const DragMoved& c) { files_drag_move(v, cx, c.bounds, c.x, c.y, c.folder); },
                 [&](const Dropped& c) { files_drop(v, cx, c.paths, c.destination); },
                 [&](const RowClicked& c) { files_row_clicked(v, cx, c.row, c.repeated); },
                 [&](const RowMenuAsked& c) { files_entry_menu(v, cx, c.path, c.dir, false); },
                 [&](const HeaderPressed& c) { files_header_pressed(v, cx, c.id); },
                 [&](const DiskReloadPressed&) { files_disk_reload(v, cx); },
                 [&](const KeepMinePressed&) { files_keep_mine(v, cx); },
                 [&](const ReplaceToggled&) { files_toggle_replace_row(v, cx); },
                 [&](const FindStepped& c) { step_find_match(v, cx, c.forward); },
                 [&](const FindClosed&) { close_find_bar(v, cx); },
                 [&](const ReplaceOnePressed&) { replace_current_match(v, cx); },
                 [&](const ReplaceAllPressed&) { replace_all_matches(v, cx); },
             },
             command);
}

// The list follows the tab's item count, and goes back to the top when the tab asks.
void sync_list(FilesView& files) {
  // Counts alone are compared, and this runs at every draw of the tree: going from 12 items to 15
  // resets the list, while a draw at an unchanged 12 leaves it as it is.
  if (files.list.item_count() != files.tab.list_items) files.list.reset(files.tab.list_items);
  if (files.tab.list_to_top) {
    // Comes after the reset, so the scroll applies to the list at its new length. The request is
    // good for one draw: unless the flag were cleared, each later draw would pull the user back to
    // the top.
    files.list.scroll_to_item(0);
    files.tab.list_to_top = false;
  }
}

// The document's drop zone, drawn at the layout flags already stored.
Element document_area(KorvoView& v, korvo_ui::Window& window) {
  return div().size_full().min_h(px(0)).child(
      render_drop_zone(files_command_sink(v.self), "korvo-files-doc-drop", v.theme.panel_dim)
          .child(render_files_document(v, window)));
}

}  // namespace

// Read afresh at each draw of the tree, so a change of theme or font in the settings shows at the
// next one.
FilesLook files_look(const KorvoView& v) {
  return {.theme = v.theme,
          .ui_size = v.settings.ui_font_size,
          .ui_family = v.settings.ui_font,
          .code_family = v.settings.terminal_font};
}

// The handler holds a weak reference, so it neither keeps the view alive nor runs a command once
// the view is gone. The inner lambda takes the command by reference, so it has to finish before
// the handler returns.
FilesCommandSink files_command_sink(const korvo_ui::WeakEntity<KorvoView>& self) {
  return [self](FilesCommand command, korvo_ui::EventContext&) {
    self.update_if_alive([&](KorvoView& v, korvo_ui::Context& cx) { run_command(v, cx, command); });
  };
}

void files_drag_move(KorvoView& v, korvo_ui::Context& cx, RowBox row, double x, double y,
                     std::optional<std::string> folder) {
  // Asks for a redraw only when the move changed something worth drawing, as the call's result
  // tells. The folder is moved away within the condition and can't be used after it. The time
  // comes from the app's clock, the one the drop hint is later measured with.
  if (drag_move_over_row(v.pages.get<FilesView>().tab, row, x, y, std::move(folder),
                         cx.app().now())) {
    cx.notify();
  }
}

void files_drop(KorvoView& v, korvo_ui::Context& cx, std::vector<std::string> paths,
                std::optional<std::string> destination) {
  // Cleared before the upload is tried, so the highlighted target goes away even when files_upload
  // stops early with an error.
  v.pages.get<FilesView>().tab.drop_target.reset();
  files_upload(v, cx, std::move(paths), std::move(destination));
  cx.notify();
}

Element render_files_tab(KorvoView& v, korvo_ui::Window& window) {
  FilesView& files = v.pages.get<FilesView>();
  // Has to come before the inputs are gathered, since the panel is drawn from this same list and
  // needs its item count to match the tab's.
  sync_list(files);
  const FilesTab& tab = files.tab;
  // The drop hint is worked out at draw time from the current clock, so it disappears with the
  // first draw after it expires. Without a tree there is no root to name and root_place stays
  // empty.
  auto in = std::make_shared<TreeInputs>(TreeInputs{
      .look = files_look(v),
      .tab = tab,
      .list = files.list,
      .machine = endpoint_label(v.machines, v.endpoint),
      .drop_hint = drop_hint(tab, window.has_active_drag(), window.app().now()),
      .root_place = tab.tree ? session_display_name(v, v.endpoint, tab.tree->root) : std::string(),
      .on = files_command_sink(v.self),
  });
  return render_tree_panel(std::move(in));
}

Element render_files_document_area(KorvoView& v, korvo_ui::Window& window) {
  // Takes the width from the sidebar's motion at this moment, as no caller passes one in. The
  // flags have to be stored before the document is drawn, because drawing reads them.
  update_files_layout_flags(v, v.layout_motion.right_sidebar_width(window.app().now()));
  return document_area(v, window);
}

Element render_files_sidebar(KorvoView& v, korvo_ui::Window& window, float width) {
  // Comes before tree_beside_doc is read below; otherwise the arrangement would follow the width
  // of an earlier draw.
  update_files_layout_flags(v, width);
  const FilesTab& tab = v.pages.get<FilesView>().tab;
  // Checked first because tree_beside_doc matters only while a document is open.
  if (!tab.doc) return render_files_tab(v, window);
  if (!tab.tree_beside_doc) return document_area(v, window);
  // The tree column keeps a width derived from the interface font, and the document takes the
  // rest. Its zero minimum width lets it shrink below its content instead of pushing past the
  // sidebar's edge.
  return div()
      .flex()
      .flex_row()
      .size_full()
      .min_h(px(0))
      .child(div()
                 .id("korvo-files-tree-column")
                 .flex_none()
                 .w(px(tree_column_width(v.settings.ui_font_size)))
                 .h_full()
                 .border_r(1)
                 .border_color(style::to_hsla(v.theme.border))
                 .child(render_files_tab(v, window)))
      .child(div().flex_1().min_w_0().h_full().child(document_area(v, window)));
}

}  // namespace korvo::gui::files
