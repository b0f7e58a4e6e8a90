// korvo/gui/left_sidebar/sidebar_chrome.cpp — the left sidebar's shared builders.
#include "korvo/gui/left_sidebar/sidebar_chrome.h"

#include <algorithm>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/skeleton.h"
#include "korvo/gui/style/tree_rows.h"
#include "korvo/gui/window/menus/workspace_menu.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/root/window_background.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/sidebar_state.h"

namespace korvo::gui::left_sidebar {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

// The probe shares the hover list with the highlight layer that render_sidebar places ahead of the
// rows, so a row without this child gets no hover highlight.
Element hover_tracker(const SidebarCells& cells) { return style::row_probe(cells.hover); }

Element selection_tracker(const style::GlideTarget& cell) {
  // Captures the handle, not the rectangle. The bounds are written through it once they are known,
  // which is how they reach the layer built earlier from the same cell.
  return style::bounds_reporter([cell](QRectF bounds) { *cell = bounds; });
}

float sidebar_row_radius(const KorvoView& v) {
  return v.settings.pane_gaps ? style::corner_radius() : 0.0f;
}

// With a 13 px interface text and `by` 2 the result is 11; with 9 px it would be 7 and is held at
// 8. Below 8 px the "smaller" text is therefore larger than the interface text.
float sidebar_text_size(const KorvoView& v, float by) {
  return std::max(v.settings.ui_font_size - by, 8.0f);
}

Element sidebar_row(std::string id, const KorvoView& v) {
  return div()
      .id(std::move(id))
      .relative()
      .flex()
      .flex_row()
      .items_center()
      .gap(px(8))
      .h(px(28))
      .px(px(8))
      .rounded(px(sidebar_row_radius(v)))
      .cursor_pointer()
      .text_size(px(v.settings.ui_font_size));
}

// Two siblings share the row: the clickable cluster and the optional action button. Keeping the
// button outside the cluster means a click on it does not also fold the section.
Element render_sidebar_section_header(const KorvoView& v, SectionHeaderSpec spec) {
  const Instant now = v.window.frame_time();
  const auto& toggled = v.sidebar.last_toggled_header;
  // One record covers all headers, so clicking a second header ends the first one's turn. The
  // click is stamped by the app clock and may be later than this frame's time; that counts as just
  // clicked. At 399 ms the chevron still turns, at 400 ms it no longer does.
  const bool animate = toggled && toggled->first == spec.id &&
                       (now < toggled->second || now - toggled->second < kFoldTurnWindow);
  Element cluster =
      div()
          .id(spec.id)
          .flex()
          .flex_row()
          .items_center()
          .flex_1()
          .min_w_0()
          .pl(px(8))
          .gap(px(8))
          .cursor_pointer()
          .font_weight(700)
          .text_size(px(sidebar_text_size(v, 2)))
          .text_color(to_hsla(v.theme.muted))
          .child(sidebar_slot().child(style::disclosure_chevron(
              spec.id + "-chevron", !spec.collapsed, animate, v.theme.muted, 12)))
          .child(korvo_ui::text(spec.label))
          .child(div().flex_1().h(px(1)).bg(to_hsla(v.theme.border)))
          .on_click(view_click(v.self, [id = spec.id, toggle = std::move(spec.on_toggle)](
                                           KorvoView& v, korvo_ui::Context& cx) {
            // Recorded before the toggle runs, so the redraw the toggle asks for already finds the
            // time stamp. The id is copied into the handler because `spec` is gone by the time of
            // the click.
            v.sidebar.last_toggled_header.emplace(id, cx.app().now());
            toggle(v, cx);
          }));
  if (spec.context_menu) {
    cluster.on_mouse_down(
        korvo_ui::MouseButton::Right,
        view_listener(v.self, [](KorvoView& v, korvo_ui::Context& cx,
                                 const korvo_ui::MouseDownEvent&, korvo_ui::EventContext& ecx) {
          // Keeps the right press from reaching handlers of enclosing elements, which could react
          // to it as well.
          ecx.stop_propagation();
          open_workspace_menu(v, cx, GitHubTarget{});
        }));
  }
  // Without pane gaps the column in render_sidebar has 4 px of right padding, and the -4 margin
  // cancels it, so the header reaches the sidebar's edge. With gaps that padding is 0 and so is
  // the margin.
  Element row = div()
                    .flex()
                    .flex_row()
                    .items_center()
                    .justify_between()
                    .h(px(24))
                    .mr(px(v.settings.pane_gaps ? 0 : -4))
                    .child(std::move(cluster));
  if (spec.action) {
    // `spec` was taken by value, so its action can be emptied by the moves below without touching
    // the caller's data.
    HeaderAction& action = *spec.action;
    row.child(style::square_icon_button(
                  action.id, std::move(action.icon),
                  action.engaged ? style::ButtonKind::Secondary : style::ButtonKind::Ghost, v.theme,
                  20)
                  .ml(rem(0.25f))
                  .mr(px(v.settings.pane_gaps ? 5 : 9))
                  .tooltip(style::text_tooltip(v.theme, action.tooltip, v.settings.ui_font_size))
                  .on_click(view_click(v.self, std::move(action.on_click))));
  }
  return row;
}

// For the widths 0.55 and 0.7 the first row gets the ids 0 and 1, the second 2 and 3. Rows are 28
// px high like sidebar_row. An empty span yields an empty column.
Element render_sidebar_skeleton(const KorvoView& v, const std::string& id,
                                std::span<const float> widths) {
  Element column = div().flex().flex_col().gap(rem(0.25f));
  for (std::size_t i = 0; i < widths.size(); ++i) {
    column.child(div()
                     .flex()
                     .flex_row()
                     .items_center()
                     .gap(px(8))
                     .h(px(28))
                     .px(px(8))
                     .child(sidebar_slot().child(
                         style::skeleton(fmt::format("{}-{}", id, 2 * i), v.theme, 10, 10)))
                     .child(div().flex_1().min_w_0().child(style::skeleton(
                         fmt::format("{}-{}", id, 2 * i + 1), v.theme,
                         korvo_ui::relative(widths[i]), v.settings.ui_font_size * 0.8f))));
  }
  return column;
}

// The text sits in a cell of its own that may shrink below its natural width; without min_w_0 a
// long notice would keep its full width and the ellipsis would not appear.
Element render_sidebar_row(const KorvoView& v, std::string text, style::Rgba color) {
  return div()
      .flex()
      .flex_row()
      .items_center()
      .px(px(8))
      .min_w_0()
      .h(px(24))
      .overflow_hidden()
      .text_size(px(sidebar_text_size(v, 1)))
      .text_color(to_hsla(color))
      .child(div().min_w_0().overflow_hidden().whitespace_nowrap().text_ellipsis().child(
          korvo_ui::text(std::move(text))));
}

Element render_sidebar_empty(const KorvoView& v, std::string id, std::string text) {
  return div()
      .id(std::move(id))
      .flex()
      .flex_row()
      .items_center()
      .h(px(24))
      .pl(px(8))
      .text_size(px(v.settings.ui_font_size))
      .text_color(to_hsla(v.theme.muted))
      .child(korvo_ui::text(std::move(text)));
}

Element render_sidebar_count_row(style::Rgba color, style::SvgDocument icon, std::uint64_t count,
                                 float size) {
  return div()
      .flex()
      .flex_row()
      .items_center()
      .flex_none()
      .gap(px(3))
      .text_size(px(size))
      .text_color(to_hsla(color))
      .child(style::svg_element(std::move(icon)).size(px(size)).flex_none())
      .child(korvo_ui::text(std::to_string(count)));
}

// A fixed width keeps labels aligned whatever the mark: a 12 px chevron and a 10 px placeholder
// block share the same centre line.
Element sidebar_slot() {
  return div().w(px(14)).flex_none().flex().items_center().justify_center();
}

// Chain children onto the result. Its neighbours should be flex_none, as the agent row's icon is,
// so that the text gives way and not they.
Element ellipsis_cell() {
  return div().flex_1().min_w_0().overflow_hidden().whitespace_nowrap().text_ellipsis();
}

Element sidebar_icon_slot(style::SvgDocument icon, style::Rgba color, float size) {
  return sidebar_slot().child(
      style::svg_element(std::move(icon)).size(px(size)).flex_none().text_color(to_hsla(color)));
}

// With gaps on: no work page gives true, a work page without a split gives false, and a work page
// beside a split gives true again. Without gaps it is false throughout.
bool sidebar_tinted(const KorvoView& v) {
  return v.settings.pane_gaps && !(work_page_open(v) && v.split_axis == SplitAxis::None);
}

// The order matters: the accent goes into the background first, and the result is then mixed
// halfway to muted, which also halves the accent's share. A light theme takes 0.12 of the accent,
// a dark one 0.05.
style::Rgba sidebar_tint(const KorvoView& v) {
  style::Rgba base = v.theme.window_bg;
  if (sidebar_tinted(v)) {
    base = mix_toward(base, v.theme.accent, style::is_light_theme(v.theme) ? 0.12f : 0.05f);
  }
  return mix_toward(base, v.theme.muted, 0.5f);
}

}  // namespace korvo::gui::left_sidebar
