// korvo/gui/left_sidebar/sidebar_frame.cpp — the left sidebar's frame: drawn over the columns the
// daemon's layout keeps for it, so that the grid and the sidebar line up; sliding with the
// sidebar's spring; the header with the pinned button and the toggle; and the scrolling column
// with the three highlight layers, the quick links (with the work pages' entries) and the
// sections in their order.
#include <algorithm>
#include <cmath>

#include "korvo/gui/left_sidebar/sidebar_chrome.h"
#include "korvo/gui/left_sidebar/sidebar_sections.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/root/window_background.h"
#include "korvo/gui/window/tab_bar/pinned_workspaces.h"
#include "korvo/gui/window/tab_bar/tab_bar.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/sidebar_state.h"

namespace korvo::gui::left_sidebar {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

// Used both for the header row and as the top of the translucency panel, so the panel starts
// exactly where the header ends.
constexpr float kHeaderRowHeight = 40;
// With pane gaps and square corners the sidebar reaches over the gap its rounded panes leave.
constexpr float kSquareGapExtra = 7;
// Shared by the hover, context and selection layers.
constexpr float kHighlightAlpha = 0.08f;
// The translucency panel darkens the tint so the rows stay legible over the desktop.
constexpr float kTranslucentShade = 0.65f;

// `open` is a plain function pointer, so a link cannot carry state of its own. The row gets a
// hover tracker but no selection tracker: a quick link is never the selected row.
Element quick_link(KorvoView& v, const SidebarCells& cells, std::string id, std::string_view icon,
                   std::string label, void (*open)(KorvoView&, korvo_ui::Context&)) {
  return sidebar_row(std::move(id), v)
      .child(hover_tracker(cells))
      .child(style::icon(icon).size(px(14)).flex_none().text_color(to_hsla(v.theme.muted)))
      .child(div()
                 .flex_1()
                 .min_w_0()
                 .text_color(to_hsla(v.theme.panel_fg))
                 .child(korvo_ui::text(std::move(label))))
      .on_click(view_click(v.self, open));
}

// The work pages have no other entry: the palette, the menus and the key map leave them out.
void open_task_list(KorvoView& v, korvo_ui::Context& cx) { calls::open_tasks_page(v, cx, false); }
// quick_link accepts only functions of the view and the context, so this pair of wrappers fixes
// the third argument: false for the list, true for the board.
void open_task_board(KorvoView& v, korvo_ui::Context& cx) { calls::open_tasks_page(v, cx, true); }

Element header_row(KorvoView& v) {
  Element row = div()
                    .flex()
                    .flex_row()
                    .items_center()
                    .justify_start()
                    .flex_none()
                    .h(px(kHeaderRowHeight))
                    .gap(px(4))
                    // The window manager draws the window's buttons outside the window.
                    .pl(px(8));
  // The pinned button may be absent; the toggle then moves to the left edge of the header.
  if (auto pinned = render_pinned_button(v, "korvo-pinned-button")) row.child(*std::move(pinned));
  return std::move(row).child(render_sidebar_toggle(v, "korvo-sidebar-toggle"));
}

// The frame's fill: none over a translucent dark window (its panel tints the rows instead).
void add_background(KorvoView& v, Element& frame) {
  const bool tinted = sidebar_tinted(v);
  // Three outcomes: a fill colours the whole frame and ends here; no fill and no pane gaps leaves
  // the frame without a background; no fill with gaps adds the shaded panel below the header.
  if (auto fill = tab_bar_background(v.theme, v.settings.opacity, v.settings.energy_mode, tinted)) {
    frame.bg(to_hsla(*fill));
    return;
  }
  if (!v.settings.pane_gaps) return;
  style::Rgba panel = mix_toward(v.theme.window_bg, v.theme.accent, 0.05f);
  // Only the colour channels are darkened: 0.2 becomes 0.13. The alpha follows the opacity
  // setting, clamped because a value outside 0 to 1 is no valid alpha.
  panel = {panel.r * kTranslucentShade, panel.g * kTranslucentShade, panel.b * kTranslucentShade,
           std::clamp(v.settings.opacity, 0.0f, 1.0f)};
  frame.child(div()
                  .id("korvo-sidebar-translucency")
                  .absolute()
                  .top(px(kHeaderRowHeight))
                  .left(px(0))
                  .right(px(0))
                  .bottom(px(0))
                  .bg(to_hsla(panel)));
}

float sidebar_extra_width(const settings::Settings& s) {
  if (!s.pane_gaps) return 0;
  // Energy mode counts as square whatever the radius. Otherwise a radius of 0 or -3 clamps to 0
  // and adds 7 px, while 8 adds nothing. A non-finite radius is not square; without that check
  // minus infinity would clamp to 0.
  const bool square = s.energy_mode || (std::isfinite(s.corner_radius) &&
                                        std::clamp(s.corner_radius, 0.0f, 16.0f) == 0);
  return square ? kSquareGapExtra : 0;
}

}  // namespace

// Rebuilds the whole sidebar for one frame. The sections write into `cells` through their
// trackers, and the highlight layers created before them hold the same cells.
Element render_sidebar(KorvoView& v, korvo_ui::Window& w) {
  const auto* layout = shell_layout(v);
  // A set reveal start keeps the sidebar drawn although it is closed, so its content remains
  // visible while it slides.
  const bool shown = v.left_sidebar_open || v.sidebar_reveal_start.has_value();
  // The width comes from the daemon's layout, so without one nothing can be drawn. The placeholder
  // keeps the frame's id.
  if (!shown || layout == nullptr) return div().id("korvo-sidebar");

  const float cell = cell_size(v);
  // A left area of 30 columns at 8 px per cell gives 240 px, or 247 with pane gaps and square
  // corners.
  const float full_width = layout->layout.left.width * cell + sidebar_extra_width(v.settings);
  const float height = static_cast<float>(w.size().height());
  SidebarCells cells;
  // Has to be known before the sections are built: they receive the cells as const and choose
  // between the selection and the context cell while rendering.
  cells.agent_selected = sidebar_has_highlighted_agent(v);
  const style::Rgba highlight = v.theme.panel_fg.with_alpha(kHighlightAlpha);

  // The column keeps the full width even while the frame is narrower. Sliding therefore clips the
  // content instead of wrapping or shortening its text on each frame.
  Element column =
      div()
          .id("korvo-sidebar-content")
          .flex()
          .flex_col()
          .gap(px(4))
          .pl(px(4))
          .pr(px(v.settings.pane_gaps ? 0 : 4))
          .pb(px(12))
          .w(px(full_width))
          .relative()
          .child(style::hover_highlight("korvo-sidebar-hover", cells.hover, highlight, 0, 4))
          .child(style::glide_highlight("korvo-sidebar-context", highlight, cells.context, 0,
                                        std::nullopt, 4, false))
          .child(style::glide_highlight("korvo-sidebar-selection", highlight, cells.selection, 0,
                                        v.theme.border, 4, false));
  const bool links = v.settings.quick_links;
  if (links) {
    column.child(quick_link(v, cells, "korvo-overview", "house", "Home", calls::show_overview))
        .child(quick_link(v, cells, "korvo-search", "search", "Search", calls::open_search))
        .child(quick_link(v, cells, "korvo-stats", "activity", "Insights", calls::open_insights))
        .child(quick_link(v, cells, "korvo-tasks", "list-checks", "Tasks", open_task_list))
        .child(quick_link(v, cells, "korvo-orchestration", "workflow", "Orchestration",
                          open_task_board))
        .child(quick_link(v, cells, "korvo-mission", "gauge", "Mission Control",
                          calls::open_mission_page))
        .child(quick_link(v, cells, "korvo-automations", "clock", "Automations",
                          calls::open_automations_page));
  }
  // Each section is told whether anything stands above it, and sections that may be absent count
  // only when they were drawn. Mind the polarity: the GitHub section receives the negated flag,
  // the others the plain one. With the links off and no section here, GitHub gets true.
  auto tolka = render_tolka_section(v, cells, links);
  const bool above_github = links || tolka.has_value();
  if (tolka) column.child(*std::move(tolka));
  std::optional<Element> github;
  if (v.settings.github && v.settings.github_repositories) {
    github = render_github_section(v, cells, !above_github);
  }
  const bool above_workspaces = above_github || github.has_value();
  if (github) column.child(*std::move(github));
  column.child(render_workspaces_section(v, cells, above_workspaces));
  column.child(render_agents_section(v, cells));

  // The progress is driven by a spring and is clamped before use: at 1.05 a 240 px sidebar would
  // otherwise be 252 px wide and cover the grid. At 0.5 it is 120 px.
  Element frame = div()
                      .id("korvo-sidebar")
                      .absolute()
                      .left(px(0))
                      .top(px(0))
                      .w(px(std::clamp(v.sidebar_progress, 0.0f, 1.0f) * full_width))
                      .h(px(height))
                      .flex()
                      .flex_col()
                      .overflow_hidden();
  // Called before the header and the scrolling column are added, so the translucency panel
  // precedes them among the frame's children.
  add_background(v, frame);
  // The header keeps its height and the scroll area takes the rest. min_h_0 lets that area be
  // shorter than its content; otherwise it would grow with the rows and have nothing to scroll.
  // The scroll state lives in the view, so it survives the rebuild of each frame.
  frame.child(header_row(v))
      .child(div()
                 .id("korvo-sidebar-scroll")
                 .flex_1()
                 .min_h_0()
                 .overflow_y_scroll()
                 .track_scroll(v.sidebar.scroll)
                 .child(std::move(column)));
  // Without gaps nothing else separates the sidebar from the grid, so a 1 px rule is laid along
  // the right edge. Being absolute, it takes no room from the rows.
  if (!v.settings.pane_gaps) {
    frame.child(div().absolute().top(px(0)).right(px(0)).bottom(px(0)).w(px(1)).bg(
        to_hsla(v.theme.border)));
  }
  return frame;
}

}  // namespace korvo::gui::left_sidebar
