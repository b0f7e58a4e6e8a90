// korvo/gui/appearances/theme_sections.cpp — the COLOR SCHEME and THEME sections: the scheme's
// segments with their description, and one row per listed theme with its swatches, its sides
// and the check mark of a selected one.
#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "korvo/gui/appearances/appearances_page.h"
#include "korvo/gui/appearances/section_builders.h"
#include "korvo/gui/appearances/theme_catalogue.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"

namespace korvo::gui::appearances {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using settings::ColorScheme;
using style::to_hsla;

// Builds two parts of the appearances page: the scheme choice with its description, and the list
// of themes that the scheme lets through. Both read view_ anew at each build and keep nothing of
// their own, so a change shows once the page is built again. color_scheme decides which themes
// theme_shown keeps, and theme_sides decides which of those are drawn as selected. Click handlers
// hold self_ and upgrade it when they run, then pass the choice on to choose_color_scheme or
// set_color_scheme_choice.
constexpr float kSwatch = 14;
// Width of the single bar drawn in place of the swatches: five times kSwatch, the gaps not
// counted.
constexpr float kBarWidth = 70;

const char* scheme_description(ColorScheme scheme) {
  switch (scheme) {
    case ColorScheme::Light:
      return "Always light, whatever the device is. Pick the light theme below";
    case ColorScheme::Dark:
      return "Always dark, whatever the device is. Pick the dark theme below";
    case ColorScheme::Device:
      // Leaves the switch instead of returning, so that a value outside the enumerators gets the
      // Device text too and the function cannot end without a return.
      break;
  }
  return "Follows the device. Pick a light theme and a dark one; the one matching the device is "
         "applied, remote machines included";
}

// Terminal themes never show; a scheme fixed to one side hides the other side's themes.
bool theme_shown(const DaemonTheme& t, ColorScheme scheme) {
  if (t.appearance == "terminal") return false;
  // Just the opposite side is ruled out by name: a theme whose appearance is neither "light" nor
  // "dark" stays listed under each scheme.
  if (scheme == ColorScheme::Light && t.appearance == "dark") return false;
  if (scheme == ColorScheme::Dark && t.appearance == "light") return false;
  return true;
}

Element swatches(std::string_view id, const style::Theme& theme, float radius) {
  Element row = div().flex().flex_shrink_0().gap(px(2));
  const auto palette = theme_catalogue(id);
  if (!palette) {
    // An id without a palette gets one plain bar in the window's own theme colour, so the row
    // still has something where the swatches go.
    return std::move(row).child(
        div().w(px(kBarWidth)).h(px(kSwatch)).rounded(px(radius)).bg(to_hsla(theme.panel_dim)));
  }
  // The squares use the listed theme's colours, not those of the theme the window is drawn in.
  const style::Theme shown = theme_from_palette(*palette);
  for (const style::Rgba& c : std::array{shown.window_bg, shown.bg, shown.panel, shown.accent, shown.fg}) {
    row.child(div().size(px(kSwatch)).rounded(px(radius)).bg(to_hsla(c)));
  }
  return row;
}

std::string joined_sides(const std::vector<std::string_view>& sides) {
  std::string out;
  for (std::string_view side : sides) {
    // Testing out rather than an index puts the separator between entries only: {"a", "b"} gives
    // "a · b", one entry stands alone and no entries give an empty string.
    if (!out.empty()) out += " · ";
    out += side;
  }
  return out;
}

}  // namespace

Element AppearancesPage::color_scheme_section(float s) {
  const style::Theme& theme = view_.theme;
  const ColorScheme scheme = view_.settings.color_scheme;
  std::vector<ChoiceOption> options;
  const std::array<std::pair<const char*, ColorScheme>, 3> segments{
      {{"Device", ColorScheme::Device}, {"Light", ColorScheme::Light}, {"Dark", ColorScheme::Dark}}};
  for (const auto& [label, value] : segments) {
    options.push_back(ChoiceOption{
        .label = label,
        .selected = scheme == value,
        .value = static_cast<int>(value),
        .handler = [self = self_](int v) {
          // A click after the page is gone finds nothing to upgrade and does nothing. The cast
          // undoes the one to int made for .value above.
          if (auto page = self.upgrade()) (*page)->choose_color_scheme(static_cast<ColorScheme>(v));
        }});
  }
  // The description is set 2 px below s but not under 8 px: s = 13 gives 11, s = 9 gives 8.
  return div()
      .flex()
      .flex_col()
      .child(section_header(theme, s, "COLOR SCHEME"))
      .child(choice_row(theme, s, "Mode", "color-scheme", std::move(options)))
      .child(div()
                 .id("korvo-color-scheme-description")
                 .px(rem(0.75f))
                 .text_size(px(std::max(s - 2, 8.0f)))
                 .text_color(to_hsla(theme.muted))
                 .child(scheme_description(scheme)));
}

Element AppearancesPage::theme_section(float s) {
  Element section = div().flex().flex_col().child(section_header(view_.theme, s, "THEME"));
  // Looks at the list before theme_shown filters it, so the message stands for an empty list, not
  // for one whose themes are all hidden.
  if (view_.daemon_themes.empty()) {
    return std::move(section).child(div()
                             .id("korvo-theme-empty")
                             .px(rem(0.75f))
                             .text_size(px(std::max(s - 1, 8.0f)))
                             .text_color(to_hsla(view_.theme.muted))
                             .child("No themes registered."));
  }
  for (const DaemonTheme& listed : view_.daemon_themes) {
    if (theme_shown(listed, view_.settings.color_scheme)) section.child(theme_row(listed, s));
  }
  return section;
}

Element AppearancesPage::theme_row(const DaemonTheme& listed, float s) {
  const style::Theme& theme = view_.theme;
  const ColorScheme scheme = view_.settings.color_scheme;
  const std::vector<std::string_view> sides = theme_sides(scheme, view_.settings, listed.id);
  // Being used for at least one side is what selects a row; the background, the sides label and
  // the check mark all follow from it.
  const bool selected = !sides.empty();
  const float radius = style::corner_radius();

  Element row = div()
                    .id("korvo-theme-" + listed.id)
                    .flex()
                    .items_center()
                    .gap(px(10))
                    .px(rem(0.75f))
                    .py(px(6))
                    .cursor_pointer()
                    .rounded(px(radius))
                    .text_size(px(std::max(s - 1, 8.0f)));
  // The move gives row up and the assignment takes the result back, so the children below must be
  // added after this step.
  row = style::tinted_child(std::move(row), selected ? theme.panel : theme.window_bg, theme.panel, 2);
  // Swatch corners are two thirds of the row's, in float arithmetic: a radius of 6 gives 4.
  row.child(swatches(listed.id, theme, radius * 2 / 3));
  // The text column takes the free width. Its zero minimum lets it shrink below its text, so long
  // names are truncated instead of pushing the appearance and check mark out.
  row.child(div()
                .flex()
                .flex_col()
                .flex_1()
                .min_w_0()
                .child(div().text_color(to_hsla(theme.fg)).truncate().child(listed.display_name))
                .child(div().text_color(to_hsla(theme.muted)).truncate().child(listed.description)));
  row.child(div().text_color(to_hsla(theme.muted)).child(listed.appearance));
  // With a fixed scheme the check mark is enough; under Device the row also has to tell which
  // sides use the theme.
  if (scheme == ColorScheme::Device && selected) {
    row.child(div().id("korvo-theme-sides-" + listed.id).text_color(to_hsla(theme.accent)).child(joined_sides(sides)));
  }
  if (selected) {
    row.child(div().text_color(to_hsla(theme.accent)).child(style::icon("check").size(px(14))));
  }
  // The id is copied because listed refers into daemon_themes, which a refresh can replace before
  // the click comes.
  row.on_click([self = self_, id = listed.id](auto&, auto&) {
    if (auto page = self.upgrade()) set_color_scheme_choice((*page)->view_, id);
  });
  return row;
}

}  // namespace korvo::gui::appearances
