/*
 * Binds the update action to its work: the handler reaches the view through its self handle, runs
 * with_updater and then notifies.
 */
#include "korvo/gui/window/shell/update_check.h"

#include "korvo/gui/keys/actions.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {

void with_updater(KorvoView& view) {
  view.updater->check();
  view.shell.ports().aux_windows->open_update_window(view.updater);
}

void attach_check_for_updates(KorvoView& view, korvo_ui::Element& element) {
  element.on_action<keys::CheckForUpdates>(
      [self = view.self](const keys::CheckForUpdates&, korvo_ui::EventContext&) {
        // The callback runs while the view is still alive; the element's handler holds no plain
        // reference to it.
        self.update_if_alive([](KorvoView& v, korvo_ui::Context& cx) {
          with_updater(v);
          cx.notify();
        });
      });
}

}  // namespace korvo::gui
