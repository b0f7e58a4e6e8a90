// korvo/gui/window/shell/dock_badge.h — the application's badge on Linux: one number for the
// process that stands in for the Dock's badge label and the application badge. Every main window
// shows it as a "(N) " prefix on its title, and the tray icon as a count while one exists (it
// follows the number through a listener). 0 shows nothing. UI thread.
//   dock_badge::set(3);  window.set_title(dock_badge::badged_title("korvo"));  // "(3) korvo"
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace korvo::gui::dock_badge {

std::uint32_t count();
// Sets the number; the listeners hear of a change, not of the same number again.
void set(std::uint32_t n);
// `title` with the "(N) " prefix of a number that is not 0.
std::string badged_title(std::string_view title);

// `changed` runs with the new number after each change until the returned id is removed.
std::uint64_t add_listener(std::function<void(std::uint32_t)> changed);
void remove_listener(std::uint64_t id);

}  // namespace korvo::gui::dock_badge
