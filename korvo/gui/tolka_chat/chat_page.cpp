#include "korvo/gui/tolka_chat/chat_page.h"

#include <algorithm>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/tolka_chat/chat_list_view.h"
#include "korvo/gui/tolka_chat/chat_state.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::tolka_chat {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

constexpr float kMinTextSize = 8;

// The input takes the window's theme and interface font as they are now.
void follow_look(const KorvoView& v, text_input::TextInput& input) {
  input.theme = v.theme;
  style::Appearance appearance;
  appearance.ui_font_family = v.settings.ui_font;
  input.font.family = style::system_font_name(appearance).family;
  input.font_size = std::max(v.settings.ui_font_size, kMinTextSize);
  input.line_height = input.font_size * text_input::kLineHeightFactor;
}

Element render_composer(KorvoView& v, korvo_ui::Window& window, const ChatState& page) {
  follow_look(v, *page.composer);
  return div()
      .p(px(8))
      .border_t()
      .border_color(to_hsla(v.theme.border))
      .child(text_input::render_text_input(page.composer, window)
                 .id("korvo-tolka-composer")
                 .min_h(px(36)));
}

}  // namespace

Element render_chat_page(KorvoView& v, korvo_ui::Window& window, const PageLayout&) {
  ChatState& page = v.pages.get<ChatState>();
  return div()
      .flex()
      .flex_col()
      .size_full()
      .child(render_chat_list(page, v.theme, std::max(v.settings.ui_font_size, kMinTextSize))
                 .flex_1()
                 .min_h_0())
      .child(render_composer(v, window, page));
}

}  // namespace korvo::gui::tolka_chat
