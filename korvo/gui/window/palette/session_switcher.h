// korvo/gui/window/palette/session_switcher.h — the menu under the title bar's session button: a
// row for each session on this computer (attach, start, stop or delete behind a confirmation,
// rename for korvo only, one of seven icons), then "New session". It draws nothing while closed;
// a press outside its panel, Escape or the session button closes it. UI thread.
//   root.child(palette::session_switcher::render(view, window));
#pragma once

#include <cstdint>
#include <string_view>

#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo_client::discovery {
struct SessionInfo;
}  // namespace korvo_client::discovery

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::palette::session_switcher {

inline constexpr float kMenuWidth = 264;
inline constexpr float kMenuTop = 37;

// What a session's row offers: a running one is stopped, a stopped one deleted; the window's own
// session while no other runs, and "default" when stopped, offer nothing.
enum class SessionAction : std::uint8_t { None, Stop, Delete };
SessionAction session_action(const korvo_client::discovery::SessionInfo& session, bool current,
                             bool other_running);

// The panel's left edge, under the session button: `reveal` is the left sidebar's progress (0
// hidden, 1 shown), `sidebar_width` its width in pixels, `pinned` whether the title bar holds
// the parked pinned-workspaces button before the session button.
float menu_left(float reveal, float sidebar_width, bool pinned);

// The menu (faded in under "korvo-session-menu-enter") over a backdrop, or an empty element.
korvo_ui::Element render(KorvoView& view, korvo_ui::Window& window);

// The session button: closes an open menu (and what it had unfolded), else opens it; either way
// the pinned-workspaces menu closes.
void toggle(KorvoView& view, korvo_ui::Context& cx);
// Closes the menu, its pending confirmation and its icon choices.
void close(KorvoView& view);

}  // namespace korvo::gui::palette::session_switcher
