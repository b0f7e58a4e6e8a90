// korvo/gui/session_view/rich_text.h — how the session page draws a message's text: through a
// renderer the window hands it (the chat's Markdown renderer once there is one), with the colour
// and five text sizes, largest first: headings, subheadings, body, small, smallest.
//   Element body = inputs.rich_text(piece, theme.panel_fg, sizes);
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::session_page {

using RichTextSizes = std::array<float, 5>;
using RichTextRenderer = std::function<korvo_ui::Element(std::string_view text, style::Rgba color,
                                                         const RichTextSizes& sizes)>;

// The stand-in until Markdown is drawn: the text as it is, wrapped, in `color` at the body size.
korvo_ui::Element plain_rich_text(std::string_view text, style::Rgba color,
                                  const RichTextSizes& sizes);

}  // namespace korvo::gui::session_page
