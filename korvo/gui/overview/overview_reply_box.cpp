/*
 * Draws the reply box from one set of inputs and keeps nothing between draws. The kind of the
 * ReplyStatus picks both the heading, through reply_box_label, and the body, through status_body,
 * so a new kind concerns both. The caller's field and the three buttons go below them. A press
 * changes no state here: it leaves as a command through the inputs' sink, and a later draw shows
 * the result.
 */
#include "korvo/gui/overview/overview_reply_box.h"

#include <fmt/format.h>

#include <cctype>
#include <utility>

#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_preview.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/text_input/folder_picker.h"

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
  // The returned vector lives until the loop ends, so its strings can be moved into the elements.
  for (auto& line : screen_lines(text)) {
    // Without wrapping, one line of the screen stays one row, however narrow the box is.
    lines.child(div().whitespace_nowrap().child(korvo_ui::text(std::move(line))));
  }
  return lines;
}

Element status_body(const OverviewInputs& in, const OverviewLook& look, const ReplyStatus& status) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point here
  // when a kind is added. The empty div after the switch covers a value outside the enumerators.
  switch (status.kind) {
    case Kind::Reading:
      return muted_body(look, "Reading…");
    case Kind::Failed:
      return muted_body(look, status.text);
    case Kind::OnScreen:
      return screen_body(look, in.code_family, status.text);
    case Kind::LatestMessage:
      return div()
          .id("korvo-overview-reply-message")
          .child(render_message_preview(look, status.text, "korvo-overview-reply-message"));
  }
  return div();
}

// The command is built when the button is drawn and goes to the sink on a press, so whatever it
// carries dates from that draw.
Element button(const OverviewInputs& in, std::string id, std::string label, ButtonKind kind,
               OverviewCommand command) {
  return style::text_button(std::move(id), std::move(label), kind, in.look.theme, true,
                            in.look.size(-1), kButtonHeight, kButtonPadding)
      .on_click(on_press(in.on, std::move(command)));
}

}  // namespace

std::string reply_box_label(const ReplyStatus& status, std::int64_t now) {
  if (status.kind == Kind::OnScreen) return "ON SCREEN";
  // Reading and Failed get the plain heading too, as does a message whose time is 0, which counts
  // as no time at all.
  if (status.kind != Kind::LatestMessage || status.at == 0) return "LATEST MESSAGE";
  std::string age = text_input::relative_age(now, status.at);
  // std::toupper is undefined for negative values other than EOF, and a plain char may be
  // negative, hence the cast to unsigned char. An age of "3m" would give "LATEST MESSAGE · 3M".
  for (char& c : age) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return fmt::format("LATEST MESSAGE · {}", age);
}

std::vector<std::string> screen_lines(std::string_view text) {
  std::vector<std::string> lines;
  // "a\r\n\nb" gives "a", a no-break space and "b". The last piece has no "\n", so find returns
  // npos, substr takes the whole rest and the loop ends. Empty text therefore still gives one
  // line, and "a\n" gives two, the second a no-break space.
  while (true) {
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Copies the bytes, so the result doesn't depend on the caller's text staying alive.
    lines.emplace_back(line.empty() ? kNoBreakSpace : line);
    if (eol == std::string_view::npos) break;
    text.remove_prefix(eol + 1);
  }
  return lines;
}

Element render_reply_box(const OverviewInputs& in, Element field) {
  const OverviewLook& look = in.look;
  const ReplyWait& wait = in.page.reply;
  // Dereferenced without a test: the caller must have made sure that there is a target.
  const ReplyStatus& status = wait.target->status;
  // The wrapper reports the press through the same sink as the buttons. Its handler runs after
  // this function has returned, so it holds its own copy of the sink instead of a reference to the
  // inputs.
  Element input = div()
                      .id("korvo-overview-reply-field")
                      .on_mouse_down(korvo_ui::MouseButton::Left,
                                     [on = in.on](const korvo_ui::MouseDownEvent&,
                                                  korvo_ui::EventContext& ecx) {
                                       on(ReplyFieldPressed{}, ecx);
                                     })
                      .child(std::move(field));
  // Changes only the label and the colour. Both presses send the same ReplyStopped, and
  // stop_overview_agent reads stop_armed to tell the first from the second.
  const bool armed = wait.stop_armed;
  Element stop =
      button(in, "korvo-overview-reply-stop", armed ? "Close it?" : "Stop",
             armed ? ButtonKind::Danger : ButtonKind::Secondary, ReplyStopped{})
          .tooltip(style::text_tooltip(look.theme, "Close this agent's pane", look.size(-1)));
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
      .child(style::muted_label(look.theme, reply_box_label(status, in.now), look.size(-2))
                 .id("korvo-overview-reply-label"))
      .child(status_body(in, look, status))
      .child(std::move(input))
      .child(div()
                 .flex()
                 .flex_row()
                 .gap(px(6))
                 .child(button(in, "korvo-overview-reply-send", "Send", ButtonKind::Primary,
                               ReplySent{}))
                 .child(std::move(stop))
                 .child(button(in, "korvo-overview-reply-open", "Open", ButtonKind::Secondary,
                               ReplyOpened{})));
}

}  // namespace korvo::gui::overview
