// korvo/gui/window/panes/pane_mouse.cpp — the pointer buttons and motion over the terminal grid:
// local selection, divider drags forwarded cell by cell, clicks and motion reports.
#include "korvo/gui/window/panes/pane_mouse.h"

#include <utility>

#include "korvo/gui/window/menus/pane_context_menu.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/client_message.h"
#include "korvo_client/connection.h"

namespace korvo::gui {
namespace {

using korvo_client::MouseButton;
using Kind = korvo_client::MouseKind::Kind;

korvo_client::MouseKind left(Kind kind) { return {kind, MouseButton::Left}; }

float x_of(const QPointF& p) { return static_cast<float>(p.x()); }
float y_of(const QPointF& p) { return static_cast<float>(p.y()); }

// The cell under a point the right and middle buttons act on: none when something covers the grid.
std::optional<GridCell> cell_on_grid(KorvoView& view, korvo_ui::Window& window, const QPointF& p) {
  if (grid_blocked_at(view, window, x_of(p), y_of(p))) return std::nullopt;
  return pixel_to_cell(view, window, x_of(p), y_of(p));
}

// Crossing into a new cell sends one Drag report, however many move events arrive. With
// `forwarded_cell` at column 40, moves within column 40 send nothing and the first one in column
// 41 sends a single Drag. A point that maps to no cell is skipped too, so `forwarded_cell` stays
// the last cell the daemon was told of.
void on_divider_drag_move(KorvoView& view, const korvo_ui::MouseMoveEvent& e,
                          korvo_ui::Window& window, korvo_ui::Context& cx) {
  PanePointer& p = view.pointer;
  if (e.dragging()) {
    const auto cell = pixel_to_cell(view, window, x_of(e.position), y_of(e.position));
    if (!cell || *cell == p.forwarded_cell) return;
    send_mouse_report(view, left(Kind::Drag), false, *cell, e.modifiers);
    p.forwarded_cell = *cell;
    return;
  }
  // The button came up outside the pane area, where no release reached us.
  p.divider_drag.reset();
  // The Up goes to the last forwarded cell, not to the pointer's present place, so the divider
  // ends where the last report left it.
  send_mouse_report(view, left(Kind::Up), false, p.forwarded_cell, e.modifiers);
  cx.notify();
}

// Divider hover; false when the grid is covered and the move ends here.
bool track_divider_hover(KorvoView& view, const korvo_ui::MouseMoveEvent& e,
                         korvo_ui::Window& window, korvo_ui::Context& cx) {
  PanePointer& p = view.pointer;
  const float x = x_of(e.position), y = y_of(e.position);
  // A running selection skips the cover test below, so a drag that passes over the header or an
  // overlay is not cut off here.
  if (p.selecting) {
    p.hover_divider.reset();
    return true;
  }
  if (grid_blocked_at(view, window, x, y)) {
    // `hover_is_link` reads `hover_cell`, so it must be asked before the reset; afterwards it
    // answers false, and the comparison repaints only if the pointing hand has to go.
    const bool was_link = hover_is_link(view);
    const bool had_divider = p.hover_divider.has_value();
    p.hover_cell.reset();
    p.hover_divider.reset();
    if (had_divider || hover_is_link(view) != was_link) cx.notify();
    return false;
  }
  // Three states: empty for no divider, otherwise whether the divider is horizontal. Comparing the
  // optionals also catches a move straight from a horizontal divider to one that is not.
  std::optional<bool> now;
  if (const auto hit = divider_at(view, window, x, y)) now = hit->horizontal;
  if (now != p.hover_divider) {
    p.hover_divider = now;
    cx.notify();
  }
  return true;
}

}  // namespace

// Shift is 1, Control 2, Alt 4 and Super 8, so Shift with Super gives 1 + 8 + 2 = 11.
std::uint8_t encode_mods(const korvo_ui::Modifiers& mods) {
  std::uint8_t bits = 0;
  if (mods.shift) bits |= korvo_client::kModShift;
  if (mods.control) bits |= korvo_client::kModControl;
  if (mods.alt) bits |= korvo_client::kModAlt;
  // The daemon reads the command bit as Control as well, so Super carries both.
  if (mods.super_key) bits |= korvo_client::kModSuper | korvo_client::kModControl;
  return bits;
}

// `control_variant` has an effect only while `control_held` is set, which is pointer state and not
// part of `mods`. A right press with Shift then goes out as Left with Shift and Control, bits 3.
void send_mouse_report(KorvoView& view, korvo_client::MouseKind kind, bool control_variant,
                       GridCell cell, const korvo_ui::Modifiers& mods) {
  std::uint8_t bits = encode_mods(mods);
  if (control_variant && view.pointer.control_held) {
    // Control with a right press is the left button with Control for the daemon.
    kind.button = MouseButton::Left;
    bits |= korvo_client::kModControl;
  }
  // Anything but motion owes the local echo an interrupt at the next key.
  if (kind.kind != Kind::Move) view.core.interrupt_predictions = true;
  // The prediction flag above is set even when there is no connection to send on.
  if (!view.connection) return;
  // A stopped writer means the session is going; its own event reports that.
  (void)view.connection->send(korvo_client::ClientMessage{
      korvo_client::client_message::Mouse{{kind, cell.col, cell.row, bits}}});
}

// A press on a divider is reported at once, but one on a cell is only remembered: whether it is a
// click or the start of a selection is known at the release or the first drag to another cell.
void on_pane_mouse_down(KorvoView& view, const korvo_ui::MouseDownEvent& e,
                        korvo_ui::Window& window, korvo_ui::Context& cx) {
  const float x = x_of(e.position), y = y_of(e.position);
  if (grid_blocked_at(view, window, x, y)) return;
  PanePointer& p = view.pointer;
  if (const auto hit = divider_at(view, window, x, y)) {
    p.selection.reset();
    p.forwarded_cell = hit->cell;
    // A drag is running whenever this optional holds a value, even false; test its presence, not
    // the value inside.
    p.divider_drag = hit->horizontal;
    send_mouse_report(view, left(Kind::Down), false, hit->cell, e.modifiers);
    cx.notify();
    return;
  }
  const auto cell = pixel_to_cell(view, window, x, y);
  if (!cell) return;
  // A selection kept from an earlier drag stays: a drag from here moves its head.
  p.selecting = true;
  p.press_cell = *cell;
  // Marking the cell as hovered keeps the next plain move inside it from sending a Move report.
  p.hover_cell = *cell;
  cx.notify();
}

void on_pane_mouse_move(KorvoView& view, const korvo_ui::MouseMoveEvent& e,
                        korvo_ui::Window& window, korvo_ui::Context& cx) {
  PanePointer& p = view.pointer;
  if (p.divider_drag) return on_divider_drag_move(view, e, window, cx);
  if (!track_divider_hover(view, e, window, cx)) return;

  const auto cell = pixel_to_cell(view, window, x_of(e.position), y_of(e.position));
  if (p.selecting && e.dragging()) {
    // The selection starts only once the pointer leaves the pressed cell, so a small shake during
    // a click selects nothing.
    if (!cell || !p.press_cell || *cell == *p.press_cell) return;
    if (!p.selection) {
      const GridCell at = *p.press_cell;
      // The bounds are looked up from the pressed cell, not the pointer's, so the pane where the
      // drag began decides them.
      const auto bounds =
          pane_interior_at(view.core.pane_frames.frames, visible_grid_region(view, window), at.col, at.row);
      p.selection = text_input::Selection::start(at.col, at.row, bounds);
      p.selection->extend(cell->col, cell->row);
      p.selection_frames = view.core.pane_frames.frames;
    } else if (!p.selection->extend(cell->col, cell->row)) {
      // When `extend` returns false, there is no repaint and the drag is not marked.
      return;
    }
    // Tells the release that this was a drag, so that it keeps the selection instead of sending a
    // click.
    p.selection_dragged = true;
    cx.notify();
    return;
  }

  const bool was_link = hover_is_link(view);
  if (!cell) {
    p.hover_cell.reset();
    if (hover_is_link(view) != was_link) cx.notify();
    return;
  }
  // Set before the same-cell return, so a Control change is noticed even when the pointer moves
  // within one cell. The right button handlers read this flag, not their event's modifiers.
  p.control_held = e.modifiers.control;
  if (p.hover_cell == cell) return;
  p.hover_cell = *cell;
  send_mouse_report(view, left(Kind::Move), false, *cell, e.modifiers);
  if (hover_is_link(view) != was_link) cx.notify();
}

void on_pane_mouse_up(KorvoView& view, const korvo_ui::MouseUpEvent& e, korvo_ui::Window& window,
                      korvo_ui::Context& cx) {
  PanePointer& p = view.pointer;
  const float x = x_of(e.position), y = y_of(e.position);
  const auto cell = pixel_to_cell(view, window, x, y);
  // The exchange ends the drag whatever follows. A release that maps to no cell falls back to the
  // last forwarded one, so the daemon still gets an Up for its Down.
  if (std::exchange(p.divider_drag, std::nullopt)) {
    send_mouse_report(view, left(Kind::Up), false, cell.value_or(p.forwarded_cell), e.modifiers);
    cx.notify();
    return;
  }
  if (!p.selecting) return;
  p.selecting = false;
  p.press_cell.reset();
  if (grid_blocked_at(view, window, x, y)) {
    p.selection_dragged = false;
    cx.notify();
  }
  // The mark is cleared first, whatever the rest of the test says. A selection whose anchor and
  // head are the same cell counts as a click and is dropped below.
  if (std::exchange(p.selection_dragged, false) && p.selection &&
      p.selection->anchor != p.selection->head) {
    cx.notify();
    return;
  }
  p.selection.reset();
  if (!cell) {
    cx.notify();
    return;
  }
  if (open_link_at(view, *cell, e.modifiers, cx)) {
    cx.notify();
    return;
  }
  // The press was held back until now, so Down and Up go out together for the cell of the release.
  send_mouse_report(view, left(Kind::Down), false, *cell, e.modifiers);
  send_mouse_report(view, left(Kind::Up), false, *cell, e.modifiers);
  cx.notify();
}

void on_pane_right_down(KorvoView& view, const korvo_ui::MouseDownEvent& e,
                        korvo_ui::Window& window, korvo_ui::Context& cx) {
  const auto cell = cell_on_grid(view, window, e.position);
  if (!cell) return;
  PanePointer& p = view.pointer;
  if (!p.control_held) {
    const bool has_selection = p.selection && p.selection->anchor != p.selection->head;
    open_pane_context_menu(view, has_selection, cx);
    return;
  }
  korvo_ui::Modifiers with_control = e.modifiers;
  // `open_link_at` refuses a click without Control or Super. This branch was chosen by
  // `control_held`, which the event's own modifiers may not match, so Control is set explicitly.
  with_control.control = true;
  if (open_link_at(view, *cell, with_control, cx)) {
    // No Down was sent for this press, so the release must not send an Up.
    p.link_opened_on_press = true;
    cx.notify();
    return;
  }
  send_mouse_report(view, {Kind::Down, MouseButton::Right}, true, *cell, e.modifiers);
}

void on_pane_right_up(KorvoView& view, const korvo_ui::MouseUpEvent& e, korvo_ui::Window& window,
                      korvo_ui::Context&) {
  // The press that opened a link swallows its release, wherever the button comes up.
  const bool opened = std::exchange(view.pointer.link_opened_on_press, false);
  const auto cell = cell_on_grid(view, window, e.position);
  if (!cell || opened || !view.pointer.control_held) return;
  send_mouse_report(view, {Kind::Up, MouseButton::Right}, true, *cell, e.modifiers);
}

// The middle button takes no part in selection, links or divider drags: press and release are each
// reported as they come, if their own point is on the uncovered grid.
void on_pane_middle_down(KorvoView& view, const korvo_ui::MouseDownEvent& e,
                         korvo_ui::Window& window, korvo_ui::Context&) {
  if (const auto cell = cell_on_grid(view, window, e.position)) {
    send_mouse_report(view, {Kind::Down, MouseButton::Middle}, false, *cell, e.modifiers);
  }
}

void on_pane_middle_up(KorvoView& view, const korvo_ui::MouseUpEvent& e, korvo_ui::Window& window,
                       korvo_ui::Context&) {
  if (const auto cell = cell_on_grid(view, window, e.position)) {
    send_mouse_report(view, {Kind::Up, MouseButton::Middle}, false, *cell, e.modifiers);
  }
}

}  // namespace korvo::gui
