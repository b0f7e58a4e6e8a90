/*
 * Creates a window's chat record with its three inputs and a line list that keeps to its end. All
 * three inputs come from one helper, which takes font and size from the settings and the text
 * color from the theme. The list reports scrolling through a flag shared with the record, so
 * asking for older lines is left to whoever reads that flag.
 */
#include "korvo/gui/tolka_chat/chat_state.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/settings.h"

namespace korvo::gui::tolka_chat {
namespace {

// Rows built above and below the viewport, so a quick scroll shows measured rows.
constexpr float kListOverdraw = 1200;
// A reader this near the top asks for the page before the first line.
constexpr std::size_t kOlderPageRows = 2;
// Form text below this is unreadable.
constexpr float kMinInputFontSize = 8;

struct InputSpec {
  std::string_view placeholder;
  bool multi_line;
};

ChatInput make_input(korvo_ui::App& app, const settings::Settings& settings,
                     const style::Theme& theme, const InputSpec& spec) {
  style::Appearance appearance;
  appearance.ui_font_family = settings.ui_font;
  const text_input::FieldFont font{style::system_font_name(appearance).family, {}, {}, 400, false};
  korvo_ui::TextStyle text_style;
  text_style.color = style::to_hsla(theme.fg);
  // NaN needs its own test: `std::max` compares with `<`, which is false for NaN, and would return
  // it as the size. A setting of 6 gives 8, and 14 stays 14.
  const float size = std::isnan(settings.ui_font_size)
                         ? kMinInputFontSize
                         : std::max(settings.ui_font_size, kMinInputFontSize);
  auto input = ChatInput::create(app, std::string_view{}, std::string(spec.placeholder), font,
                                 spec.multi_line, text_style, size);
  input->submit_on_enter = spec.multi_line;
  input->theme = theme;
  return input;
}

}  // namespace

ChatState new_chat_state(korvo_ui::App& app, const settings::Settings& settings,
                         const style::Theme& theme) {
  ChatState state(make_input(app, settings, theme, {"Message…", true}),
                  make_input(app, settings, theme, {"Reply…", true}),
                  make_input(app, settings, theme, {"Name", false}));
  state.list.set_follow_end(true);
  state.list.scroll_to_end();
  // The handler holds its own share of the flag and no reference to `state`, so it stays valid
  // when the record is moved. First visible rows 0, 1 and 2 set the flag; row 3 does not. Nothing
  // here resets it.
  state.list.on_scroll([asked = state.older_asked](std::size_t first_visible) {
    if (first_visible <= kOlderPageRows) *asked = true;
  });
  return state;
}

ChatState::ChatState(ChatInput composer, ChatInput reply_input, ChatInput rename_input)
    : composer(std::move(composer)),
      reply_input(std::move(reply_input)),
      rename_input(std::move(rename_input)),
      list(0, kListOverdraw) {}

void clear_input(const ChatInput& input) {
  input.update([](text_input::TextInput& t, korvo_ui::Context& cx) { t.set_text("", cx); });
}

}  // namespace korvo::gui::tolka_chat
