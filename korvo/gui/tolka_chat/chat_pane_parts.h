// korvo/gui/tolka_chat/chat_pane_parts.h — what every side pane of the chat page draws with: the
// theme and font size, the header row with its close chip, the column that holds the header over
// the scrolling body, and the two-line device ID.
//   return pane_frame(pane_header(look, "WORK", "korvo-tolka-work-close", close), scroll);
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::tolka_chat {

// The theme and the interface font size the panes draw with.
struct PaneLook {
  const style::Theme& theme;
  float font_size = 13;
};

// The small text size: two below the font size, at least 8.
float small_text(const PaneLook& look);

// Whether a 1-px rule in the border colour closes the header row off from the body below it.
enum class HeaderRule { None, Below };

// A pane's header: `title` in muted at the small size, and the close chip `close_id`.
korvo_ui::Element pane_header(const PaneLook& look, std::string title, std::string close_id,
                              std::function<void()> close, HeaderRule rule = HeaderRule::None);

// The scrolling body's spacing: the gap between its rows and the room above the first.
struct PaneSpacing {
  float gap = 6;
  float top = 0;
};

// The pane's column: the header over the scrolling column `scroll`, 12 px in from the sides and
// the bottom.
korvo_ui::Element pane_frame(korvo_ui::Element header, korvo_ui::Element scroll,
                             PaneSpacing spacing = {});

// "Device" over a device ID in `color`, in two halves, which a pane cannot fit on one line.
korvo_ui::Element device_fact(const PaneLook& look, const style::Rgba& color, std::string_view id);

}  // namespace korvo::gui::tolka_chat
