// korvo/gui/window/root/popover_listeners.h — the listeners of window elements whose drawing comes
// with their own regions: the pinned-workspaces menu (its backdrop and entries), the overview's
// pinned and recent rows, and the browser's tab strip. Each is the one callback its element
// attaches; it holds a weak handle to the view and owned copies of what it acts on, and does
// nothing once the view has gone.
//   backdrop.on_mouse_down(MouseButton::Left, pinned_backdrop_press(view.self));
#pragma once

#include <cstddef>
#include <functional>

#include "korvo/ui_state.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo::gui {

class KorvoView;

using PressListener = std::function<void(const korvo_ui::MouseDownEvent&, korvo_ui::EventContext&)>;
using ReleaseListener =
    std::function<void(const korvo_ui::MouseUpEvent&, korvo_ui::EventContext&)>;

// The pinned menu's backdrop, left press: goes no further; the menu closes; redraw.
PressListener pinned_backdrop_press(korvo_ui::WeakEntity<KorvoView> self);
// An entry of the pinned menu, right press: the menu closes and the saved workspace's own menu
// opens (pinned or not as the settings say).
PressListener pinned_entry_right_press(korvo_ui::WeakEntity<KorvoView> self,
                                       settings::SavedWorkspace workspace);
// A pinned or recent workspace row of the overview, right press: the saved workspace's menu.
PressListener saved_workspace_right_press(korvo_ui::WeakEntity<KorvoView> self,
                                          settings::SavedWorkspace workspace);
// A tab of the browser's tab strip, middle release: that tab closes.
ReleaseListener browser_tab_middle_release(korvo_ui::WeakEntity<KorvoView> self,
                                           std::size_t index);

}  // namespace korvo::gui
