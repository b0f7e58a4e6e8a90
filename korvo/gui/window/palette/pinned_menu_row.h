// korvo/gui/window/palette/pinned_menu_row.h — a row of the pinned workspaces menu: a click opens
// the workspace, a right press its menu, a drag moves it onto another row. UI thread.
#pragma once

#include <cstddef>

#include "korvo/gui/window/palette/pinned_menu.h"

namespace korvo::gui::palette {

// The row of pin `k` of the session's pins.
korvo_ui::Element pinned_row(KorvoView& view, std::size_t k,
                             const settings::SavedWorkspace& workspace,
                             const PinnedMenuListeners& listeners);

}  // namespace korvo::gui::palette
