// korvo/gui/window/shell/process_values.h — the few values the whole process shares beside the
// settings: whether a quit may leave a menu-bar helper behind, and whether the application is
// active. Energy mode and the corner radius are published by the kit's one rule
// (korvo/gui/style/process_appearance.h), which the appearances window shares.
//   if (no_menubar_helper()) return;
#pragma once

#include <cstdint>
#include <functional>

namespace korvo::gui {

// Set before a quit that must not start a menu-bar helper (the menu-bar-only process giving up,
// the updater restarting). Any thread.
void set_no_menubar_helper();
bool no_menubar_helper();

// Records whether the application is active; on a change the agent feeds run at full speed
// (active) or three times slower, and becoming active wakes them at once. Any thread.
void set_app_active(bool active);
// Reads with acquire ordering, as the pump's interval choices do.
bool app_active();
// Clears the flag and reports whether it was set.
bool take_app_active();

// Calls `wake` whenever the application becomes active, so that a poller that sleeps while in the
// background (the chat's) polls at once. The hook runs on the thread that records the change and
// must not block. The returned id takes it away again.
std::uint64_t add_app_wake_hook(std::function<void()> wake);
void remove_app_wake_hook(std::uint64_t id);

}  // namespace korvo::gui
