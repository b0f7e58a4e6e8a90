// korvo/gui/window/palette/pinned_menu.h — the popover under the tab bar that lists the session's
// pinned workspaces: a click opens one, its small button unpins it, a drag reorders the list, the
// sort button sorts it by name (again: reversed), a right press opens the workspace's own menu.
// The window's assembly hands in the listeners it keeps for the backdrop, the right press and the
// sort button. Nothing is drawn while it is closed or the session has no pin. UI thread.
//   root.child(palette::pinned_menu(view, window, listeners));
#pragma once

#include <functional>

#include "korvo/ui_state.h"
#include "korvo_ui/element.h"
#include "korvo_ui/events.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::pinned {

// What a dragged pinned row carries.
struct PinDrag {
  settings::SavedWorkspace workspace;
};

}  // namespace korvo::gui::pinned

namespace korvo::gui::palette {

inline constexpr float kPinnedMenuWidth = 264;
inline constexpr float kPinnedMenuTop = 37;

using MenuPress = std::function<void(const korvo_ui::MouseDownEvent&, korvo_ui::EventContext&)>;
using MenuClick = std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)>;

struct PinnedMenuListeners {
  MenuPress backdrop;
  std::function<MenuPress(settings::SavedWorkspace)> right_press;
  MenuClick sort;
};

// The popover's left edge: past the left sidebar (`sidebar_width` pixels) while it is shown.
float pinned_menu_left(bool sidebar_shown, float sidebar_width);

// The menu over its backdrop, or an empty element. It keeps the overlay state's `pinned_here`
// (the menu has entries) as it draws.
korvo_ui::Element pinned_menu(KorvoView& view, korvo_ui::Window& window,
                              const PinnedMenuListeners& listeners);

}  // namespace korvo::gui::palette
