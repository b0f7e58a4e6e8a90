// korvo/gui/window/tab_bar/session_tab.cpp — one tab of the session's strip.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/session_labels.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/badges.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/tabs.h"
#include "korvo/gui/tab_renumber.h"
#include "korvo/gui/tab_text.h"
#include "korvo/gui/window/dialogs/dialog_openers.h"
#include "korvo/gui/window/menus/menu_target.h"
#include "korvo/gui/window/menus/workspace_menu.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/root/sidebar_tip.h"
#include "korvo/gui/window/root/tip_tooltip.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/root/window_text_style.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/session/host_targets.h"
#include "korvo/gui/window/tab_bar/tab_bar.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/tab_bar/tab_strip.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/connection.h"

namespace korvo::gui {
namespace {

using korvo_client::control::AgentInfo;
using korvo_client::control::Tab;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

style::Rgba rgb_of(std::uint32_t hex) { return style::rgb(hex); }

// The folder the tab works in, as the person reads it.
std::string directory_label(const KorvoView& v, const Tab& tab,
                            const korvo_client::ShellWorkspace* workspace) {
  // The tab's own folder wins over the workspace's. The last branch is an empty string again, and
  // naming tab.cwd there keeps all branches references to existing strings, so nothing is copied.
  const std::string& folder = !tab.cwd.empty() ? tab.cwd : workspace ? workspace->cwd : tab.cwd;
  // With no folder at all the session's name stands in, or nothing while there is no connection.
  if (folder.empty()) return v.connection ? v.connection->session() : std::string();
  return session_display_name(v, v.endpoint, folder);
}

// The icon tile: the terminal's without an agent, else the agent's brand on its colours.
Element icon_tile(const KorvoView& v, const Tab& tab, const AgentInfo* agent) {
  // These terminal values hold unless an agent is given; tile, glyph and ring are then replaced
  // together.
  TabTile tile = TabTile::Terminal;
  style::SvgDocument glyph = style::icon_bytes("terminal");
  std::optional<style::Rgba> ring;
  if (agent != nullptr) {
    const AgentBrand brand = agent_brand_icon(agent->agent);
    glyph = brand.icon;
    // Claude is tested first, so its tile wins even if the brand also has omp set. An agent that
    // is neither gets the general tile.
    tile = is_claude(agent->agent) ? TabTile::Claude : brand.omp ? TabTile::Omp : TabTile::Agent;
    if (has_status_ring(agent)) {
      const auto color = status_color(agent->status);
      // A status without a colour of its own still gets a ring, in the muted colour. No ring at
      // all means that has_status_ring said no.
      ring = color ? rgb_of(*color) : v.theme.muted;
    }
  }
  const TileColors colors = tile_colors(tile);
  return style::state_badge(style::BadgeColors{rgb_of(colors.face), rgb_of(colors.glyph)},
                            std::move(glyph), tab.panes, ring);
}

// The tab's listeners.
void click_tab_close(KorvoView& v, korvo_ui::Context& cx, const korvo_ui::ClickEvent&,
                     korvo_ui::EventContext& ecx, const std::uint16_t& number) {
  // The close button sits inside the tab, so without this the click would go on to click_tab and
  // focus the tab being closed.
  ecx.stop_propagation();
  close_tab(v, cx, number);
}

void click_tab(KorvoView& v, korvo_ui::Context& cx, const korvo_ui::ClickEvent& e,
               korvo_ui::EventContext&, const std::uint16_t& number) {
  // The first click of a double click arrives with a count of 1 and focuses the tab, and the
  // second then starts the renaming.
  if (e.click_count() > 1) {
    begin_rename_tab(v, cx, number);
  } else {
    focus_tab(v, cx, number);
  }
}

void open_tab_menu(KorvoView& v, korvo_ui::Context& cx, const korvo_ui::MouseDownEvent&,
                   korvo_ui::EventContext& ecx, const TabTarget& target) {
  // Keeps the right press from reaching listeners further out.
  ecx.stop_propagation();
  open_workspace_menu(v, cx, target);
}

}  // namespace

// Builds one tab of the strip from the tab record, the agent found for it and the strip's state.
// Drawing also feeds later frames: the tab reports its bounds to the strip's positions and, when
// highlighted, to the shared glide target, so both hold values only after layout.
Element render_session_tab(KorvoView& v, korvo_ui::Window& w, const Tab& tab,
                           const style::GlideTarget& glide) {
  const Instant now = w.frame_time();
  const std::uint16_t number = tab.index;
  const bool several = v.lists.tabs.size() > 1;
  const std::optional<std::uint16_t> pending = pending_tab_focus(v.core.tab_strip, now);
  // A focus that was asked for but not yet confirmed goes before the list. If tab 3 was just
  // clicked and the list still marks tab 1, tab 3 is drawn active and tab 1 is not, so the
  // highlight doesn't jump back.
  const bool active = pending ? *pending == number : tab.active;
  const bool highlighted = active && several;
  // A lone tab has nothing to stand out from, so it takes the full text colour even when it isn't
  // active, and no highlight.
  const style::Rgba text_color = active || !several ? v.theme.panel_fg : v.theme.muted;
  const float radius = style::corner_radius();
  // One below the interface font, but at least 8: a font size of 14 gives 13, and 8 stays 8.
  const float title_size = std::max(v.settings.ui_font_size - 1, 8.0f);

  const auto* workspace = active_workspace(v);
  const std::optional<std::string> workspace_id =
      workspace ? std::optional(workspace->id) : std::nullopt;
  // The agent decides the icon, the title and the tooltip below. It may be null, for a tab without
  // one.
  const AgentInfo* agent = tab_agent(v.lists.agents, tab, workspace_id);
  const std::string folder = directory_label(v, tab, workspace);
  std::string title = tab_title(tab, agent, folder, several);
  // Reduced motion puts the tab straight at its resting place.
  const float offset =
      w.app().reduced_motion() ? 0.0f : tab_slide_offset(v.core.tab_strip, tab.tab_id, now);

  const std::string id = fmt::format("korvo-tab-{}", number);
  const korvo_ui::Hsla hover_fill = to_hsla(v.theme.panel_fg.with_alpha(0.08f));
  const korvo_ui::Hsla hover_text = to_hsla(v.theme.panel_fg);
  const korvo_ui::Hsla hover_border = to_hsla(v.theme.border);
  // The id is also the name of the hover group, through which the close button learns that the
  // pointer is over the tab.
  Element element = div()
                        .id(id)
                        .group(id)
                        .relative()
                        .left(px(offset))
                        .flex()
                        .flex_row()
                        .items_center()
                        .gap(px(8))
                        .h(px(26))
                        .flex_none()
                        .pl(px(2))
                        .pr(px(3))
                        .rounded(px(radius > 0 ? 12 : 0))
                        .cursor_pointer()
                        .text_size(px(v.settings.ui_font_size))
                        .border_1()
                        .border_color(to_hsla(style::Rgba{}))
                        .text_color(to_hsla(text_color))
                        .hover([=](korvo_ui::Style& s) {
                          s.text_color(hover_text);
                          // The highlighted tab already has the glide's fill behind it, and a
                          // second translucent fill would darken or lighten it further.
                          if (!highlighted) s.bg(hover_fill).border_color(hover_border);
                        });
  // Several tabs share one fixed width, while a lone tab is as wide as its content.
  if (several) element.w(px(220));

  if (highlighted) {
    // The resting place: the glide travels to where the tab settles, not where it slides.
    element.child(style::bounds_reporter(
        [glide, offset](QRectF b) { *glide = b.adjusted(-1, -1, 1, 1).translated(-offset, 0); }));
  }
  // Takes the shared positions and copies of the id and the offset, because it runs at layout,
  // after this function has returned. The offset is stored beside the left edge so that a reader
  // can tell the slid place from the resting one.
  element.child(style::bounds_reporter(
      [positions = v.core.tab_strip.tab_positions, tab_id = tab.tab_id, offset](QRectF b) {
        // Grows the reported rectangle by one pixel on each side, as wide as the tab's border:
        // left 11 and width 218 become left 10 and width 220.
        const QRectF outer = b.adjusted(-1, -1, 1, 1);
        (*positions)[tab_id] =
            TabPlace{static_cast<float>(outer.left()), offset, static_cast<float>(outer.width())};
      }));

  // Only a tab of fixed width can run out of room, so only there does the title fade at the edge.
  // The number of panes goes into the width because the badge beside the title depends on it.
  Element title_text =
      several ? style::faded_text(w, title, style::Font{ui_font_family(v.settings), 400, false},
                                  title_size, tab_title_width(tab.panes))
              : korvo_ui::text(title);
  element.child(div()
                    .flex_1()
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(px(8))
                    .overflow_hidden()
                    .whitespace_nowrap()
                    .child(icon_tile(v, tab, agent))
                    .child(div().text_size(px(title_size)).child(std::move(title_text))));

  // The button is transparent until the pointer enters the tab. It keeps its 18 pixels all the
  // while, so the title doesn't move when it appears.
  element.child(
      style::tinted_child(div()
                              .id(fmt::format("korvo-tab-close-{}", number))
                              .size(px(18))
                              .flex_none()
                              .flex()
                              .items_center()
                              .justify_center()
                              .rounded(px(radius * 2 / 3))
                              .cursor_pointer()
                              .opacity(0)
                              .group_hover(id, [](korvo_ui::Style& s) { s.opacity(1); }),
                          style::Rgba{}, v.theme.panel_fg.with_alpha(0.16f), 1)
          .child(style::icon("x").size(px(11)).flex_none().text_color(to_hsla(v.theme.muted)))
          .on_click(bound_listener(v.self, click_tab_close, number)));

  SidebarTip tip{fmt::format("Tab {}", number), text_color, {}, v.theme.panel};
  for (auto& line : tab_tooltip_lines(tab, agent, folder)) {
    // A line without a colour of its own is shown muted.
    tip.lines.emplace_back(std::move(line.text), line.color ? rgb_of(*line.color) : v.theme.muted);
  }
  // The drag carries the tab's number, which is what the tab it is dropped on needs to name the
  // source of the move.
  TabDrag payload{title, v.theme.panel, v.theme.border, v.theme.panel_fg, title_size, number};
  // The context menu gets the tab's id, while focusing, renaming, closing and moving go by its
  // number. Dropping tab 4 on tab 2 calls move_tab with 4 and 2, and a tab doesn't light up under
  // its own drag.
  return std::move(element)
      .on_click(bound_listener(v.self, click_tab, number))
      .on_mouse_down(korvo_ui::MouseButton::Right,
                     bound_listener(v.self, open_tab_menu, TabTarget{tab.tab_id}))
      .on_drag(std::move(payload),
               [preview = payload](korvo_ui::Window&) {
                 return div()
                     .flex()
                     .flex_row()
                     .items_center()
                     .h(px(26))
                     .px(korvo_ui::rem(0.75f))
                     .rounded(px(style::corner_radius()))
                     .bg(to_hsla(preview.background))
                     .border_1()
                     .border_color(to_hsla(preview.border))
                     .text_color(to_hsla(preview.text))
                     .text_size(px(preview.font_size))
                     .child(korvo_ui::text(preview.title));
               })
      .drag_over_if<TabDrag>([number](const TabDrag& d) { return d.number != number; },
                             [hover_fill](korvo_ui::Style& s) { s.bg(hover_fill); })
      .on_drop<TabDrag>(view_listener(
          v.self, [number](KorvoView& v, korvo_ui::Context& cx, const TabDrag& d,
                           korvo_ui::EventContext&) { move_tab(v, cx, d.number, number); }))
      .tooltip(tip_tooltip(std::move(tip)));
}

}  // namespace korvo::gui
