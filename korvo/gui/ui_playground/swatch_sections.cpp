// The first five sections: colour swatches, the terminal palette, containers, the pill bar and
// dividers. Stateless pictures of the theme, the corner radius and the interface font size.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/ui_playground/playground_builders.h"
#include "korvo/gui/ui_playground/playground_sections.h"
#include "korvo/gui/ui_playground/ui_playground_view.h"

namespace korvo::gui::ui_playground {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::Rgba;
using style::Theme;
using style::to_hsla;

constexpr float kSwatchWidth = 88;
constexpr float kSwatchHeight = 36;
constexpr float kDemoColumnWidth = 210;

// Pairs a caption with a pointer to a Theme member instead of a colour, so the table can be a
// compile-time constant while the colour is read from whichever theme the view holds at drawing
// time.
struct Token {
  std::string_view name;
  Rgba Theme::*color;
};
// The order here is the order on the page, and each name also ends the element's id, so renaming
// one changes the id its swatch is found by. Keep the array size equal to the number of entries: a
// surplus slot would hold a null member pointer, which colors_content would then follow.
constexpr std::array<Token, 15> kTokens = {{
    {"window_bg", &Theme::window_bg},
    {"bg", &Theme::bg},
    {"sidebar_bg", &Theme::sidebar_bg},
    {"panel", &Theme::panel},
    {"panel_dim", &Theme::panel_dim},
    {"border", &Theme::border},
    {"fg", &Theme::fg},
    {"panel_fg", &Theme::panel_fg},
    {"muted", &Theme::muted},
    {"accent", &Theme::accent},
    {"branch", &Theme::branch},
    {"ok", &Theme::ok},
    {"alert", &Theme::alert},
    {"selection_bg", &Theme::selection_bg},
    {"selection_fg", &Theme::selection_fg},
}};
// Each name's position is its index into the theme's terminal colours. The bright half repeats the
// first eight names eight places on: "red" is 1 and "br red" is 9.
constexpr std::array<std::string_view, 16> kAnsiNames = {
    "black",    "red",    "green",      "yellow",    "blue",    "magenta",
    "cyan",     "white",  "br black",   "br red",    "br green", "br yellow",
    "br blue",  "br magenta", "br cyan", "br white"};

Element small_text(const UiPlaygroundView& v, std::string s) {
  return div()
      .text_size(px(ui_size(v, -2)))
      .text_color(to_hsla(v.theme.muted))
      .child(text(std::move(s)));
}

// `id` goes on the coloured box alone, not on the column with the label, so bounds or styles
// looked up by it are those of the box. The border keeps the box visible when its colour matches
// the surface behind it.
Element swatch(const UiPlaygroundView& v, std::string id, Rgba color, std::string_view label) {
  return div()
      .flex()
      .flex_col()
      .gap(rem(0.25))
      .w(px(kSwatchWidth))
      .child(div()
                 .id(std::move(id))
                 .w_full()
                 .h(px(kSwatchHeight))
                 .rounded(px(style::corner_radius()))
                 .bg(to_hsla(color))
                 .border_1()
                 .border_color(to_hsla(v.theme.border)))
      .child(small_text(v, std::string(label)));
}

// Wraps onto further lines, so the fixed-width swatches keep their size in a narrow window.
Element swatch_row() { return div().flex().flex_wrap().gap(rem(0.75)); }

// Returns a column that already holds its caption; the caller adds the sample, which therefore
// lands below it. The fixed width gives the samples' full-width boxes something to fill.
Element demo_column(const UiPlaygroundView& v, std::string caption) {
  return div()
      .flex()
      .flex_col()
      .gap(rem(0.5))
      .w(px(kDemoColumnWidth))
      .child(small_text(v, std::move(caption)));
}

// The line is a filled box 1 px high rather than a border, so it needs a width from its parent to
// be seen.
Element plain_line(const UiPlaygroundView& v) {
  return div().w_full().h(px(1)).bg(to_hsla(v.theme.border));
}

}  // namespace

Element colors_content(const UiPlaygroundView& v) {
  Element row = swatch_row();
  // Applies the member pointer to the view's theme: the entry "accent" reads v.theme.accent and
  // draws it under the id "pg-color-accent".
  for (const Token& token : kTokens) row.child(swatch(v, "pg-color-" + std::string(token.name), v.theme.*token.color, token.name));
  return row;
}

Element ansi_content(const UiPlaygroundView& v) {
  Element row = swatch_row();
  for (std::size_t i = 0; i < kAnsiNames.size(); ++i) {
    // Ids use the index, since names such as "br red" contain a space: that one becomes
    // "pg-ansi-9". The theme must supply terminal colours 0 to 15.
    row.child(swatch(v, "pg-ansi-" + std::to_string(i), v.theme.terminal[i], kAnsiNames[i]));
  }
  return row;
}

// Shows two samples side by side, wrapping when the page is narrow: a composer joined to its
// footer, and a plain panel box with the ordinary corner radius.
Element containers_content(const UiPlaygroundView& v) {
  const Theme& t = v.theme;
  const float r = style::corner_radius();
  // The joined card's corners are a third larger than the ordinary radius: 6 px gives 8 px. The
  // arithmetic is in float, so other radii keep their fraction.
  const float card = r * 4 / 3;
  // The upper half of the joined card: only its top corners are rounded and it has no bottom
  // border, so it meets the footer without a line between them. Its fill has zero alpha, which
  // lets the surface behind show through.
  Element composer = div()
                         .id("pg-composer")
                         .flex()
                         .items_center()
                         .h(px(40))
                         .px(px(12))
                         .rounded_corners({card, card, 0, 0})
                         .bg(to_hsla(t.panel.with_alpha(0)))
                         .border_t()
                         .border_l()
                         .border_r()
                         .border_color(to_hsla(t.border))
                         .child(small_text(v, "composer"));
  // Mirrors the composer, with square top corners, rounded bottom ones and no top border. Change
  // the radius or border colour of both together, or the outline breaks where they meet.
  Element footer = div()
                       .id("pg-footer")
                       .flex()
                       .items_center()
                       .justify_center()
                       .py(px(8))
                       .px(px(12))
                       .bg(to_hsla(t.window_bg))
                       .border_b()
                       .border_l()
                       .border_r()
                       .border_color(to_hsla(t.border))
                       .rounded_corners({0, 0, card, card})
                       .child(small_text(v, "footer"));
  // The composer and footer sit in their own column without a gap. Added straight to the demo
  // column, its 0.5 rem gap would pull them apart.
  return div()
      .flex()
      .flex_wrap()
      .items_start()
      .gap(rem(1))
      .child(demo_column(v, "Composer card + footer")
                 .child(div()
                            .flex()
                            .flex_col()
                            .w_full()
                            .child(std::move(composer))
                            .child(std::move(footer))))
      .child(demo_column(v, "Panel box")
                 .child(div()
                            .id("pg-panel-box")
                            .h(px(64))
                            .w_full()
                            .rounded(px(r))
                            .bg(to_hsla(t.panel))
                            .border_1()
                            .border_color(to_hsla(t.border))));
}

// Lays out a bar with the session pill at the left end and the group of icon pills at the right.
// The pills only picture the control: no listener is attached here, though the session pill shows
// a pointer cursor.
Element pill_content(const UiPlaygroundView& v) {
  const Theme& t = v.theme;
  const float r = style::corner_radius();
  // Computed once and used for the session pill and each icon pill, so their fills match.
  const Rgba pill_fill = t.bg.with_alpha_scaled(0.5f);
  // The fill is set after bordered_box returns, so it applies on top of whatever that helper
  // prepared.
  Element session = style::bordered_box(t, std::nullopt)
                        .bg(to_hsla(pill_fill))
                        .id("pg-pill-session")
                        .gap(rem(0.5))
                        .h(px(26))
                        .px(rem(0.5))
                        .cursor_pointer()
                        .text_size(px(ui_size(v, 0)))
                        .child(div().text_color(to_hsla(t.panel_fg)).child(text("main")))
                        .child(style::icon("chevron-down").size(px(12)).text_color(to_hsla(t.muted)));
  Element icons = div().flex().items_center().rounded(px(r)).p(px(2));
  // Element id first, icon name second. Both are plain strings, so swapping them would still
  // compile.
  static constexpr std::pair<const char*, const char*> kPills[] = {
      {"pg-pill-browser", "globe"}, {"pg-pill-ports", "ethernet-port"},
      {"pg-pill-panel", "panel-right"}};
  for (const auto& [id, name] : kPills) icons.child(icon_pill(pill_fill, t.muted, id, name));
  return div()
      .flex()
      .items_center()
      .justify_between()
      .w_full()
      .p(rem(0.75))
      .rounded(px(r))
      .bg(to_hsla(t.window_bg))
      .border_1()
      .border_color(to_hsla(t.border))
      .child(std::move(session))
      .child(std::move(icons));
}

// Shows a labelled divider, whose rule takes the width left beside the text, above two plain ones.
// The column's gap keeps the two plain lines from touching and reading as one 2 px line.
Element dividers_content(const UiPlaygroundView& v) {
  return div()
      .flex()
      .flex_col()
      .gap(rem(0.75))
      .w_full()
      .child(div()
                 .flex()
                 .items_center()
                 .gap(rem(0.25))
                 .text_size(px(ui_size(v, -2)))
                 .font_weight(700)
                 .text_color(to_hsla(v.theme.muted))
                 .child(text("SECTION"))
                 .child(div().flex_1().h(px(1)).bg(to_hsla(v.theme.border))))
      .child(plain_line(v))
      .child(plain_line(v));
}

}  // namespace korvo::gui::ui_playground
