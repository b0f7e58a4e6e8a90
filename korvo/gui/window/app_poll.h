// korvo/gui/window/app_poll.h — the application's own upkeep, four times a second whether or not
// a main window is open: while none is, it keeps the agent feeds slow and, with the `menu_bar`
// setting off, lets a menu-bar-only process end. And the two ways to check for updates: for the
// application (a fresh updater) and for a window (its own).
//   poll_app(shell, state);
#pragma once

#include <functional>
#include <memory>

#include "korvo_ui/app.h"

namespace korvo::gui {

class AppShell;
class KorvoView;

struct AppPollState {
  korvo_ui::Task task;
  std::shared_ptr<std::function<void()>> pass;
};

// One pass: nothing while a main window is open; otherwise a set application-active flag is
// cleared and the feeds slowed down; with `menu_bar` off a menu-bar-only process quits without
// leaving a helper, and any process without a status item to show quits.
void poll_app(AppShell& shell, AppPollState& state);

// Resolves the feed from the shared settings, starts a check on a new updater and opens (or
// focuses) the update window with it.
void start_updater(AppShell& shell);
// The same on the window's own updater.
void with_updater(KorvoView& view);

}  // namespace korvo::gui
