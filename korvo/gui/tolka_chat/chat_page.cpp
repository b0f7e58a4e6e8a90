#include "korvo/gui/tolka_chat/chat_page.h"

#include <algorithm>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/tolka_chat/chat_list_view.h"
#include "korvo/gui/tolka_chat/chat_row_actions.h"
#include "korvo/gui/tolka_chat/chat_state.h"
#include "korvo/gui/window/root/view_listener.h"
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

// The rows' clicks, each on the page's record of this window, then a redraw.
RowActions row_actions(const KorvoView& v) {
  RowActions actions;
  actions.reply = view_listener(
      v.self, [](KorvoView& view, korvo_ui::Context& cx, std::uint64_t line, const Quote& quote) {
        start_reply(view.pages.get<ChatState>(), line, quote);
        cx.notify();
      });
  actions.open_thread =
      view_listener(v.self, [](KorvoView& view, korvo_ui::Context& cx, std::uint64_t line) {
        if (open_replies(view.pages.get<ChatState>(), line)) cx.notify();
      });
  actions.toggle_call =
      view_listener(v.self, [](KorvoView& view, korvo_ui::Context& cx, const std::string& call) {
        toggle_call(view.pages.get<ChatState>(), call);
        cx.notify();
      });
  return actions;
}

ChatListInputs list_inputs(const KorvoView& v) {
  style::Appearance appearance;
  appearance.ui_font_family = v.settings.ui_font;
  const float size = std::max(v.settings.ui_font_size, kMinTextSize);
  markdown::MarkdownLook look{v.theme, markdown::text_sizes(size),
                              style::system_font_name(appearance).family, v.settings.terminal_font,
                              style::corner_radius()};
  return {std::move(look), size, row_actions(v)};
}

}  // namespace

Element render_chat_rich_text(KorvoView& v, std::string_view text, const style::Rgba& color,
                              const std::array<float, 5>& sizes) {
  const ChatListInputs in = list_inputs(v);
  return render_rich_text(*v.pages.get<ChatState>().md_cache, in.look, text, color, sizes);
}

Element render_chat_page(KorvoView& v, korvo_ui::Window& window, const PageLayout&) {
  ChatState& page = v.pages.get<ChatState>();
  return div()
      .flex()
      .flex_col()
      .size_full()
      .child(render_chat_list(page, list_inputs(v)).flex_1().min_h_0())
      .child(render_composer(v, window, page));
}

}  // namespace korvo::gui::tolka_chat
