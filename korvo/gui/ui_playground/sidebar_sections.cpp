// Sections 20 to 22: the QR code of a demo pairing link, a miniature sidebar (a collapsible
// group header with an add button, two workspace rows and an agent row) and a small file tree.
#include <string>
#include <utility>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/qr_code.h"
#include "korvo/gui/style/svg_document.h"
#include "korvo/gui/style/tree_rows.h"
#include "korvo/gui/ui_playground/playground_builders.h"
#include "korvo/gui/ui_playground/playground_sections.h"
#include "korvo/gui/ui_playground/ui_playground_view.h"

namespace korvo::gui::ui_playground {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::to_hsla;
using style::TreeBadge;

// Side length in pixels passed to the QR code builder; the caption beside it takes its own width.
constexpr float kQrSize = 176;
constexpr float kHeaderHeight = 22;
constexpr float kTreeWidth = 280;
constexpr std::uint8_t kAddCorners = 2;

// Wraps a change of the demo state as a click listener. `f` receives the state by reference and is
// called through a const closure, so it must be callable as const; the lambdas passed below
// capture nothing and qualify.
template <class F>
auto sidebar_click(const UiPlaygroundView& v, F f) {
  // The listener holds the view's weak handle by value, not `v`, so it neither keeps the view
  // alive nor refers to it after it is gone. The handle is copied while the section is built, so
  // `self` has to be set on the view before its first draw.
  return [weak = v.self, f = std::move(f)](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) {
    // A click that arrives after the view is gone does nothing. Otherwise the state changes first
    // and the notify follows, so the redraw shows the new state.
    weak.update_if_alive([&](UiPlaygroundView& view, korvo_ui::Context& cx) {
      f(view.state);
      cx.notify();
    });
  };
}

}  // namespace

// Fixed text, so the code drawn from it stays the same between draws. Its length adds up as 13 for
// the scheme and path, 32 for the hex id, 6 for the query key and 19 for the grouped code, 70 in
// all.
std::string demo_pairing_link() {
  return "korvo://pair/a1b2c3d4e5f60718293a4b5c6d7e8f90?code=K7QX-3MPA-R9TZ-W4HD";
}

Element qr_content(const UiPlaygroundView& v) {
  return div()
      .flex()
      .items_center()
      .gap(px(16))
      .child(div().id("pg-qr").child(style::qr_code(demo_pairing_link(), kQrSize)))
      .child(div()
                 .id("pg-qr-caption")
                 .text_size(px(ui_size(v, -1)))
                 .text_color(to_hsla(v.theme.muted))
                 .child(text("Always dark on light, whatever the theme: a scanner needs the "
                             "contrast.")));
}

// Builds the header's two click targets first, then the agent row, and stacks them around two
// sample workspace rows. Only the chevron depends on the collapsed flag: right when collapsed,
// down when open.
Element sidebar_content(const UiPlaygroundView& v) {
  const style::Theme& t = v.theme;
  const float r = style::corner_radius();
  // The toggle takes the header width the add button leaves, and the rule inside it takes what the
  // label leaves, so a click on the rule toggles the group as well. The hover colour is captured
  // by value, which keeps the closure independent of the theme reference.
  Element toggle =
      div()
          .id("pg-section-toggle")
          .flex()
          .items_center()
          .gap(px(4))
          .flex_1()
          .cursor_pointer()
          .text_size(px(ui_size(v, -2)))
          .font_weight(700)
          .text_color(to_hsla(t.muted))
          .hover([fg = to_hsla(t.panel_fg)](korvo_ui::Style& s) { s.text_color(fg); })
          .child(style::icon(v.state.workspaces_collapsed ? "chevron-right" : "chevron-down")
                     .id("pg-section-chevron")
                     .size(px(12))
                     .text_color(to_hsla(t.muted)))
          .child(text("WORKSPACES"))
          .child(div().flex_1().h(px(1)).bg(to_hsla(t.border)))
          .on_click(sidebar_click(v, [](PlaygroundState& s) { s.toggle_workspaces(); }));
  // A 22 px square, as tall as the header, so it fills the header's height without stretching it.
  Element add = div()
                    .id("pg-section-add")
                    .flex()
                    .items_center()
                    .justify_center()
                    .size(px(22))
                    .rounded(px(r))
                    .cursor_pointer();
  // The element is moved into the helper and taken back from its result. The icon and listener
  // have to be added after this, to the returned element.
  add = style::tinted_child_b(std::move(add), t.panel, kAddCorners);
  add.child(style::icon("plus").size(px(11)).text_color(to_hsla(t.muted)))
      .on_click(sidebar_click(v, [](PlaygroundState& s) { s.on_add_workspace(); }));
  // The negative right margin lets the header reach 12 px past the column's right edge, which
  // moves the add button outwards while the rows below keep their width.
  Element header = div()
                       .flex()
                       .items_center()
                       .justify_between()
                       .h(px(kHeaderHeight))
                       .pl(px(8))
                       .mr(px(-12))
                       .child(std::move(toggle))
                       .child(std::move(add));
  // The name takes the free width and is cut short when it does not fit, so the status dot and its
  // label stay at the right end. Both share the accent colour.
  Element agent =
      div()
          .id("pg-agent-row")
          .flex()
          .items_center()
          .gap(px(8))
          .w_full()
          .py(px(4))
          .px(px(8))
          .rounded(px(r))
          .child(style::svg_element(style::brand_mark("omp"))
                     .size(px(14))
                     .text_color(to_hsla(t.muted)))
          .child(div()
                     .flex_1()
                     .truncate()
                     .text_size(px(ui_size(v, 0)))
                     .text_color(to_hsla(t.panel_fg))
                     .child(text("quiet-comet")))
          .child(div()
                     .flex()
                     .items_center()
                     .gap(px(4))
                     .text_size(px(ui_size(v, -2)))
                     .text_color(to_hsla(t.accent))
                     .child(style::status_dot(t.accent, 10))
                     .child(text("working")));
  return div()
      .flex()
      .flex_col()
      .gap(px(8))
      .w_full()
      .child(std::move(header))
      .child(workspace_row(v, true).id("pg-workspace-selected"))
      .child(workspace_row(v, false).id("pg-workspace"))
      .child(std::move(agent));
}

// Draws the tree from a flat list: the order of the rows and their depth numbers alone give the
// nesting, so a child must directly follow its folder or a sibling's subtree.
Element file_tree_content(const UiPlaygroundView& v) {
  const style::Theme& t = v.theme;
  style::Appearance appearance;
  // Only the interface font size is carried over from the view's current settings; the other
  // appearance values keep their defaults.
  appearance.ui_font_size = v.current.ui_font_size;
  struct Row {
    const char* id;
    style::TreeItem item;
  };
  // After the name come the depth and an optional flag. The flag is true for src and korvo, which
  // have rows beneath them, false for korvo-client, which has none, and absent for the files. For
  // example main.cpp at depth 2 belongs to korvo at depth 1, and README.md returns to depth 0.
  const Row rows[] = {
      {"pg-tree-src", {TreeBadge::dot(t.branch), "src", 0, true, false, false}},
      {"pg-tree-client", {TreeBadge::none(), "korvo-client", 1, false, false, false}},
      {"pg-tree-gui", {TreeBadge::dot(t.branch), "korvo", 1, true, false, false}},
      {"pg-tree-main", {TreeBadge::letter("M", t.branch), "main.cpp", 2, std::nullopt, false,
                        false}},
      {"pg-tree-new", {TreeBadge::letter("?", t.ok), "notes.cpp", 2, std::nullopt, false, false}},
      {"pg-tree-readme", {TreeBadge::none(), "README.md", 0, std::nullopt, false, false}},
  };
  // Fills a narrow page but stops growing at 280 px.
  Element column = div().flex().flex_col().w_full().max_w(px(kTreeWidth));
  // child() is used for its effect on `column`; its result is not needed.
  for (const Row& row : rows) column.child(style::tree_item(row.id, row.item, t, appearance));
  return column;
}

}  // namespace korvo::gui::ui_playground
