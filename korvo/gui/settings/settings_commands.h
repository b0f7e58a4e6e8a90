// korvo/gui/settings/settings_commands.h — the Settings page drawn in the window: its inputs filled
// from the window each frame, and the commands its sections hand back run on the window. UI thread.
//   return render_settings_page(view, window, page_area(view, layout));
#pragma once

#include "korvo_ui/element.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
struct PageArea;
}  // namespace korvo::gui

namespace korvo::gui::settings_page {

// The page drawn from the window's state, in the area it is given.
korvo_ui::Element render_settings_page(KorvoView& view, korvo_ui::Window& window,
                                       const PageArea& area);

}  // namespace korvo::gui::settings_page
