// korvo/gui/style/buttons.cpp — the text button, the toolbar icon button and the square icon
// button.
#include "korvo/gui/style/buttons.h"

#include <algorithm>

#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"

namespace korvo::gui::style {
namespace {

using korvo_ui::px;
using korvo_ui::rem;

// The hover fill's corner class whose radius is G.
constexpr std::uint8_t kRadiusG = 2;
// The smallest side of an icon or a toolbar button.
constexpr float kMinIcon = 8;

// What a kind looks like, apart from its size. text_button_look fills it in, text_button_ghost
// alters its copy, and look_button turns it into an element.
struct TextButtonLook {
  Rgba text;
  std::optional<Rgba> border;  // none: no border (and one more pixel of padding)
  Rgba rest;
  Rgba hover;
  // none: the label keeps `text` under the pointer, and look_button installs no hover style
  std::optional<Rgba> hover_text;
  int weight = 400;
};

// Maps a kind to theme colours. Everything is copied out of the theme, so the look does not refer
// to it afterwards.
TextButtonLook text_button_look(ButtonKind kind, const Theme& t) {
  switch (kind) {
    case ButtonKind::Primary:
      // The hover fill is the accent at 0.82 of its own alpha, so an opaque accent lets a little
      // of what lies behind show through.
      return {t.window_bg,  std::nullopt, t.accent, t.accent.with_alpha_scaled(0.82f),
              std::nullopt, 700};
    case ButtonKind::Secondary:
      return {t.fg, t.border, t.panel_dim, t.panel, t.panel_fg, 400};
    case ButtonKind::Ghost: {
      // A transparent border keeps the Ghost button as large as the others.
      const Rgba clear = t.panel.with_alpha_scaled(0);
      // The border is set although invisible: look_button tests whether there is one, not its
      // alpha, and so gives Ghost the 1 px border and the plain padding.
      return {t.muted, clear, clear, t.panel_dim, t.panel_fg, 400};
    }
    case ButtonKind::Danger:
      // The hover text repeats the text colour, so the label stays in `alert` while the fill
      // changes.
      return {t.alert, t.border, t.panel_dim, t.panel, t.alert, 400};
  }
  // Reached only with a value outside the four kinds; the result has no border, no hover text and
  // weight 400.
  return {};
}

// Declared ahead because the public builders below call it. The second unnamed namespace, which
// defines it, is the same namespace as this one.
korvo_ui::Element look_button(std::string id, korvo_ui::Element label, const TextButtonLook& look,
                              bool enabled, float font_size, float height, float padding);

// The icon's colour in a square button. Such a button has no fill at rest, so Primary shows its
// accent in the icon, where the text button shows it in the fill.
Rgba square_icon_color(ButtonKind kind, const Theme& t) {
  switch (kind) {
    case ButtonKind::Primary:
      return t.accent;
    case ButtonKind::Secondary:
      return t.panel_fg;
    case ButtonKind::Ghost:
      return t.muted;
    case ButtonKind::Danger:
      return t.alert;
  }
  return t.muted;
}

}  // namespace

korvo_ui::Element text_button(std::string id, std::string label, ButtonKind kind,
                              const Theme& theme, bool enabled, float font_size, float height,
                              float padding) {
  // Wrapping the string selects the element overload below, so the two forms cannot drift apart.
  return text_button(std::move(id), korvo_ui::text(std::move(label)), kind, theme, enabled,
                     font_size, height, padding);
}

korvo_ui::Element text_button(std::string id, korvo_ui::Element label, ButtonKind kind,
                              const Theme& theme, bool enabled, float font_size, float height,
                              float padding) {
  return look_button(std::move(id), std::move(label), text_button_look(kind, theme), enabled,
                     font_size, height, padding);
}

korvo_ui::Element text_button_ghost(std::string id, std::string label, ButtonKind kind,
                                    const Theme& theme, float font_size, float height,
                                    float padding) {
  // Starts from the kind's look so that the text and hover text colours carry over; Secondary, for
  // one, still goes from `fg` to `panel_fg`.
  TextButtonLook look = text_button_look(kind, theme);
  // With no border, look_button widens the padding: 8 becomes 9 on each side, which matches a
  // bordered button's 1 + 8.
  look.border.reset();
  look.rest = theme.panel.with_alpha_scaled(0);
  look.hover = theme.panel_dim;
  // Changes only Primary, whose 700 would otherwise stay; the other kinds have 400 already.
  look.weight = 400;
  return look_button(std::move(id), korvo_ui::text(std::move(label)), look, true, font_size, height,
                     padding);
}

namespace {

// Builds the box first, then the states that depend on `enabled`, and adds the label last.
// `height` is the outer height, border included; the width follows from the label and the padding.
korvo_ui::Element look_button(std::string id, korvo_ui::Element label, const TextButtonLook& look,
                              bool enabled, float font_size, float height, float padding) {
  auto button = korvo_ui::div()
                    .id(std::move(id))
                    .flex()
                    .flex_row()
                    .items_center()
                    .justify_center()
                    .gap(rem(0.5))
                    .h(px(height))
                    .px(px(look.border ? padding : padding + 1))
                    .rounded(px(corner_radius()))
                    .text_size(px(font_size))
                    .font_weight(look.weight)
                    .text_color(to_hsla(look.text));
  if (look.border) button.border_1().border_color(to_hsla(*look.border));
  if (enabled) {
    button.cursor_pointer();
    if (look.hover_text) {
      // The colour is copied into the callback because `look` refers to a caller's temporary or
      // local, which ends with the call.
      const korvo_ui::Hsla c = to_hsla(*look.hover_text);
      button.hover([c](korvo_ui::Style& s) { s.text_color(c); });
    }
    // The button is moved in and has to be assigned back, or the code below would go on with a
    // moved-from element.
    button = tinted_child(std::move(button), look.rest, look.hover, kRadiusG);
  } else {
    // The rest colour is passed for both states, so the pointer has nothing to change; the missing
    // hand and hover text complete the disabled look.
    button.opacity(kDisabledButtonOpacity);
    button = tinted_child(std::move(button), look.rest, look.rest, kRadiusG);
  }
  button.child(std::move(label));
  return button;
}

}  // namespace

korvo_ui::Element toolbar_icon_button(const Theme& theme, const Appearance& appearance,
                                      std::string id, SvgDocument svg, std::string tooltip,
                                      bool active, bool menu) {
  const float u = appearance.ui_font_size;
  // A 13 px font gives a 24 px side, a 5 px font 16.
  const float side = std::max(u + 11, kMinIcon);
  // The side is a minimum width, not a fixed one, so that a menu button can grow with its chevron.
  // Not shrinking keeps a crowded toolbar from squeezing it.
  auto button = korvo_ui::div()
                    .id(std::move(id))
                    .flex()
                    .flex_row()
                    .items_center()
                    .justify_center()
                    .gap(rem(0.25))
                    .h(px(side))
                    .min_w(px(side))
                    .flex_shrink_0()
                    .rounded(px(corner_radius()))
                    .cursor_pointer();
  button = tinted_child(std::move(button), korvo_ui::transparent(), theme.panel_dim, kRadiusG);
  // `active` changes only the icon's colour; the fill and its hover are the same in both states.
  button.child(svg_element(std::move(svg))
                   .size(px(std::max(u, kMinIcon)))
                   .flex_shrink_0()
                   .text_color(to_hsla(active ? theme.panel_fg : theme.muted)));
  // Only the menu form needs side padding, since its content is wider than the minimum. At 13 px
  // the chevron is 11; at 9 px it would be 7 and is held at 8.
  if (menu) {
    button.px(px(5)).child(icon("chevron-down")
                               .size(px(std::max(u - 2, kMinIcon)))
                               .flex_shrink_0()
                               .text_color(to_hsla(theme.muted)));
  }
  button.tooltip(text_tooltip(theme, std::move(tooltip), std::max(u, kMinIcon)));
  return button;
}

korvo_ui::Element square_icon_button(std::string id, SvgDocument svg, ButtonKind kind,
                                     const Theme& theme, float size) {
  const Rgba ink = square_icon_color(kind, theme);
  // Danger tints the fill with a faint `alert`, on which the full `alert` icon still stands out.
  const Rgba hover =
      kind == ButtonKind::Danger ? theme.alert.with_alpha_scaled(0.16f) : theme.panel_dim;
  auto button = korvo_ui::div()
                    .id(std::move(id))
                    .flex()
                    .items_center()
                    .justify_center()
                    .flex_shrink_0()
                    .size(px(size))
                    .rounded(px(corner_radius()))
                    .cursor_pointer();
  button = tinted_child(std::move(button), korvo_ui::transparent(), hover, kRadiusG);
  // The icon scales with the button: 18 px gives 10.44, 40 px gives 23.2.
  button.child(
      svg_element(std::move(svg)).size(px(0.58f * size)).flex_shrink_0().text_color(to_hsla(ink)));
  return button;
}

korvo_ui::Element status_chip(std::string id, SvgDocument svg, bool selected, const Theme& theme,
                              float size) {
  // Selection shows in the icon's colour alone, because both kinds have the same `panel_dim` hover
  // fill.
  return square_icon_button(std::move(id), std::move(svg),
                            selected ? ButtonKind::Secondary : ButtonKind::Ghost, theme, size);
}

korvo_ui::Element status_chip_small(SvgDocument svg, const Theme& theme, float size) {
  return square_icon_button("", std::move(svg), ButtonKind::Ghost, theme, size);
}

std::function<korvo_ui::Element(korvo_ui::Window&)> text_tooltip(const Theme& theme,
                                                                 std::string text,
                                                                 float font_size) {
  // The colours are resolved now and captured by value, so the builder can run after `theme` is
  // gone. It keeps these colours even if the theme changes later; the corner radius is read anew
  // on each run.
  const korvo_ui::Hsla bg = to_hsla(theme.panel), border = to_hsla(theme.border),
                       ink = to_hsla(theme.panel_fg);
  return [bg, border, ink, font_size, text = std::move(text)](korvo_ui::Window&) {
    // `text` is copied, not moved, into the element, so the builder can run again for the next
    // showing.
    return korvo_ui::div()
        .px(px(8))
        .py(px(4))
        .rounded(px(corner_radius()))
        .bg(bg)
        .border_1()
        .border_color(border)
        .text_color(ink)
        .text_size(px(font_size))
        .whitespace_nowrap()
        .child(korvo_ui::text(text));
  };
}

std::function<korvo_ui::Element(korvo_ui::Window&)> tooltip_view(const Theme& theme,
                                                                 float font_size, std::string title,
                                                                 std::vector<TooltipLine> lines) {
  // As in text_tooltip, no reference to the theme is kept; each line brings its own colour.
  const korvo_ui::Hsla bg = to_hsla(theme.panel), border = to_hsla(theme.border),
                       ink = to_hsla(theme.panel_fg);
  return [bg, border, ink, font_size, title = std::move(title),
          lines = std::move(lines)](korvo_ui::Window&) {
    korvo_ui::Element box = korvo_ui::div()
                                .id("korvo-tooltip")
                                .flex()
                                .flex_col()
                                .gap(px(2))
                                .px(px(8))
                                .py(px(4))
                                .rounded(px(corner_radius()))
                                .bg(bg)
                                .border_1()
                                .border_color(border)
                                .text_size(px(font_size))
                                .whitespace_nowrap()
                                .child(korvo_ui::div()
                                           .id("korvo-tooltip-title")
                                           .text_color(ink)
                                           .font_weight(600)
                                           .child(korvo_ui::text(title)));
    // The index makes each line's id distinct, counting from 0. With no lines the box holds the
    // title alone.
    for (std::size_t i = 0; i < lines.size(); ++i) {
      box.child(korvo_ui::div()
                    .id("korvo-tooltip-line-" + std::to_string(i))
                    .text_color(to_hsla(lines[i].color))
                    .child(korvo_ui::text(lines[i].text)));
    }
    return box;
  };
}

}  // namespace korvo::gui::style
