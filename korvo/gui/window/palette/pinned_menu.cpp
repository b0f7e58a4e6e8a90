/*
 * Builds the popover afresh at each draw from the pins in the view's settings, keeping those of
 * the view's session. The pins are filtered first, then a header and one entry per pin go into a
 * panel that is laid over a full-size backdrop. Presses on the backdrop, the sort button and a
 * row's right button go to the caller's listeners, while unpinning changes the settings here,
 * saves them and notifies the view, so the next draw shows the shorter list.
 */
#include "korvo/gui/window/palette/pinned_menu.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/window/palette/palette_entries.h"
#include "korvo/gui/window/palette/pinned_menu_row.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/root/sidebar_tip.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo/settings.h"

namespace korvo::gui::palette {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using settings::SavedWorkspace;
using style::to_hsla;

// Taller lists scroll: with rows of 28 px, the thirteenth is the first to be cut off. The header
// is outside the scrolling part and stays in place.
constexpr float kListMaxHeight = 360;

// Two below the interface font, but at least 8: a font of 14 gives 12, one of 9 gives 8 and not 7.
float small_text(const KorvoView& v) { return std::max(v.settings.ui_font_size - 2, 8.0f); }

// Keeps the saved order, and closes the gaps left by other sessions' pins. With beta, x of another
// session, Alpha and gamma saved, the rows 0, 1 and 2 are beta, Alpha and gamma, so a row number
// is no index into the settings.
std::vector<SavedWorkspace> session_pins(const KorvoView& v) {
  std::vector<SavedWorkspace> out;
  for (const auto& w : v.settings.pinned_workspaces) {
    if (w.session == v.session_name) out.push_back(w);
  }
  return out;
}

Element header(KorvoView& v, std::size_t count, const PinnedMenuListeners& on) {
  // The tooltip's closure takes a copy of this, as it is drawn after the function has returned.
  const SidebarTip tip{
      "Sort by name", v.theme.panel_fg, {{"Press again to reverse", v.theme.muted}}, v.theme.panel};
  return div()
      .flex()
      .flex_row()
      .items_center()
      .h(px(24))
      .pl(rem(0.5))
      .pr(rem(0.25))
      .child(div()
                 .flex_1()
                 .text_size(px(small_text(v)))
                 .text_color(to_hsla(v.theme.muted))
                 .child(korvo_ui::text(fmt::format("PINNED · {}", count))))
      .child(
          div()
              .id("korvo-pinned-sort")
              .flex()
              .items_center()
              .justify_center()
              .size(px(22))
              .rounded(px(style::corner_radius() * 2 / 3))
              .cursor_pointer()
              .hover([fill = to_hsla(v.theme.panel_fg.with_alpha(0.08f))](korvo_ui::Style& s) {
                s.bg(fill);
              })
              .child(style::icon("arrow-down-a-z").size(px(13)).text_color(to_hsla(v.theme.muted)))
              .tooltip([tip](korvo_ui::Window&) { return render_sidebar_tip(tip); })
              .on_click(on.sort));
}

// Entry `k`: its row and the unpin button that shows while the pointer is over either.
Element entry(KorvoView& v, std::size_t k, const SavedWorkspace& w, const PinnedMenuListeners& on) {
  // The name is unique to the entry, so hovering one row reveals that row's button and no other.
  // It covers the row and the button together, which keeps the button visible while the pointer
  // moves onto it.
  const std::string group = fmt::format("korvo-pinned-group-{}", k);
  // Hidden by opacity rather than left out, so its 18 px stay reserved and the row doesn't change
  // width when the pointer enters.
  Element unpin = div()
                      .id(fmt::format("korvo-pinned-unpin-{}", k))
                      .flex()
                      .items_center()
                      .justify_center()
                      .flex_none()
                      .size(px(18))
                      .rounded(px(style::corner_radius() * 2 / 3))
                      .cursor_pointer()
                      .opacity(0)
                      .group_hover(group, [](korvo_ui::Style& s) { s.opacity(1); })
                      .hover([fill = to_hsla(v.theme.panel_fg.with_alpha(0.16f))](
                                 korvo_ui::Style& s) { s.bg(fill); })
                      .child(style::icon("x").size(px(11)).text_color(to_hsla(v.theme.muted)))
                      .tooltip(style::text_tooltip(v.theme, "Unpin", v.settings.ui_font_size))
                      .on_click(view_listener(
                          v.self, [w](KorvoView& view, korvo_ui::Context& cx,
                                      const korvo_ui::ClickEvent&, korvo_ui::EventContext& ecx) {
                            // The click ends at the button and isn't passed on to handlers further
                            // out.
                            ecx.stop_propagation();
                            // The closure owns its copy of the pin, since the list it came from
                            // lives only for the draw. Naming the workspace and not row k means a
                            // list reordered since then can't lose the wrong pin.
                            view.settings.set_pinned(w, false);
                            view.save_settings();
                            cx.notify();
                          }));
  return div()
      .id(group)
      .group(group)
      .flex()
      .flex_row()
      .items_center()
      .gap(px(2))
      .child(pinned_row(v, k, w, on))
      .child(std::move(unpin));
}

}  // namespace

// A gap of 8 px from the window's edge or from the sidebar: shown at 300 px wide gives 308, hidden
// gives 8 whatever the width. The outer max keeps a negative width from moving the panel closer
// than 8.
float pinned_menu_left(bool sidebar_shown, float sidebar_width) {
  return std::max(8.0f, sidebar_shown ? 8 + sidebar_width : 8.0f);
}

Element pinned_menu(KorvoView& v, korvo_ui::Window&, const PinnedMenuListeners& on) {
  const std::vector<SavedWorkspace> pins = session_pins(v);
  // Set before the early return, so the flag is also right while the menu is closed and turns
  // false once the session's last pin is gone.
  v.overlays.pinned_here = !pins.empty();
  // pinned_open is left as it is: a menu open without pins draws nothing, and appears when the
  // session gets one.
  if (!v.overlays.pinned_open || pins.empty()) return div();
  Element list = div()
                     .id("korvo-pinned-menu-scroll")
                     .flex()
                     .flex_col()
                     .max_h(px(kListMaxHeight))
                     .overflow_y_scroll();
  for (std::size_t k = 0; k < pins.size(); ++k) list.child(entry(v, k, pins[k], on));
  // The sidebar is measured in text columns. Until a cell width is known it counts as 0, which
  // puts the panel at 8 px for that draw.
  const float sidebar_width = v.core.cell_width_cache.value_or(0) * shell_sidebar_columns(v);
  Element panel = div()
                      .id("korvo-pinned-menu-enter")
                      .flex()
                      .flex_col()
                      .w(px(kPinnedMenuWidth))
                      .p(rem(0.5))
                      .rounded(px(style::corner_radius()))
                      .bg(to_hsla(v.theme.sidebar_bg))
                      .border_1()
                      .border_color(to_hsla(v.theme.border))
                      .child(header(v, pins.size(), on))
                      .child(std::move(list));
  Element placed = style::animated_fade("korvo-pinned-menu-enter", std::move(panel))
                       .absolute()
                       .top(px(kPinnedMenuTop))
                       .left(px(pinned_menu_left(v.left_sidebar_open, sidebar_width)));
  // The backdrop lies behind the panel, not around it: a press in the panel never reaches it, and
  // goes on to start a row's drag.
  Element backdrop = div()
                         .id("korvo-pinned-menu-backdrop")
                         .absolute()
                         .inset(px(0))
                         .on_mouse_down(korvo_ui::MouseButton::Left, on.backdrop);
  // Both full-size wrappers let the pointer through, so presses are left to the backdrop and the
  // panel. The backdrop is added first because later children lie on top.
  return korvo_ui::deferred(div()
                                .absolute()
                                .inset(px(0))
                                .pointer_through()
                                .child(std::move(backdrop))
                                .child(std::move(placed)))
      .absolute()
      .inset(px(0))
      .pointer_through();
}

}  // namespace korvo::gui::palette
