// korvo/gui/window/palette/session_menu_rows.h — the session menu's rows: a session's row with its
// icon, label, rename and stop or delete (behind a confirmation) buttons, the icon choices unfolded
// under it, and "New session". Their clicks change the view's overlay state. UI thread.
#pragma once

#include <string>

#include "korvo_ui/element.h"

namespace korvo_client::discovery {
struct SessionInfo;
}  // namespace korvo_client::discovery

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::palette::session_switcher {

korvo_ui::Element session_row(KorvoView& view, const korvo_client::discovery::SessionInfo& session,
                              bool current, bool other_running);
korvo_ui::Element icon_choices(KorvoView& view, const std::string& name);
korvo_ui::Element new_session_row(KorvoView& view);

}  // namespace korvo::gui::palette::session_switcher
