/*
 * Builds the page's captions from one private helper, upper_text, which does the upper-casing,
 * tint and size. section_caption adds the space above, and page_caption only reorders the
 * arguments before calling it. caption_value and captioned stack the helper's result over a value
 * or a ready element, while sized_text bypasses it so its text keeps its case.
 */
#include "korvo/gui/tolka_chat/chat_captions.h"

#include <utility>

#include "korvo_client/unicode.h"

namespace korvo::gui::tolka_chat {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

Element upper_text(style::Rgba color, std::string_view text, float size) {
  return div()
      .text_color(to_hsla(color))
      .text_size(px(size))
      .child(korvo_ui::text(korvo_client::unicode::to_upper(text)));
}

}  // namespace

Element section_caption(style::Rgba color, std::string text, float size) {
  // The margin belongs to the surrounding div, not to the text, so it remains when the text is
  // empty.
  return upper_text(color, text, size).mt(korvo_ui::rem(0.5));
}

Element page_caption(const float& size, const style::Rgba& color, std::string text) {
  return section_caption(color, std::move(text), size);
}

Element sized_text(style::Rgba color, std::string_view text, float size) {
  return div()
      .text_color(to_hsla(color))
      .text_size(px(size))
      .child(korvo_ui::text(std::string(text)));
}

Element caption_value(float caption_size, style::Rgba value_color, style::Rgba caption_color,
                      std::string_view caption, std::string value) {
  return div()
      .flex()
      .flex_col()
      .child(upper_text(caption_color, caption, caption_size))
      .child(div().text_color(to_hsla(value_color)).child(korvo_ui::text(std::move(value))));
}

Element captioned(style::Rgba color, std::string_view caption, Element child, float size) {
  return div().flex().flex_col().child(upper_text(color, caption, size)).child(std::move(child));
}

}  // namespace korvo::gui::tolka_chat
