// Sections 23 to 27: static miniatures of a command palette, a workspace folder picker, a status
// bar and a tooltip, and a row of feedback texts with two pulsing skeletons and a shortcut chip.
// No listeners.
#include <string>
#include <utility>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/skeleton.h"
#include "korvo/gui/ui_playground/playground_builders.h"
#include "korvo/gui/ui_playground/playground_sections.h"
#include "korvo/gui/ui_playground/ui_playground_view.h"

namespace korvo::gui::ui_playground {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::text;
using style::to_hsla;

// Shared by the command palette and the folder picker, which both get their frame from panel().
constexpr float kPanelWidth = 360;
constexpr float kTooltipWidth = 260;
constexpr float kSkeletonColumnWidth = 220;

// The common frame of the palette and the folder picker. It has no padding, so header and footer
// lines can run from edge to edge, and overflow_hidden keeps the children's square corners from
// showing past the rounded ones. Callers append their parts with child(), from top to bottom. The
// fill is a parameter because the two callers use different theme colours.
Element panel(const UiPlaygroundView& v, std::string id, style::Rgba fill) {
  return div()
      .id(std::move(id))
      .flex()
      .flex_col()
      .w(px(kPanelWidth))
      .rounded(px(style::corner_radius()))
      .bg(to_hsla(fill))
      .border_1()
      .border_color(to_hsla(v.theme.border))
      .overflow_hidden();
}

// Since panel() has no padding, the 4 px here keep the rows' rounded backgrounds off its border,
// and the 4 px gap separates them from each other.
Element list_column() { return div().flex().flex_col().gap(px(4)).p(px(4)); }

// Uses the size as given and applies no lower limit, so callers pass a result of ui_size. The
// element is returned open for more styling; tooltip_content adds a font weight this way.
Element sized_text(std::string s, float size, style::Rgba color) {
  return div().text_size(px(size)).text_color(to_hsla(color)).child(text(std::move(s)));
}

}  // namespace

// The input line is a picture made of plain boxes: a bar 1.5 px wide and 16 px high in the accent
// colour stands as the caret, followed by the muted hint. No text field is involved, so nothing
// here can take focus or text. The two rows show the selected and the unselected look.
Element palette_content(const UiPlaygroundView& v) {
  const style::Theme& t = v.theme;
  // palette_row fills an unselected row with this same sidebar_bg, so that row blends into the
  // panel and just the selected one stands out.
  return panel(v, "pg-palette", t.sidebar_bg)
      .child(div()
                 .flex()
                 .items_center()
                 .h(px(40))
                 .px(px(12))
                 .border_b()
                 .border_color(to_hsla(t.border))
                 .text_size(px(ui_size(v, 0)))
                 .child(div().w(px(1.5f)).h(px(16)).bg(to_hsla(t.accent)))
                 .child(div().pl(px(2)).text_color(to_hsla(t.muted)).child(text("Type a command\u2026"))))
      .child(list_column()
                 .child(palette_row(v, "New Tab", "Session", "\u2318T", true, t))
                 .child(palette_row(v, "Open Settings", "Application", "\u2318\u21e7.", false, t)));
}

// Three stacked parts: the path line, the list and the footer. The header's bottom border and the
// footer's top border draw the dividing lines. "Cancel" is bare text and "Open" is a styled box,
// so neither goes through the kit's button builder or reacts to a click.
Element workspace_picker_content(const UiPlaygroundView& v) {
  const style::Theme& t = v.theme;
  const float r = style::corner_radius();
  return panel(v, "pg-folder-picker", t.bg)
      .child(div()
                 .flex()
                 .items_center()
                 .h(px(38))
                 .px(px(12))
                 .border_b()
                 .border_color(to_hsla(t.border))
                 .child(sized_text("~/Developer", ui_size(v, 0), t.fg)))
      .child(list_column()
                 .child(workspace_choice(v, "korvo", true, t))
                 .child(workspace_choice(v, "dasko", false, t)))
      .child(div()
                 .flex()
                 .items_center()
                 .justify_end()
                 .gap(px(8))
                 .p(px(8))
                 .border_t()
                 .border_color(to_hsla(t.border))
                 .child(sized_text("Cancel", ui_size(v, -1), t.muted))
                 .child(div()
                            .id("pg-picker-open")
                            .flex()
                            .items_center()
                            .justify_center()
                            .h(px(26))
                            .px(px(12))
                            .rounded(px(r))
                            .bg(to_hsla(t.accent))
                            .text_size(px(ui_size(v, -1)))
                            .font_weight(700)
                            .text_color(to_hsla(t.window_bg))
                            .child(text("Open"))));
}

// Two groups are pushed to opposite ends by justify_between, so exactly two direct children are
// expected; a third would land between them. The text size is set once on the bar, and the texts
// inside set just their colours. The notice is 28 px high, like the bar and the squares from
// status_icon, so the right-hand items fill the full height.
Element status_bar_content(const UiPlaygroundView& v) {
  const style::Theme& t = v.theme;
  return div()
      .id("pg-status-bar")
      .flex()
      .items_center()
      .justify_between()
      .w_full()
      .h(px(28))
      .px(px(12))
      .text_size(px(ui_size(v, -2)))
      .child(div()
                 .flex()
                 .items_center()
                 .gap(px(8))
                 .child(div()
                            .flex()
                            .items_center()
                            .gap(px(8))
                            .child(div().text_color(to_hsla(t.panel_fg)).child(text("default")))
                            .child(style::icon("chevron-down")
                                       .size(px(12))
                                       .text_color(to_hsla(t.muted))))
                 .child(div().text_color(to_hsla(t.muted)).child(text("~/Developer/korvo")))
                 .child(div().text_color(to_hsla(t.muted)).child(text("connected"))))
      .child(div()
                 .flex()
                 .items_center()
                 .gap(px(8))
                 .child(div()
                            .id("pg-status-notice")
                            .flex()
                            .items_center()
                            .h(px(28))
                            .px(px(8))
                            .rounded(px(style::corner_radius()))
                            .text_color(to_hsla(t.accent))
                            .child(text("Update available")))
                 .child(status_icon("pg-status-machines", "monitor", t))
                 .child(status_icon("pg-status-settings", "settings", t)));
}

// A permanently visible copy of a tooltip, not attached to any hover. The width is fixed: 260 px
// less 12 px on each side leaves 236 px for text. With an interface font of 9, the title (9 - 1)
// and the lines (9 - 2, raised to 8) come out the same size, and weight and colour alone tell them
// apart.
Element tooltip_content(const UiPlaygroundView& v) {
  const style::Theme& t = v.theme;
  return div()
      .id("pg-tooltip-card")
      .flex()
      .flex_col()
      .gap(px(4))
      .w(px(kTooltipWidth))
      .py(px(8))
      .px(px(12))
      .rounded(px(style::corner_radius()))
      .bg(to_hsla(t.sidebar_bg))
      .child(sized_text("quiet-comet", ui_size(v, -1), t.panel_fg).font_weight(600))
      .child(sized_text("Directory: ~/Developer/korvo", ui_size(v, -2), t.muted))
      .child(sized_text("Branch: quiet-comet", ui_size(v, -2), t.branch));
}

// Puts the empty, error and loading texts side by side so their colours can be compared: the error
// uses alert, the other two muted. The skeletons take their last argument from ui_size, so they
// follow the interface font as the texts do. Each has its own id and the two must stay distinct.
Element feedback_content(const UiPlaygroundView& v) {
  const style::Theme& t = v.theme;
  // For the three messages; the shortcut chip further down is one step smaller and computes its
  // own size.
  const float small = ui_size(v, -1);
  return div()
      .flex()
      .flex_wrap()
      .items_center()
      .gap(px(16))
      .child(sized_text("No workspaces yet.", small, t.muted))
      .child(sized_text("couldn't open workspace", small, t.alert))
      .child(sized_text("Loading\u2026", small, t.muted))
      .child(div()
                 .flex()
                 .flex_col()
                 .gap(px(8))
                 .w(px(kSkeletonColumnWidth))
                 .child(style::skeleton("playground-skeleton-title", t, 180, ui_size(v, 0)))
                 .child(style::skeleton("playground-skeleton-line", t, 120, ui_size(v, -1))))
      .child(div()
                 .id("pg-shortcut-chip")
                 .flex()
                 .items_center()
                 .justify_center()
                 .h(px(20))
                 .px(px(8))
                 .rounded(px(style::corner_radius()))
                 .bg(to_hsla(t.panel_dim))
                 .border_1()
                 .border_color(to_hsla(t.border))
                 .text_size(px(ui_size(v, -2)))
                 .text_color(to_hsla(t.muted))
                 .child(text("\u2318\u21e7P")));
}

}  // namespace korvo::gui::ui_playground
