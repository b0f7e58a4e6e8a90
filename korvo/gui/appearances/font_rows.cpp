// korvo/gui/appearances/font_rows.cpp — the FONTS section: a row per slot with its family button,
// which measures itself for the picker, and its size steppers; and the picker that the open
// slot's row draws above the page, placed by place_font_picker.
#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <utility>

#include "korvo/gui/appearances/appearances_page.h"
#include "korvo/gui/appearances/font_families.h"
#include "korvo/gui/appearances/font_picker_placement.h"
#include "korvo/gui/appearances/row_builders.h"
#include "korvo/gui/appearances/section_builders.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo_ui/animation.h"
#include "korvo_ui/events.h"

namespace korvo::gui::appearances {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

// Equal to kOptionLabelWidth in option_sections.cpp, and both kinds of row use the same side
// padding, so the family buttons and the sliders start in one column. Change the two widths
// together.
constexpr float kLabelWidth = 84;
constexpr float kButtonHeight = 24;
constexpr float kStepperWidth = 24;
// A fixed width for the size text, so the steppers stay put when "13" becomes "13.5".
constexpr float kSizeWidth = 28;

// `key` goes into the element ids of a slot's row: "korvo-font-ui-pick", "korvo-font-term-size".
struct SlotNames {
  const char* label;
  const char* key;
};
// Indexed by the numeric value of FontSlot, so the order here must be the enum's. The view's
// font_button_bounds is indexed in the same way.
constexpr std::array<SlotNames, 2> kSlots{{{"Interface", "ui"}, {"Terminal", "term"}}};

const SlotNames& names(FontSlot slot) { return kSlots[static_cast<std::size_t>(slot)]; }

// An interface font that is not set reads as kSystemFontEntry, the very string font_picker puts at
// the head of its list, so that entry is the one drawn in the accent colour.
std::string family_shown(const settings::Settings& s, FontSlot slot) {
  if (slot == FontSlot::Terminal) return s.terminal_font;
  return s.ui_font.value_or(std::string(kSystemFontEntry));
}

float size_of(const settings::Settings& s, FontSlot slot) {
  return slot == FontSlot::Terminal ? s.terminal_font_size : s.ui_font_size;
}

// The shortest decimal form of the 32-bit value: 13 reads "13", 13.5 "13.5".
std::string size_text(float size) {
  // to_chars writes no terminating null, hence the string built from the two pointers. The
  // shortest form of a float fits well within 32 characters, so the error code is not looked at.
  std::array<char, 32> buf{};
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), size).ptr;
  return std::string(buf.data(), end);
}

}  // namespace

// `window_height` is not used for the rows themselves: it travels through font_row to the picker,
// which needs it to choose between opening down and up.
Element AppearancesPage::fonts_section(float s, float window_height) {
  return div()
      .flex()
      .flex_col()
      .child(section_header(view_.theme, s, "FONTS"))
      .child(font_row(FontSlot::Interface, s, window_height))
      .child(font_row(FontSlot::Terminal, s, window_height));
}

// Builds the button first, with its measuring canvas inside, then the steppers, and last the
// picker if this slot's is open. The row holds no state: clicks change the page, and the next
// build reads the result from view_.
Element AppearancesPage::font_row(FontSlot slot, float s, float window_height) {
  const style::Theme& theme = view_.theme;
  const SlotNames& n = names(slot);
  // One below the window's text size, but not under 8: 13 gives 12, and 8.5 gives 8.
  const float text_size = std::max(s - 1, 8.0f);
  // Both rows compare with the same open_picker, so at most one of them draws a picker.
  const bool open = view_.open_picker == slot;
  const float radius = style::corner_radius();
  const std::string key = n.key;

  // Writes the button's window bounds at every layout, so that the picker follows a scroll.
  Element measure = korvo_ui::canvas(
      [cell = view_.font_button_bounds[static_cast<std::size_t>(slot)]](QRectF b, korvo_ui::Window&) {
        // font_picker reads this cell while the page is being built, before the new tree is laid
        // out, so the list is placed by the bounds of the layout before.
        cell.set(ButtonBounds{static_cast<float>(b.x()), static_cast<float>(b.y()),
                              static_cast<float>(b.width()), static_cast<float>(b.height())});
      },
      [](QRectF, QPainter&, korvo_ui::Window&) {});
  // flex_1 with min_w_0 lets the button take the spare width and still shrink below its text, so a
  // long family name is cut off and does not push the steppers out of the row.
  Element button = div()
                       .id("korvo-font-" + key + "-pick")
                       .flex()
                       .flex_1()
                       .min_w_0()
                       .items_center()
                       .justify_between()
                       .gap(px(6))
                       .h(px(kButtonHeight))
                       .px(px(8))
                       .border_1()
                       .border_color(to_hsla(theme.border))
                       .rounded(px(radius))
                       .cursor_pointer();
  button = style::tinted_child(std::move(button), open ? theme.panel : theme.panel_dim, theme.panel, 2);
  // The canvas is absolute with no inset: it stretches over the button without taking room from
  // the name. pointer_through keeps it from catching the clicks meant for the button.
  button.child(std::move(measure).absolute().inset(px(0)).pointer_through())
      .child(div().flex_1().min_w_0().overflow_hidden().whitespace_nowrap().child(
          family_shown(view_.settings, slot)))
      .child(div().text_color(to_hsla(theme.muted)).child(style::icon("chevron-down").size(px(12))))
      .on_click([self = self_, slot](auto&, auto&) {
        // The handler holds the page weakly, so a click that comes after the page is gone does
        // nothing.
        if (auto page = self.upgrade()) (*page)->toggle_font_picker(slot);
      });

  // The lambda captures by reference because it runs only while this row is built. The click
  // handler outlives the build, so it takes its slot and direction by value.
  auto stepper = [&](const char* suffix, const char* label, int direction) {
    return style::text_button("korvo-font-" + key + suffix, label, style::ButtonKind::Ghost, theme,
                              true, text_size, kButtonHeight, 0)
        .w(px(kStepperWidth))
        .on_click([self = self_, slot, direction](auto&, auto&) {
          if (auto page = self.upgrade()) (*page)->step_font_size(slot, direction);
        });
  };

  Element row = div()
                    .id(std::string("korvo-font-row-") + n.key)
                    .flex()
                    .items_center()
                    .py(rem(0.25f))
                    .px(rem(0.75f))
                    .text_size(px(text_size))
                    .child(div().w(px(kLabelWidth)).flex_shrink_0().text_color(to_hsla(theme.muted)).child(n.label))
                    .child(std::move(button))
                    .child(div().w(px(12)).flex_shrink_0())
                    .child(stepper("-smaller", "\u2212", -1))
                    .child(div()
                               .id("korvo-font-" + key + "-size")
                               .w(px(kSizeWidth))
                               .flex_shrink_0()
                               .text_center()
                               .child(size_text(size_of(view_.settings, slot))))
                    .child(stepper("-larger", "+", +1));
  // The picker is a child of the row but is anchored to a window point, so its place does not
  // depend on the row's own flow.
  if (open) row.child(font_picker(slot, text_size, window_height));
  return row;
}

Element AppearancesPage::font_picker(FontSlot slot, float text_size, float window_height) {
  const style::Theme& theme = view_.theme;
  // In a window 600 high, a button at y 500 and 24 high leaves 64 below and 488 above. The list
  // then opens upwards from y 496, with its height capped at 300.
  const PickerPlacement at =
      place_font_picker(view_.font_button_bounds[static_cast<std::size_t>(slot)].get(), window_height);
  // The interface list begins with the system entry; the terminal list is the view's monospace
  // families as they stand.
  std::vector<std::string> candidates;
  if (slot == FontSlot::Interface) {
    candidates.emplace_back(kSystemFontEntry);
    families_without_system(candidates, view_.font_families, false);
  } else {
    candidates = view_.mono_families;
  }
  // Matched by exact name: a stored family that is not among the candidates leaves every option in
  // the plain text colour.
  const std::string shown = family_shown(view_.settings, slot);
  // Two thirds of the window's radius, so the options are less rounded than the list around them:
  // 6 gives 4.
  const float radius = style::corner_radius() * 2 / 3;

  // Mouse presses and wheel turns inside the list stop here, so they do not travel on to the
  // page's handlers, such as its scrolling.
  Element list = div()
                     .id("korvo-font-picker")
                     .flex()
                     .flex_col()
                     .w(px(at.width))
                     .max_h(px(at.max_height))
                     .overflow_y_scroll()
                     .p(px(4))
                     .bg(to_hsla(theme.panel_dim))
                     .border_1()
                     .border_color(to_hsla(theme.border))
                     .rounded(px(style::corner_radius()))
                     .on_any_mouse_down([](auto&, korvo_ui::EventContext& ecx) { ecx.stop_propagation(); })
                     .on_scroll_wheel([](auto&, korvo_ui::EventContext& ecx) { ecx.stop_propagation(); });
  // One element per candidate on every build, including those scrolled out of sight, so the cost
  // of a frame grows with the number of families.
  for (const std::string& name : candidates) {
    Element option = div()
                         .id("korvo-font-option-" + name)
                         .px(px(8))
                         .py(px(3))
                         .cursor_pointer()
                         .rounded(px(radius))
                         .text_size(px(text_size))
                         .text_color(to_hsla(name == shown ? theme.accent : theme.fg))
                         .whitespace_nowrap()
                         .child(name);
    option = style::tinted_child(std::move(option), style::Rgba{0, 0, 0, 0}, theme.panel, 1);
    // `name` is copied into the handler, since `candidates` is gone by the time an option is
    // clicked.
    option.on_click([self = self_, name, slot](auto&, auto&) {
      if (auto page = self.upgrade()) (*page)->view_.pick_font(name, slot);
    });
    list.child(std::move(option));
  }
  Element faded = std::move(list).with_animation(
      "appearances-picker-enter", korvo_ui::Animation{kPickerFade, korvo_ui::ease_out_quint},
      [](Element e, float t) { return std::move(e).opacity(t); });
  // The anchored corner changes with the direction. Opening upwards, the list's bottom-left corner
  // is pinned just above the button, so a short list still touches its button and its actual
  // height need not be known here.
  return korvo_ui::deferred(
      korvo_ui::anchored(QPointF(at.x, at.y),
                         at.upwards ? korvo_ui::Corner::BottomLeft : korvo_ui::Corner::TopLeft,
                         kPickerWindowMargin)
          .child(std::move(faded)));
}

}  // namespace korvo::gui::appearances
