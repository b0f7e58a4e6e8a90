/*
 * Draws the session menu over the window and decides what each session's row may offer and where
 * the panel sits. While the menu is open, render walks the session list, adds the unfolded icon
 * choices under their row, and places the panel over a backdrop that closes it on a left press.
 * The open flag, the pending confirmation and the unfolded icons live in the view's overlays:
 * toggle and close change them, and the next render reads them.
 */
#include "korvo/gui/window/palette/session_switcher.h"

#include <algorithm>
#include <string>
#include <utility>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/window/palette/session_menu_rows.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/root/header_strip.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/tab_bar/pinned_workspaces.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/discovery.h"

namespace korvo::gui::palette::session_switcher {
namespace {

using korvo_client::discovery::SessionInfo;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

}  // namespace

// `current` matters only for a running session. With a and b running, the window's own a offers
// Stop, and once b has stopped it offers nothing. A running session that is not the window's own
// offers Stop even when it is the only one.
SessionAction session_action(const SessionInfo& s, bool current, bool other_running) {
  if (s.running) return current && !other_running ? SessionAction::None : SessionAction::Stop;
  return s.name == "default" ? SessionAction::None : SessionAction::Delete;
}

// Blends between the two places of the session button. Half revealed, with a 200 px sidebar and
// nothing pinned, it gives 8 + 100 + 16 = 124. The result is never below 8.
float menu_left(float reveal, float sidebar_width, bool pinned) {
  const float parked = pinned ? 64 : 32;
  return std::max(8.0f, 8 + reveal * sidebar_width + (1 - reveal) * parked);
}

Element render(KorvoView& v, korvo_ui::Window&) {
  if (!v.overlays.session_menu_open) return div();
  // A window without a session name counts as being on "default".
  const std::string current = v.session_name.value_or("default");
  Element panel = div()
                      .id("korvo-session-menu-enter")
                      .flex()
                      .flex_col()
                      .p(px(4))
                      .gap(px(2))
                      .w(px(kMenuWidth))
                      .bg(to_hsla(v.theme.sidebar_bg))
                      .border_1()
                      .border_color(to_hsla(v.theme.border))
                      .rounded(px(style::corner_radius()))
                      .on_mouse_down(korvo_ui::MouseButton::Left,
                                     [](const korvo_ui::MouseDownEvent&,
                                        korvo_ui::EventContext& ecx) { ecx.stop_propagation(); });
  for (const SessionInfo& s : v.core.session_infos) {
    // Asked anew for each row, leaving out the row's own session: with only a running, it is false
    // for a and true for b.
    const bool other_running = std::ranges::any_of(
        v.core.session_infos, [&](const SessionInfo& o) { return o.running && o.name != s.name; });
    panel.child(session_row(v, s, s.name == current, other_running));
    if (v.overlays.session_icon_menu == s.name) panel.child(icon_choices(v, s.name));
  }
  panel.child(new_session_row(v));

  // Keeps the blend between its two ends if the progress lies outside 0 to 1.
  const float reveal = std::clamp(v.sidebar_progress, 0.0f, 1.0f);
  // Columns times cell width. Until a cell width is known this is 0, and only the parked part
  // moves the panel.
  const float sidebar_width = v.core.cell_width_cache.value_or(0) * shell_sidebar_columns(v);
  const float left = menu_left(reveal, sidebar_width, pinned_count(v) > 0);
  Element placed = style::animated_fade("korvo-session-menu-enter", std::move(panel))
                       .absolute()
                       .top(px(kMenuTop))
                       .left(px(left));
  // The title bar stays out of the backdrop: the session button closes the menu itself, and the
  // header strip holds the window still while the menu is open.
  Element backdrop =
      div()
          .id("korvo-session-menu-backdrop")
          .absolute()
          .top(px(kHeaderHeight))
          .left(px(0))
          .right(px(0))
          .bottom(px(0))
          .on_mouse_down(korvo_ui::MouseButton::Left,
                         view_listener(v.self, [](KorvoView& view, korvo_ui::Context& cx,
                                                  const korvo_ui::MouseDownEvent&,
                                                  korvo_ui::EventContext& ecx) {
                           close(view);
                           ecx.stop_propagation();
                           cx.notify();
                         }));
  // The panel is added after the backdrop so that it lies on top and gets its own presses. Both
  // wrappers span the window, title bar included, so they have to let the pointer through, or the
  // session button could not be reached.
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

void toggle(KorvoView& v, korvo_ui::Context& cx) {
  if (v.overlays.session_menu_open) {
    close(v);
  } else {
    // Setting the flag is enough, because close has already cleared the confirmation and the icon
    // choices.
    v.overlays.session_menu_open = true;
  }
  v.overlays.pinned_open = false;
  cx.notify();
}

// Asks for no redraw, having no context to do so, which leaves that to the caller. It may be
// called when the menu is already closed.
void close(KorvoView& v) {
  v.overlays.session_menu_open = false;
  v.overlays.session_confirm.reset();
  v.overlays.session_icon_menu.reset();
}

}  // namespace korvo::gui::palette::session_switcher
