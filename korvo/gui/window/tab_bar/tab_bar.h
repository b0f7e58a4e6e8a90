// korvo/gui/window/tab_bar/tab_bar.h — the title bar of a main window, which is also the strip of
// the session's tabs: the parked buttons that stand in for a hidden left sidebar, the session
// button, the scrolling tabs (three placeholders until the first tab list) behind a gliding
// highlight, the new-tab button and, while the right sidebar is closed, its three buttons. Drawn
// once per frame from the view; it changes only the revealed tab and the strip's scroll request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "korvo/gui/style/highlights.h"
#include "korvo/gui/style/theme.h"
#include "korvo_client/control_layout.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {

class KorvoView;

// What a dragged session tab carries, and draws as its preview.
struct TabDrag {
  std::string title;
  style::Rgba background;  // the tab's fill, border and title colours
  style::Rgba border;
  style::Rgba text;
  float font_size = 12;  // max(ui_font_size − 1, 8)
  std::uint16_t number = 0;
};

// The bar's background: none for a translucent dark window (energy mode off, opacity below 1),
// else `window_bg`, tinted towards `accent` with pane gaps unless a work page is open alone.
std::optional<style::Rgba> tab_bar_background(const style::Theme& theme, float opacity,
                                              bool energy_mode, bool tinted);

// A 28 × 26 button of the bar's row (and the sidebar's): content centred, not shrinking,
// corners `radius`, pointing hand.
korvo_ui::Element bar_button(std::string id, float radius);

// The left sidebar's toggle ("panel-left", 28 × 26): the tab bar's `korvo-sidebar-toggle-parked`
// and the sidebar's own `korvo-sidebar-toggle`. A click closes the pinned popover too.
korvo_ui::Element render_sidebar_toggle(KorvoView& view, std::string id);
// The tab bar, between the left sidebar's and the right sidebar's edges (`left_inset`,
// `right_inset`).
korvo_ui::Element render_tab_bar(KorvoView& view, korvo_ui::Window& window, float left_inset,
                                 float right_inset);

// One session tab ("korvo-tab-{n}"): icon tile, title, close button on hover, tooltip; a click
// focuses it, a double click renames it, a drag onto another tab moves it there. The highlighted
// tab reports its resting bounds into `glide`.
korvo_ui::Element render_session_tab(KorvoView& view, korvo_ui::Window& window,
                                     const korvo_client::control::Tab& tab,
                                     const style::GlideTarget& glide);

}  // namespace korvo::gui
