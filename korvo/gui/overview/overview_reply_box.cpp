#include "korvo/gui/overview/overview_reply_box.h"

#include <fmt/format.h>

#include <cctype>
#include <utility>

#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_preview.h"
#include "korvo/gui/overview/overview_reply_actions.h"
#include "korvo/gui/overview/overview_window_state.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/text_input/form_field.h"
#include "korvo/gui/text_input/folder_picker.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::overview {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::ButtonKind;
using style::to_hsla;
using Kind = ReplyStatus::Kind;

constexpr std::string_view kNoBreakSpace = "\u00a0";
constexpr float kButtonHeight = 24;
constexpr float kButtonPadding = 8;

Element muted_body(const OverviewLook& look, std::string text) {
  return div()
      .id("korvo-overview-reply-status")
      .text_size(px(look.size(0)))
      .text_color(to_hsla(look.theme.muted))
      .child(korvo_ui::text(std::move(text)));
}

Element screen_body(const OverviewLook& look, const std::string& font, std::string_view text) {
  Element lines = div()
                      .id("korvo-overview-reply-screen")
                      .flex()
                      .flex_col()
                      .font_family(font)
                      .text_size(px(look.size(-1)))
                      .text_color(to_hsla(look.theme.panel_fg));
  for (auto& line : screen_lines(text)) {
    lines.child(div().whitespace_nowrap().child(korvo_ui::text(std::move(line))));
  }
  return lines;
}

Element status_body(const KorvoView& v, const OverviewLook& look, const ReplyStatus& status) {
  switch (status.kind) {
    case Kind::Reading:
      return muted_body(look, "Reading…");
    case Kind::Failed:
      return muted_body(look, status.text);
    case Kind::OnScreen:
      return screen_body(look, terminal_font_family(v.settings), status.text);
    case Kind::LatestMessage:
      return div()
          .id("korvo-overview-reply-message")
          .child(render_message_preview(look, status.text, "korvo-overview-reply-message"));
  }
  return div();
}

Element button(KorvoView& v, const OverviewLook& look, std::string id, std::string label,
               ButtonKind kind, void (*act)(KorvoView&, korvo_ui::Context&)) {
  return style::text_button(std::move(id), std::move(label), kind, look.theme, true, look.size(-1),
                            kButtonHeight, kButtonPadding)
      .on_click(view_click_action(v.self, act));
}

}  // namespace

std::string reply_box_label(const ReplyStatus& status, std::int64_t now) {
  if (status.kind == Kind::OnScreen) return "ON SCREEN";
  if (status.kind != Kind::LatestMessage || status.at == 0) return "LATEST MESSAGE";
  std::string age = text_input::relative_age(now, status.at);
  for (char& c : age) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return fmt::format("LATEST MESSAGE · {}", age);
}

std::vector<std::string> screen_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (true) {
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line.empty() ? kNoBreakSpace : line);
    if (eol == std::string_view::npos) break;
    text.remove_prefix(eol + 1);
  }
  return lines;
}

Element render_reply_box(KorvoView& v, korvo_ui::Window& window, const OverviewLook& look,
                         std::int64_t now) {
  const ReplyWait& wait = v.pages.get<OverviewPage>().reply;
  const ReplyStatus& status = wait.target->status;
  const TextField& field = v.pages.get<OverviewWindow>().overview_reply;
  style::Appearance appearance;
  appearance.ui_font_family = v.settings.ui_font;
  Element input =
      div()
          .id("korvo-overview-reply-field")
          .on_mouse_down(korvo_ui::MouseButton::Left,
                         view_click(v.self, [](KorvoView& view, korvo_ui::Context&) {
                           view.pages.get<OverviewPage>().reply.input_focused = true;
                         }))
          .child(text_input::render_field(field, window, "korvo-overview-reply", true, look.theme,
                                          korvo_ui::TextStyle{}, style::system_font_name(appearance),
                                          look.size(2)));
  const bool armed = wait.stop_armed;
  Element stop = button(v, look, "korvo-overview-reply-stop", armed ? "Close it?" : "Stop",
                        armed ? ButtonKind::Danger : ButtonKind::Secondary, &stop_overview_agent)
                     .tooltip(style::text_tooltip(look.theme, "Close this agent's pane",
                                                  look.size(-1)));
  return div()
      .id("korvo-overview-reply-box")
      .flex()
      .flex_col()
      .gap(px(8))
      .mx(px(8))
      .mb(px(6))
      .p(px(10))
      .rounded(px(style::corner_radius()))
      .bg(to_hsla(look.theme.panel_dim))
      .child(style::muted_label(look.theme, reply_box_label(status, now), look.size(-2))
                 .id("korvo-overview-reply-label"))
      .child(status_body(v, look, status))
      .child(std::move(input))
      .child(div()
                 .flex()
                 .flex_row()
                 .gap(px(6))
                 .child(button(v, look, "korvo-overview-reply-send", "Send", ButtonKind::Primary,
                               &send_overview_reply))
                 .child(std::move(stop))
                 .child(button(v, look, "korvo-overview-reply-open", "Open",
                               ButtonKind::Secondary, &open_reply_target)));
}

}  // namespace korvo::gui::overview
