// korvo/gui/files/files_tree_render.cpp — the tree panel, its rows and the drop zones.
#include "korvo/gui/files/files_tree_render.h"

#include <array>
#include <utility>
#include <vector>

#include "korvo/gui/files/drop_target.h"
#include "korvo/gui/files/row_marks.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/notice.h"
#include "korvo/gui/style/skeleton.h"
#include "korvo/gui/style/tree_rows.h"
#include "korvo_client/git_paths.h"
#include "korvo_ui/window.h"

namespace korvo::gui::files {
namespace {

using korvo_client::files::TreeRow;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::EventContext;
using korvo_ui::ExternalPaths;
using korvo_ui::px;
using korvo_ui::rem;
using style::sized;

// The loading skeleton's bars, as fractions of their rows.
constexpr std::array<float, 3> kSkeletonWidths{0.70f, 0.55f, 0.80f};
// A loading bar starts where an entry's name would: indentation, padding, chevron, icon, gaps.
constexpr float kLoadingIndent = 46;
constexpr float kLoadingWidths[kSkeletonRows] = {0.55f, 0.40f, 0.65f};

RowBox box_of(const QRectF& bounds) {
  return {bounds.left(), bounds.top(), bounds.right(), bounds.bottom()};
}

std::vector<std::string> paths_of(const ExternalPaths& dropped) {
  std::vector<std::string> paths;
  paths.reserve(dropped.paths.size());
  for (const auto& path : dropped.paths) paths.push_back(path.string());
  return paths;
}

// Outside files dragged over `e` aim at `folder` (none: the root), and go there when dropped.
void take_outside_files(Element& e, const FilesCommandSink& on, std::optional<std::string> folder) {
  e.on_drag_move<ExternalPaths>([on, folder](const ExternalPaths&, QPointF pos, EventContext& ecx) {
    on(DragMoved{box_of(ecx.bounds()), pos.x(), pos.y(), folder}, ecx);
  });
  e.on_drop<ExternalPaths>([on, folder](const ExternalPaths& dropped, EventContext& ecx) {
    on(Dropped{paths_of(dropped), folder}, ecx);
  });
}

Element square_icon(std::string_view name, float side, style::Rgba color) {
  return style::icon(name).size(px(side)).flex_shrink_0().text_color(style::to_hsla(color));
}

Element header_row(const TreeInputs& in, const style::Appearance& a) {
  const style::Theme& t = in.look.theme;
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
      .child(korvo_ui::text(in.machine)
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
                 .on_click(send(in.on, RootMenuAsked{})))
      .child(button("korvo-files-upload", "upload", "Upload files")
                 .on_click(send(in.on, UploadPressed{})))
      .child(button("korvo-files-refresh", "refresh-cw", "Refresh")
                 .on_click(send(in.on, RefreshPressed{})));
}

Element folder_row(const TreeInputs& in, const style::Appearance& a) {
  const style::Theme& t = in.look.theme;
  const float u = a.ui_font_size;
  const bool hint = in.drop_hint.has_value();
  return div()
      .flex()
      .items_center()
      .gap(rem(0.5))
      .pt(rem(0.5))
      .px(rem(0.75))
      .child(square_icon(hint ? "upload" : "folder", sized(u, 0), hint ? t.panel_fg : t.muted)
                 .id("korvo-files-folder-icon"))
      .child(korvo_ui::text(hint ? *in.drop_hint : in.root_place)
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

Element rows_region(const std::shared_ptr<const TreeInputs>& in, const style::Appearance& a) {
  Element region = div().flex().flex_col().flex_grow().flex_shrink().flex_basis(px(0)).min_h(px(0));
  if (in->tab.tree_error) {
    region.child(error_line(*in->tab.tree_error, in->look.theme, a.ui_font_size));
  }
  // The list builds its rows while this frame is laid out, from the inputs it holds.
  Element rows =
      korvo_ui::list(
          in->list, [in](std::size_t i, korvo_ui::Window& w) { return render_tree_row(*in, i, w); })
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

Element body(const std::shared_ptr<const TreeInputs>& in, const style::Appearance& a) {
  const FilesTab& tab = in->tab;
  const style::Theme& t = in->look.theme;
  if (!tab.tree) {
    if (tab.tree_error) {
      return style::centered_notice(*tab.tree_error, t, a).id("korvo-files-notice");
    }
    return loading_skeleton(t, a);
  }
  if (tab.tree->rows.empty()) {
    return style::centered_notice_static("This folder is empty", t, a).id("korvo-files-notice");
  }
  return rows_region(in, a);
}

Element loading_row(const SkeletonItem& item, const style::Theme& t, const style::Appearance& a) {
  const float u = a.ui_font_size;
  const std::size_t k = std::min<std::size_t>(item.number, kSkeletonRows - 1);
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

style::TreeBadge badge_of(const RowMark& mark, const style::Theme& t) {
  const style::Rgba color = mark.tone == MarkTone::Ok      ? t.ok
                            : mark.tone == MarkTone::Alert ? t.alert
                                                           : t.branch;
  switch (mark.kind) {
    case RowMark::Kind::Dot:
      return style::TreeBadge::dot(color);
    case RowMark::Kind::Text:
      return style::TreeBadge::letter(mark.text, color);
    case RowMark::Kind::None:
      break;
  }
  return style::TreeBadge::none();
}

void attach_row_listeners(Element& e, const FilesCommandSink& on, const TreeRow& row) {
  e.on_click([on, row](const korvo_ui::ClickEvent& click, EventContext& ecx) {
    if (click.down.button != korvo_ui::MouseButton::Left ||
        click.up.button != korvo_ui::MouseButton::Left) {
      return;
    }
    on(RowClicked{row, click.click_count() > 1}, ecx);
  });
  e.on_mouse_down(korvo_ui::MouseButton::Right,
                  [on, menu = RowMenuAsked{row.path, row.dir}](const korvo_ui::MouseDownEvent&,
                                                               EventContext& ecx) {
                    // The tab's own right press (the root's menu) must not follow.
                    ecx.stop_propagation();
                    on(menu, ecx);
                  });
  // A file row stands for its folder's place in the tree: drops there go to the root.
  take_outside_files(e, on, row.dir ? std::optional(row.path) : std::nullopt);
}

Element entry_row(const TreeInputs& in, const TreeRow& row, const style::Appearance& a,
                  korvo_ui::Window& window) {
  const FilesTab& tab = in.tab;
  const style::Theme& t = in.look.theme;
  style::TreeItem item;
  item.badge = badge_of(row_mark(tab.changes, row), t);
  // Shown as git quotes it: a name with a line feed stays on its row.
  item.label = korvo_client::git_paths::shown(row.name);
  item.depth = row.depth;
  item.open = row_chevron_open(tab, row);
  item.animate = tab.selected == row.path;
  item.selected = tab.doc && tab.doc->path == row.path;
  Element e = style::tree_item("korvo-files-row-" + row.path, item, t, a);
  e.relative();
  attach_row_listeners(e, in.on, row);
  if (row.dir && is_drop_target_row(tab, row.path, window.has_active_drag(), window.app().now())) {
    e.child(div()
                .id("korvo-files-row-outline")
                .absolute()
                .inset(px(0))
                .rounded(px(style::corner_radius()))
                .border_1()
                .border_color(style::to_hsla(t.border_strong)));
  }
  return e;
}

}  // namespace

Element render_drop_zone(const FilesCommandSink& on, std::string id, style::Rgba dragged_border) {
  const korvo_ui::Hsla shown = style::to_hsla(dragged_border);
  Element zone =
      div()
          .id(std::move(id))
          .size_full()
          .min_h(px(0))
          .border_1()
          .border_color(korvo_ui::Hsla{0, 0, 0, 0})
          .drag_over<ExternalPaths>([shown](korvo_ui::Style& s) { s.border_color(shown); });
  take_outside_files(zone, on, std::nullopt);
  return zone;
}

Element render_tree_panel(std::shared_ptr<const TreeInputs> in) {
  const style::Appearance a = files_appearance(in->look);
  Element zone = render_drop_zone(in->on, "korvo-files-drop", in->look.theme.border_strong);
  zone.on_mouse_down(korvo_ui::MouseButton::Right,
                     [on = in->on](const korvo_ui::MouseDownEvent&, EventContext& ecx) {
                       on(RootMenuAsked{}, ecx);
                     });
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
                            .child(header_row(*in, a))
                            .child(folder_row(*in, a)))
                 .child(body(in, a)));
  return div().size_full().min_h(px(0)).child(std::move(zone));
}

Element render_tree_row(const TreeInputs& in, std::size_t index, korvo_ui::Window& window) {
  const style::Appearance a = files_appearance(in.look);
  const TreeListItem item = in.tab.list_item(index);
  if (const auto* row = std::get_if<TreeRow>(&item)) return entry_row(in, *row, a, window);
  if (const auto* loading = std::get_if<SkeletonItem>(&item)) {
    return loading_row(*loading, in.look.theme, a);
  }
  return div();
}

}  // namespace korvo::gui::files
