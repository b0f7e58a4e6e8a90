/*
 * Builds the terminal area anew for each frame: the grid when there is a screen to show, else a
 * placeholder, then the pointer listeners and the drop highlight. The listeners reach the view
 * through a weak handle and pass events on to the pane mouse functions or the paste code. The pane
 * surface in the view's core is handed to each grid build, while the elements themselves are made
 * fresh.
 */
#include "korvo/gui/window/panes/pane_area.h"

#include <optional>
#include <utility>

#include "korvo/gui/perf.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/window/panes/image_paste.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/panes/pane_mouse.h"
#include "korvo/gui/window/panes/pane_placeholder.h"
#include "korvo/gui/window/panes/pane_render.h"
#include "korvo/gui/window/panes/pane_scene.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/panes/pane_toolbar.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_ui/window.h"

namespace korvo::gui {
namespace {

using korvo_ui::CursorStyle;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::EventContext;
using korvo_ui::MouseButton;
using korvo_ui::px;

void attach_pointer_listeners(Element& area, const korvo_ui::WeakEntity<KorvoView>& self) {
  using korvo_ui::MouseDownEvent;
  using korvo_ui::MouseUpEvent;
  area.on_mouse_down(MouseButton::Left,
                     forward<MouseDownEvent>(self, [](KorvoView& v, const MouseDownEvent& e,
                                                      korvo_ui::Window& w, korvo_ui::Context& cx) {
                       // Focus is settled before the press is handled, so on_pane_mouse_down
                       // already sees the new state. Only the left button moves it here; right and
                       // middle presses go straight to their handlers.
                       if (v.split_axis != SplitAxis::None) v.core.split_panes_focused = true;
                       v.overlays.right_sidebar_focused = false;
                       on_pane_mouse_down(v, e, w, cx);
                     }));
  area.on_mouse_down(MouseButton::Right, forward<MouseDownEvent>(self, &on_pane_right_down));
  area.on_mouse_down(MouseButton::Middle, forward<MouseDownEvent>(self, &on_pane_middle_down));
  area.on_mouse_up(MouseButton::Left, forward<MouseUpEvent>(self, &on_pane_mouse_up));
  area.on_mouse_up(MouseButton::Right, forward<MouseUpEvent>(self, &on_pane_right_up));
  area.on_mouse_up(MouseButton::Middle, forward<MouseUpEvent>(self, &on_pane_middle_up));
  area.on_mouse_move(forward<korvo_ui::MouseMoveEvent>(self, &on_pane_mouse_move));
  area.on_scroll_wheel(forward<korvo_ui::ScrollWheelEvent>(self, &on_pane_scroll));
  area.on_drop<korvo_ui::ExternalPaths>(
      view_listener(self, [](KorvoView& v, korvo_ui::Context& cx,
                             const korvo_ui::ExternalPaths& dropped, EventContext&) {
        on_terminal_drop(v, dropped.paths, cx);
      }));
}

// The frame that shows while files from outside are dragged over the area. Hidden otherwise, so
// that it never takes the pointer from the toolbar under it.
Element drop_highlight(const KorvoView& v, korvo_ui::Window& window) {
  // Copied into the style callback below, which therefore needs no reference to the view when it
  // runs later.
  const korvo_ui::Hsla shown = style::to_hsla(v.theme.border_strong);
  // There are three states: invisible without a drag, present but with a transparent border while
  // files are dragged elsewhere in the window, and coloured while they are over the area.
  Element e = div()
                  .id("korvo-pane-drop-highlight")
                  .absolute()
                  .inset(px(0))
                  .border(2)
                  .border_color(korvo_ui::Hsla{0, 0, 0, 0})
                  .drag_over<korvo_ui::ExternalPaths>(
                      [shown](korvo_ui::Style& s) { s.border_color(shown); });
  if (window.active_drag<korvo_ui::ExternalPaths>() == nullptr) e.invisible();
  return e;
}

}  // namespace

CursorStyle pane_cursor(const KorvoView& v) {
  // These tests ask whether a value is present, not whether it is true. A drag of false with a
  // hover of true still follows the drag and gives the left-right arrows.
  const std::optional<bool> divider =
      v.pointer.divider_drag ? v.pointer.divider_drag : v.pointer.hover_divider;
  if (divider) return *divider ? CursorStyle::ResizeUpDown : CursorStyle::ResizeLeftRight;
  return hover_is_link(v) ? CursorStyle::Pointer : CursorStyle::Arrow;
}

Element render_terminal_area(KorvoView& v, korvo_ui::Window& window) {
  Element area = div().id("korvo-pane-area").relative().size_full().cursor(pane_cursor(v));
  if (const auto* shown = shown_frame(v)) {
    const korvo_protocol::frame::FrameData* echo = local_echo_frame(v);
    const terminal::ThemeTokens theme = theme_tokens_of(v.theme);
    // The local echo frame replaces the daemon's frame when there is one. The inputs refer to the
    // frame and the theme, so both must live until render_pane has run.
    PaneRenderInputs in =
        pane_render_inputs(v, pane_layout_metrics(v, window), echo ? *echo : *shown, theme);
    // Kept in a named vector because row_revisions is only a span and would dangle over a
    // temporary.
    const std::vector<std::uint64_t> echo_revisions =
        echo ? local_echo_revisions(v) : std::vector<std::uint64_t>();
    // The revisions must belong to the frame chosen above: echo revisions for the echo frame, the
    // shown ones otherwise. A mismatch could leave changed rows looking up to date.
    in.row_revisions = echo ? std::span<const std::uint64_t>(echo_revisions) : shown_row_revisions(v);
    in.toolbar_content = render_pane_toolbar(v);
    // Both branches build the same grid; the clock is read only while measuring is on.
    if (perf::enabled()) {
      const auto start = perf::Clock::now();
      area.child(render_pane(std::move(in), v.core.pane_surface, window.device_pixel_ratio()));
      perf::count_grid_build(perf::Clock::now() - start);
    } else {
      area.child(render_pane(std::move(in), v.core.pane_surface, window.device_pixel_ratio()));
    }
  } else {
    area.child(render_pane_placeholder(v));
  }
  // Attached in both cases, so the placeholder takes clicks and drops too.
  attach_pointer_listeners(area, v.self);
  // Added last so that the frame lies over the grid and its toolbar.
  area.child(drop_highlight(v, window));
  return area;
}

}  // namespace korvo::gui
