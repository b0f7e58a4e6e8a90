// korvo/gui/files/files_tab_view.cpp — the Files tab's tree panel and the document area: the
// top bar, the body's four states and the two drop zones for outside files.
#include "korvo/gui/files/files_tab_view.h"

#include <array>
#include <utility>
#include <vector>

#include "korvo/gui/files/doc_view_model.h"
#include "korvo/gui/files/drop_target.h"
#include "korvo/gui/files/files_document.h"
#include "korvo/gui/files/files_drain.h"
#include "korvo/gui/files/files_tab_parts.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_tree_ops.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/notice.h"
#include "korvo/gui/style/skeleton.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_ui/window.h"

namespace korvo::gui::files {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::EventContext;
using korvo_ui::ExternalPaths;
using korvo_ui::px;
using korvo_ui::rem;
using style::sized;

// The loading skeleton's bars, as fractions of their rows.
constexpr std::array<float, 3> kSkeletonWidths{0.70f, 0.55f, 0.80f};

// New, and a right press on the tab: the root's entry menu, once there is a root.
void ask_root_menu(KorvoView& v, korvo_ui::Context& cx) {
  const auto& tree = v.pages.get<files::FilesView>().tab.tree;
  if (!tree) return;
  files_entry_menu(v, cx, tree->root, true, true);
}

Element square_icon(std::string_view name, float side, style::Rgba color) {
  return style::icon(name).size(px(side)).flex_shrink_0().text_color(style::to_hsla(color));
}

Element header_row(KorvoView& v, const style::Appearance& a) {
  const style::Theme& t = v.theme;
  const float u = a.ui_font_size;
  auto button = [&](std::string id, std::string_view icon, std::string tooltip) {
    return style::toolbar_icon_button(t, a, std::move(id), style::icon_bytes(icon),
                                      std::move(tooltip), false, false);
  };
  return div()
      .flex()
      .items_center()
      .gap(rem(0.5))
      .py(rem(0.5))
      .px(rem(0.75))
      .border_b(1)
      .border_color(style::to_hsla(t.border))
      .child(square_icon("server", sized(u, 0), t.muted))
      .child(korvo_ui::text(endpoint_label(v.machines, v.endpoint))
                 .id("korvo-files-machine")
                 .flex_grow()
                 .min_w_0()
                 .overflow_hidden()
                 .whitespace_nowrap()
                 .text_ellipsis()
                 .text_size(px(sized(u, -1)))
                 .font_bold()
                 .text_color(style::to_hsla(t.panel_fg)))
      .child(button("korvo-files-new", "plus", "New file or folder")
                 .on_click(view_click(v.self, &ask_root_menu)))
      .child(button("korvo-files-upload", "upload", "Upload files")
                 .on_click(view_click(v.self,
                                      [](KorvoView& v, korvo_ui::Context& cx) {
                                        files_pick_upload(v, cx, std::nullopt);
                                      })))
      .child(button("korvo-files-refresh", "refresh-cw", "Refresh")
                 .on_click(view_click(v.self, [](KorvoView& v, korvo_ui::Context& cx) {
                   files_refresh(v, cx, files::RefreshRescan{});
                   cx.notify();
                 })));
}

Element folder_row(KorvoView& v, const style::Appearance& a, korvo_ui::Window& window) {
  const style::Theme& t = v.theme;
  const float u = a.ui_font_size;
  const files::FilesTab& tab = v.pages.get<files::FilesView>().tab;
  const auto hint = files::drop_hint(tab, window.has_active_drag(), window.app().now());
  std::string label;
  if (hint) {
    label = *hint;
  } else if (tab.tree) {
    label = session_display_name(v, v.endpoint, tab.tree->root);
  }
  return div()
      .flex()
      .items_center()
      .gap(rem(0.5))
      .pt(rem(0.5))
      .px(rem(0.75))
      .child(square_icon(hint ? "upload" : "folder", sized(u, 0), hint ? t.panel_fg : t.muted)
                 .id("korvo-files-folder-icon"))
      .child(korvo_ui::text(std::move(label))
                 .id("korvo-files-folder")
                 .flex_grow()
                 .min_w_0()
                 .overflow_hidden()
                 .whitespace_nowrap()
                 .text_ellipsis()
                 .text_size(px(sized(u, -1)))
                 .text_color(style::to_hsla(hint ? t.panel_fg : t.muted)));
}

Element loading_skeleton(const style::Theme& t, const style::Appearance& a) {
  Element column = div().id("korvo-files-skeleton").flex().flex_col().p(rem(0.5));
  for (Element& line : style::skeleton_lines(t, a, "korvo-files-skeleton", sized(a.ui_font_size, 0),
                                             kSkeletonWidths, 0, kSkeletonWidths.size(), 0)) {
    column.child(std::move(line));
  }
  return column;
}

Element error_line(const std::string& error, const style::Theme& t, float u) {
  return div()
      .id("korvo-files-error")
      .flex()
      .items_center()
      .flex_shrink_0()
      .h(px(sized(u, 15)))
      .px(rem(0.75))
      .border_t(1)
      .border_color(style::to_hsla(t.border))
      .child(korvo_ui::text(error)
                 .id("korvo-files-error-text")
                 .min_w_0()
                 .overflow_hidden()
                 .whitespace_nowrap()
                 .text_ellipsis()
                 .text_size(px(sized(u, -1)))
                 .text_color(style::to_hsla(t.alert)));
}

// The list follows the tab's item count, and goes back to the top when the tab asks.
void sync_list(FilesView& files) {
  if (files.list.item_count() != files.tab.list_items) files.list.reset(files.tab.list_items);
  if (files.tab.list_to_top) {
    files.list.scroll_to_item(0);
    files.tab.list_to_top = false;
  }
}

Element rows_region(KorvoView& v, const style::Appearance& a) {
  FilesView& files = v.pages.get<files::FilesView>();
  sync_list(files);
  Element region = div().flex().flex_col().flex_grow().flex_shrink().flex_basis(px(0)).min_h(px(0));
  if (files.tab.tree_error)
    region.child(error_line(*files.tab.tree_error, v.theme, a.ui_font_size));
  // The list builds its rows while this frame is laid out, when the view is still the one here.
  Element rows =
      korvo_ui::list(files.list,
                     [&v](std::size_t i, korvo_ui::Window& w) { return render_files_row(v, i, w); })
          .id("korvo-files-list")
          .size_full();
  return std::move(region).child(div()
                                     .flex_grow()
                                     .flex_shrink()
                                     .flex_basis(px(0))
                                     .min_h(px(0))
                                     .pt(rem(0.5))
                                     .px(rem(0.5))
                                     .child(std::move(rows)));
}

Element body(KorvoView& v, const style::Appearance& a) {
  const files::FilesTab& tab = v.pages.get<files::FilesView>().tab;
  if (!tab.tree) {
    if (tab.tree_error) {
      return style::centered_notice(*tab.tree_error, v.theme, a).id("korvo-files-notice");
    }
    return loading_skeleton(v.theme, a);
  }
  if (tab.tree->rows.empty()) {
    return style::centered_notice_static("This folder is empty", v.theme, a)
        .id("korvo-files-notice");
  }
  return rows_region(v, a);
}

// A zone's border shows while outside files are over it; the zone takes them into the root.
Element drop_zone(KorvoView& v, std::string id, style::Rgba dragged_border) {
  const korvo_ui::Hsla shown = style::to_hsla(dragged_border);
  Element zone =
      div()
          .id(std::move(id))
          .size_full()
          .min_h(px(0))
          .border_1()
          .border_color(korvo_ui::Hsla{0, 0, 0, 0})
          .drag_over<ExternalPaths>([shown](korvo_ui::Style& s) { s.border_color(shown); });
  zone.on_drag_move<ExternalPaths>(view_listener(
      v.self, [](KorvoView& v, korvo_ui::Context& cx, const ExternalPaths&, QPointF pos,
                 EventContext& ecx) { files_drag_move(v, cx, ecx.bounds(), pos, std::nullopt); }));
  zone.on_drop<ExternalPaths>(
      view_listener(v.self, [](KorvoView& v, korvo_ui::Context& cx, const ExternalPaths& dropped,
                               EventContext&) { files_drop(v, cx, dropped, std::nullopt); }));
  return zone;
}

// The document's drop zone, drawn at the layout flags already stored.
Element document_area(KorvoView& v, korvo_ui::Window& window) {
  return div().size_full().min_h(px(0)).child(
      drop_zone(v, "korvo-files-doc-drop", v.theme.panel_dim)
          .child(render_files_document(v, window)));
}

}  // namespace

style::Appearance files_appearance(const KorvoView& v) {
  style::Appearance a;
  a.ui_font_family = v.settings.ui_font;
  a.ui_font_size = v.settings.ui_font_size;
  return a;
}

void files_drag_move(KorvoView& v, korvo_ui::Context& cx, QRectF bounds, QPointF pos,
                     std::optional<std::string> folder) {
  const files::RowBox row{bounds.left(), bounds.top(), bounds.right(), bounds.bottom()};
  if (files::drag_move_over_row(v.pages.get<files::FilesView>().tab, row, pos.x(), pos.y(),
                                std::move(folder), cx.app().now())) {
    cx.notify();
  }
}

void files_drop(KorvoView& v, korvo_ui::Context& cx, const ExternalPaths& dropped,
                std::optional<std::string> destination) {
  v.pages.get<files::FilesView>().tab.drop_target.reset();
  std::vector<std::string> paths;
  paths.reserve(dropped.paths.size());
  for (const auto& path : dropped.paths) paths.push_back(path.string());
  files_upload(v, cx, std::move(paths), std::move(destination));
  cx.notify();
}

Element render_files_tab(KorvoView& v, korvo_ui::Window& window) {
  const style::Appearance a = files_appearance(v);
  Element zone = drop_zone(v, "korvo-files-drop", v.theme.border_strong);
  zone.on_mouse_down(korvo_ui::MouseButton::Right, view_click(v.self, &ask_root_menu));
  zone.child(div()
                 .relative()
                 .flex()
                 .flex_col()
                 .size_full()
                 .min_h(px(0))
                 .child(div()
                            .flex()
                            .flex_col()
                            .flex_shrink_0()
                            .child(header_row(v, a))
                            .child(folder_row(v, a, window)))
                 .child(body(v, a)));
  return div().size_full().min_h(px(0)).child(std::move(zone));
}

Element render_files_document_area(KorvoView& v, korvo_ui::Window& window) {
  update_files_layout_flags(v, v.layout_motion.right_sidebar_width(window.app().now()));
  return document_area(v, window);
}

Element render_files_sidebar(KorvoView& v, korvo_ui::Window& window, float width) {
  update_files_layout_flags(v, width);
  const files::FilesTab& tab = v.pages.get<files::FilesView>().tab;
  if (!tab.doc) return render_files_tab(v, window);
  if (!tab.tree_beside_doc) return document_area(v, window);
  return div()
      .flex()
      .flex_row()
      .size_full()
      .min_h(px(0))
      .child(div()
                 .id("korvo-files-tree-column")
                 .flex_none()
                 .w(px(files::tree_column_width(v.settings.ui_font_size)))
                 .h_full()
                 .border_r(1)
                 .border_color(style::to_hsla(v.theme.border))
                 .child(render_files_tab(v, window)))
      .child(div().flex_1().min_w_0().h_full().child(document_area(v, window)));
}

}  // namespace korvo::gui::files
