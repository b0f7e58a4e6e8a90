// korvo/gui/tolka_chat/chat_captions.h — the chat page's captions and small labelled values, so
// every caption of the page looks alike: upper-cased by the full Unicode mapping ("ß" → "SS"),
// tinted, at a given size. Element builders only; they keep no state.
//   pane.child(section_caption(theme.muted, fmt::format("Members · {}", n), sizes[4]));
#pragma once

#include <string>
#include <string_view>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::tolka_chat {

// `text` upper-cased in `color` at `size`, with 0.5 rem of space above it (also when empty).
korvo_ui::Element section_caption(style::Rgba color, std::string text, float size);
// The same element, in the argument order the page's own panes use.
korvo_ui::Element page_caption(const float& size, const style::Rgba& color, std::string text);
// `text` unchanged in `color` at `size`.
korvo_ui::Element sized_text(style::Rgba color, std::string_view text, float size);
// A column: `caption` upper-cased in `caption_color` at `caption_size`, under it `value` in
// `value_color` at the size it inherits.
korvo_ui::Element caption_value(float caption_size, style::Rgba value_color,
                                style::Rgba caption_color, std::string_view caption,
                                std::string value);
// A column: `caption` upper-cased in `color` at `size`, under it `child`.
korvo_ui::Element captioned(style::Rgba color, std::string_view caption, korvo_ui::Element child,
                            float size);

}  // namespace korvo::gui::tolka_chat
