// korvo/gui/window/pump/settings_sync.h — how a window takes a new copy of the shared settings,
// from its tick or after its own push: what depends on a setting that another window changed (the
// updater's feed, the measured terminal cell) follows.
//   if (adopt_settings(view, shared.get())) view_changed = true;
#pragma once

#include "korvo/settings.h"

namespace korvo::gui {

class KorvoView;

// Makes `next` the window's settings and its synced copy. When it differs from the settings the
// window had: the terminal cell is measured again; a changed update channel or feed URL reloads
// the updater's feed; `auto_check_updates` turned on starts a check. True when it differed.
bool adopt_settings(KorvoView& view, settings::Settings next);

}  // namespace korvo::gui
