// korvo/gui/files/files_rows_view.cpp — the rows of the Files tab's tree: the loading rows under
// a folder being listed, and the entry rows with their marks, the drop-target outline and their
// listeners (open or fold on click, the entry menu, outside files dragged and dropped on them).
#include <utility>

#include "korvo/gui/files/drop_target.h"
#include "korvo/gui/files/files_drain.h"
#include "korvo/gui/files/files_tab_parts.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_tab_view.h"
#include "korvo/gui/files/files_tree_ops.h"
#include "korvo/gui/files/row_marks.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/skeleton.h"
#include "korvo/gui/style/tree_rows.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/git_paths.h"
#include "korvo_ui/window.h"

namespace korvo::gui::files {
namespace {

using korvo_client::files::OpenTarget;
using korvo_client::files::TreeRow;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::EventContext;
using korvo_ui::ExternalPaths;
using korvo_ui::px;
using korvo_ui::rem;

// A loading bar starts where an entry's name would: indentation, padding, chevron, icon, gaps.
constexpr float kLoadingIndent = 46;
constexpr float kLoadingWidths[files::kSkeletonRows] = {0.55f, 0.40f, 0.65f};

Element loading_row(const files::SkeletonItem& item, const style::Theme& t,
                    const style::Appearance& a) {
  const float u = a.ui_font_size;
  const std::size_t k = std::min<std::size_t>(item.number, files::kSkeletonRows - 1);
  return div()
      .flex()
      .items_center()
      .w(korvo_ui::relative(1))
      .h(px(style::sized(u, 11)))
      .pl(px(item.depth * style::kTreeIndent + kLoadingIndent))
      .pr(rem(0.5))
      .child(style::skeleton("korvo-files-loading-" + std::to_string(k), t,
                             korvo_ui::relative(kLoadingWidths[k]), style::sized(u, 0)));
}

style::TreeBadge badge_of(const files::RowMark& mark, const style::Theme& t) {
  const style::Rgba color = mark.tone == files::MarkTone::Ok      ? t.ok
                            : mark.tone == files::MarkTone::Alert ? t.alert
                                                                  : t.branch;
  switch (mark.kind) {
    case files::RowMark::Kind::Dot:
      return style::TreeBadge::dot(color);
    case files::RowMark::Kind::Text:
      return style::TreeBadge::letter(mark.text, color);
    case files::RowMark::Kind::None:
      break;
  }
  return style::TreeBadge::none();
}

// A single click on a folder: fold or unfold it, or ask for its children once.
void fold_on_click(KorvoView& v, korvo_ui::Context& cx, const TreeRow& row) {
  files::FilesTab& tab = v.pages.get<files::FilesView>().tab;
  const std::uint8_t state = files::fold_state(row, tab.folded);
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
  files_refresh(v, cx, files::RefreshExpand{row.path});
  tab.expanding = files::PendingExpand{row.path, cx.app().now() + files::kExpandPatience,
                                       tab.refresh_generation};
  tab.update_visible_rows();
  cx.notify();
}

void on_row_click(KorvoView& v, korvo_ui::Context& cx, const TreeRow& row,
                  const korvo_ui::ClickEvent& click) {
  if (click.down.button != korvo_ui::MouseButton::Left ||
      click.up.button != korvo_ui::MouseButton::Left) {
    return;
  }
  const bool repeated = click.click_count() > 1;
  if (!row.dir) {
    return files_open_file(v, cx, row.path, repeated ? OpenTarget::Pane : OpenTarget::Preview);
  }
  if (!repeated) fold_on_click(v, cx, row);
}

void attach_row_listeners(Element& e, const korvo_ui::WeakEntity<KorvoView>& self,
                          const TreeRow& row) {
  e.on_click(view_listener(
      self, [row](KorvoView& v, korvo_ui::Context& cx, const korvo_ui::ClickEvent& click,
                  EventContext&) { on_row_click(v, cx, row, click); }));
  e.on_mouse_down(korvo_ui::MouseButton::Right,
                  view_listener(self, [row](KorvoView& v, korvo_ui::Context& cx,
                                            const korvo_ui::MouseDownEvent&, EventContext& ecx) {
                    // The tab's own right press (the root's menu) must not follow.
                    ecx.stop_propagation();
                    files_entry_menu(v, cx, row.path, row.dir, false);
                  }));
  // A file row stands for its folder's place in the tree: drops there go to the root.
  std::optional<std::string> target = row.dir ? std::optional(row.path) : std::nullopt;
  e.on_drag_move<ExternalPaths>(view_listener(
      self, [target](KorvoView& v, korvo_ui::Context& cx, const ExternalPaths&, QPointF pos,
                     EventContext& ecx) { files_drag_move(v, cx, ecx.bounds(), pos, target); }));
  e.on_drop<ExternalPaths>(view_listener(
      self, [target](KorvoView& v, korvo_ui::Context& cx, const ExternalPaths& dropped,
                     EventContext&) { files_drop(v, cx, dropped, target); }));
}

Element entry_row(KorvoView& v, const TreeRow& row, const style::Appearance& a,
                  korvo_ui::Window& window) {
  const files::FilesTab& tab = v.pages.get<files::FilesView>().tab;
  style::TreeItem item;
  item.badge = badge_of(files::row_mark(tab.changes, row), v.theme);
  // Shown as git quotes it: a name with a line feed stays on its row.
  item.label = korvo_client::git_paths::shown(row.name);
  item.depth = row.depth;
  item.open = files::row_chevron_open(tab, row);
  item.animate = tab.selected == row.path;
  item.selected = tab.doc && tab.doc->path == row.path;
  Element e = style::tree_item("korvo-files-row-" + row.path, item, v.theme, a);
  e.relative();
  attach_row_listeners(e, v.self, row);
  if (row.dir &&
      files::is_drop_target_row(tab, row.path, window.has_active_drag(), window.app().now())) {
    e.child(div()
                .id("korvo-files-row-outline")
                .absolute()
                .inset(px(0))
                .rounded(px(style::corner_radius()))
                .border_1()
                .border_color(style::to_hsla(v.theme.border_strong)));
  }
  return e;
}

}  // namespace

Element render_files_row(KorvoView& v, std::size_t index, korvo_ui::Window& window) {
  const style::Appearance a = files_appearance(v);
  const files::TreeListItem item = v.pages.get<files::FilesView>().tab.list_item(index);
  if (const auto* row = std::get_if<TreeRow>(&item)) return entry_row(v, *row, a, window);
  if (const auto* loading = std::get_if<files::SkeletonItem>(&item)) {
    return loading_row(*loading, v.theme, a);
  }
  return div();
}

}  // namespace korvo::gui::files
