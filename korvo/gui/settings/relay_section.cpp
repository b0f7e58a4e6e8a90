// korvo/gui/settings/relay_section.cpp — P2P RELAY: the relay addresses and the API secret that
// remote access reads when it starts, each a row that turns into its input on a press and saves
// with its Save (or Enter), the block's own status line, and the reset to no relay. The secret is
// never drawn: sixteen bullets stand for it, and its input masks what is typed.
#include <string>
#include <utility>

#include "korvo/gui/settings/settings_editing.h"
#include "korvo/gui/settings/settings_rows.h"
#include "korvo/gui/settings/settings_sections.h"
#include "korvo/gui/style/motion.h"

namespace korvo::gui::settings_page {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::to_hsla;

// Shared by the row's frame and its Save button, so the two line up while editing.
constexpr float kRelayFieldHeight = 28;
// The prefix by which a refusal is told from a success, as in "Not saved: `foo` is not an http(s)
// URL". If the wording of the message changes without this constant, refusals are drawn in the
// muted colour.
constexpr std::string_view kNotSaved = "Not saved";

// The count is fixed, so the row does not give away the secret's length. The bullet takes several
// bytes in UTF-8, so it is appended as a string; a fill of one repeated `char` could not hold it.
std::string bullets() {
  std::string out;
  for (int i = 0; i < 16; ++i) out += "•";
  return out;
}

struct RowText {
  std::string shown;  // empty: the placeholder
  std::string placeholder;
};

// Builds one row in one of two states, which share the frame and its label. `word` goes into the
// element ids, so the URL row has "korvo-relay-url", "korvo-relay-url-value" and
// "korvo-relay-url-save"; the tests find the elements by these.
Element relay_row(const SettingsInputs& in, RelayField field, std::string label, RowText row) {
  const style::Theme& t = in.look.theme;
  const bool secret = field == RelayField::Secret;
  const std::string word = secret ? "secret" : "url";
  // `editing.relay` holds a single field, so at most one row is an input at a time.
  const bool editing = in.editing.relay == field;
  Element frame =
      div()
          .id("korvo-relay-" + word)
          .flex()
          .items_center()
          .gap(rem(0.5))
          .flex_1()
          .min_w_0()
          .h(px(kRelayFieldHeight))
          .px(rem(0.5))
          .rounded(px(8))
          .bg(to_hsla(t.panel_dim))
          .border_1()
          .border_color(to_hsla(editing ? t.border_strong : t.border))
          .text_size(px(text_size(in.look, 2)))
          .child(div().flex_shrink_0().text_color(to_hsla(t.muted)).child(text(std::move(label))));
  Element line = div().flex().items_center().gap(rem(0.5));
  // The saved value and `row` go unused here, as the input draws its own text. Returning early
  // also leaves the frame without the handler that begins an edit, so a click inside the input
  // does not start it over. The input pointer must be set whenever its field is being edited.
  if (editing) {
    style::InputView* input = secret ? in.relay_secret : in.relay_urls;
    frame.child(div().flex_1().min_w_0().child(input->element()));
    return std::move(line)
        .child(std::move(frame))
        .child(page_button(in.look, "korvo-relay-" + word + "-save", "Save",
                           style::ButtonKind::Ghost, text_size(in.look, 2), kRelayFieldHeight, 12)
                   .on_click(on_press(in, RelaySaved{})));
  }
  // Taken once, before `row.shown` is moved from, because both the colour and the choice of text
  // depend on it.
  const bool empty = row.shown.empty();
  frame.child(div()
                  .id("korvo-relay-" + word + "-value")
                  .flex_1()
                  .min_w_0()
                  .overflow_hidden()
                  .whitespace_nowrap()
                  .text_ellipsis()
                  .text_color(to_hsla(empty ? t.muted : t.fg))
                  .child(text(empty ? std::move(row.placeholder) : std::move(row.shown))));
  // On the click, not the press: the press ends by focusing the view, after its listeners.
  frame.cursor_pointer().on_click(on_press(in, RelayEditBegun{field}));
  return std::move(line).child(std::move(frame));
}

}  // namespace

// Draws from the saved settings and the editing state alone. For the secret it asks only whether
// one is set and passes on bullets, so the value itself never reaches an element.
Element render_relay_section(const SettingsInputs& in) {
  const style::Theme& t = in.look.theme;
  const auto& relay = in.settings.relay;
  const SettingsEditing& editing = in.editing;
  Element body =
      div()
          .flex()
          .flex_col()
          .gap(rem(0.5))
          .px(rem(0.75))
          .child(relay_row(in, RelayField::Urls, "Relay URLs",
                           {joined_urls(relay.url), "None (no relay is built in)"}))
          .child(relay_row(in, RelayField::Secret, "API secret",
                           {relay.secret ? bullets() : std::string(), "Not set"}))
          .child(div()
                     .text_size(px(text_size(in.look, 1)))
                     .text_color(to_hsla(t.muted))
                     .child(text("A relay you run, such as korvo-relay, needs its URL, and "
                                 "the project API secret when it asks for one. A secret alone "
                                 "adds no relay. Remote access reads these when it starts.")));
  if (!editing.relay_message.empty()) {
    const bool refused = editing.relay_message.starts_with(kNotSaved);
    body.child(div()
                   .id("korvo-relay-status")
                   .text_size(px(text_size(in.look, 1)))
                   .text_color(to_hsla(refused ? t.alert : t.muted))
                   .child(text(editing.relay_message)));
  }
  // Either a URL or a secret is enough to offer the reset: no URLs with the secret "abc" still
  // shows it. It is hidden while either row is edited, so a reset cannot be pressed in the middle
  // of an edit.
  if ((!relay.url.empty() || relay.secret) && editing.relay == RelayField::None) {
    body.child(
        div().flex().child(page_button(in.look, "korvo-relay-clear", "Reset to Public Relays",
                                       style::ButtonKind::Secondary, text_size(in.look, 2))
                               .on_click(on_press(in, RelayReset{}))));
  }
  return style::animated_fade(
      "korvo-settings-relay",
      section_card(in.look, "P2P RELAY").id("korvo-settings-relay").child(std::move(body)));
}

}  // namespace korvo::gui::settings_page
