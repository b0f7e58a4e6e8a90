// korvo/gui/daemon_setup/daemon_results.h — pump step 38: what the daemon's install, update and
// version workers reported. An install or update that ends brings the window back to its daemon at
// once (no back-off); a check, an update or a restart becomes the settings page's Dasko line and
// ends a pending restart confirmation; a version read records only the version.
#pragma once

#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::daemon_setup {

// Drains the daemon topic; true when anything arrived.
bool apply_daemon_results(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::daemon_setup
