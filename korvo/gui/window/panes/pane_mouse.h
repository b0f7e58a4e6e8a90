// korvo/gui/window/panes/pane_mouse.h — the pointer over the terminal panes: a left press starts a
// local selection, a drag makes it, a plain click goes to the daemon as a press and a release
// (unless it opens the link or path under it), a press on a divider is forwarded at once and
// its drag cell by cell, hovering reports motion; the right and middle buttons and the wheel go
// to the daemon through the same reports. UI thread; every handler runs inside the view's
// update and notifies through `cx`.
//   root.on_mouse_down(Left, [self](auto& e, auto& ecx) { self.upgrade()->update(
//       [&](KorvoView& v, korvo_ui::Context& cx) { on_pane_mouse_down(v, e, ecx.window(), cx); });
//       });
#pragma once

#include <cstdint>

#include "korvo/gui/window/panes/pane_geometry.h"
#include "korvo_client/messages.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {

class KorvoView;

// Shift 1, Control 2, Alt 4; the Super key (the command bit) 10: the 8 and the 2 bit.
std::uint8_t encode_mods(const korvo_ui::Modifiers& mods);

// Queues one report on the session connection; dropped without one, and a stopped writer's
// failure is dropped too. With `control_variant` while Control is held at the last move, the
// report goes as the left button with the control bit set. Any report but motion sets
// `interrupt_predictions`, even without a connection: the next key drops the local echo.
void send_mouse_report(KorvoView& view, korvo_client::MouseKind kind, bool control_variant,
                       GridCell cell, const korvo_ui::Modifiers& mods);

void on_pane_mouse_down(KorvoView& view, const korvo_ui::MouseDownEvent& e,
                        korvo_ui::Window& window, korvo_ui::Context& cx);
void on_pane_mouse_move(KorvoView& view, const korvo_ui::MouseMoveEvent& e,
                        korvo_ui::Window& window, korvo_ui::Context& cx);
void on_pane_mouse_up(KorvoView& view, const korvo_ui::MouseUpEvent& e, korvo_ui::Window& window,
                      korvo_ui::Context& cx);
// The right and middle buttons over the grid.
void on_pane_right_down(KorvoView& view, const korvo_ui::MouseDownEvent& e,
                        korvo_ui::Window& window, korvo_ui::Context& cx);
void on_pane_right_up(KorvoView& view, const korvo_ui::MouseUpEvent& e, korvo_ui::Window& window,
                      korvo_ui::Context& cx);
void on_pane_middle_down(KorvoView& view, const korvo_ui::MouseDownEvent& e,
                         korvo_ui::Window& window, korvo_ui::Context& cx);
void on_pane_middle_up(KorvoView& view, const korvo_ui::MouseUpEvent& e, korvo_ui::Window& window,
                       korvo_ui::Context& cx);
// The wheel: one to ten scroll reports per event at the cell under the pointer (lines, or pixels
// per terminal line height); none for a purely horizontal swipe.
void on_pane_scroll(KorvoView& view, const korvo_ui::ScrollWheelEvent& e,
                    korvo_ui::Window& window, korvo_ui::Context& cx);

// Opens the link (http, https, mailto) or starts the lookup of the file path under the cell;
// only with Control or Super held. True when something opened or a lookup started.
bool open_link_at(KorvoView& view, GridCell cell, const korvo_ui::Modifiers& mods,
                  korvo_ui::Context& cx);
// The hovered cell lies on a link: a hyperlink range, the link attribute, or a web address word.
bool hover_is_link(const KorvoView& view);
// The selection's text on the clipboard as plain text; nothing for no or an empty selection.
void copy_selection(KorvoView& view);

}  // namespace korvo::gui
