// korvo/gui/keys/keymap_window_app_handlers.cpp — the key map tests' window: the application's
// logging handler of each action, apart from the window's handlers, as the pairs weigh.
#include "korvo/gui/keys/keymap_window_test_support.h"

#include <string>

#include "korvo/gui/keys/actions.h"

namespace korvo::gui::keys {

void KeyMapWindow::log_app_actions() {
  for_each_action([this]<class A>() {
    const ActionInfo* info = action_info(korvo_ui::action_id<A>());
    // HideOtherApps has no meaning on Linux: without a handler its key falls through.
    if (info->scope == Scope::Window || A::kName == "HideOtherApps") return;
    t.app().on_action<A>(
        [this](const A&, korvo_ui::Window&) { log.push_back("app " + std::string(A::kName)); });
  });
}

}  // namespace korvo::gui::keys
