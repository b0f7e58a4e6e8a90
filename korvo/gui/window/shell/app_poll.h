// korvo/gui/window/shell/app_poll.h — the application's own upkeep, four times a second whether or
// not a main window is open: while none is, it keeps the agent feeds slow and, with the `menu_bar`
// setting on, keeps its own agent feeds, notifies their blocked agents, badges how many wait and
// fills the status item and carries out its picks; with it off, a menu-bar-only process ends.
// While a window is open the windows do all of that themselves, so nothing is posted twice. And
// the two ways to check for updates: for the application (a fresh updater) and for a window.
//   poll_app(shell, state);
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "korvo/ui_state.h"
#include "korvo_ui/app.h"

namespace korvo::gui {

class AppShell;
namespace notices {
class AppEndpoints;
}  // namespace notices
class KorvoView;

struct AppPollState {
  korvo_ui::Task task;
  std::shared_ptr<std::function<void()>> pass;
  // The application's feeds: only while no main window is open and `menu_bar` is on.
  std::shared_ptr<notices::AppEndpoints> menubar;
  // A pinned workspace picked while no window was open, for the window opened for it.
  std::optional<settings::SavedWorkspace> workspace_for_window;
};

// One pass: while a main window is open, the application's feeds go and a workspace picked for
// a new window is handed to the first one; otherwise a set application-active flag is cleared
// and the feeds slowed down; with `menu_bar` off a menu-bar-only process quits without leaving a
// helper, and any process without a status item to show quits; with it on, the application's
// feeds are polled, their events notified, the badge set and the item's picks carried out.
void poll_app(AppShell& shell, AppPollState& state);

// Resolves the feed from the shared settings, starts a check on a new updater and opens (or
// focuses) the update window with it (a window's own: update_check.h).
void start_updater(AppShell& shell);

}  // namespace korvo::gui
