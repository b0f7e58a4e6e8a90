// korvo/gui/appearances/option_sections.cpp — the TRANSPARENCY, WINDOW and TERMINAL sections:
// the preset rows, the Custom blocks that fade in with their sliders and steppers, the pane
// style and the terminal checkboxes. Drawn anew each frame from the edited settings and the
// window's custom marks; every control goes through the style handlers.
#include <algorithm>
#include <string>
#include <utility>

#include "korvo/gui/appearances/appearances_page.h"
#include "korvo/gui/appearances/option_values.h"
#include "korvo/gui/appearances/row_builders.h"
#include "korvo/gui/appearances/section_builders.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/checkbox.h"
#include "korvo/gui/style/slider.h"
#include "korvo_ui/animation.h"
#include "korvo_ui/app.h"
#include "korvo_ui/events.h"

namespace korvo::gui::appearances {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::AppearanceSlider;
using style::AppearanceStep;
using style::to_hsla;
using Self = korvo_ui::WeakEntity<AppearancesPage>;

constexpr float kOptionLabelWidth = 84;
constexpr float kOptionStepperWidth = 24;
constexpr float kOptionStepperHeight = 24;
// Wider than the 28 of a font size, because the values here carry a unit, as in "100%".
constexpr float kOptionValueWidth = 44;
// The light theme test in option_sections_test.cpp expects this same 0.4 on the painted row.
constexpr float kDimmedRow = 0.4f;
constexpr korvo_ui::Duration kCustomFade = std::chrono::milliseconds(140);

// Notes are two below the window's text size and rows one below, neither under 8: 13 gives 11 and
// 12, while 9 gives 8 for both.
float note_size(float s) { return std::max(s - 2, 8.0f); }
float row_size(float s) { return std::max(s - 1, 8.0f); }

Element note(const style::Theme& theme, float s, std::string id, const char* text) {
  return div()
      .id(std::move(id))
      .px(rem(0.75f))
      .py(px(2))
      .text_size(px(note_size(s)))
      .text_color(to_hsla(theme.muted))
      .child(text);
}

// A Custom block: fades in each time it appears.
Element fading_in(Element block, const char* animation) {
  // The element is moved through the callback, which sets its opacity to the eased progress, from
  // 0 up to 1. `animation` names the run, so the two Custom blocks pass different names.
  return std::move(block).with_animation(
      animation, korvo_ui::Animation{kCustomFade, ease_out_quint},
      [](Element e, float t) { return std::move(e).opacity(t); });
}

// What one slider row shows and which controls it drives.
struct SliderRow {
  // Also the stem of the ids in the row: "-row", "-value", "-smaller" and "-larger" are added to
  // it, and the tests find the controls by them.
  std::string id;     // the slider's: "korvo-opacity"
  const char* label;  // "Opacity"
  // Kept apart from `value` because the two can differ in unit: the radius row fills by a share of
  // the maximum but prints pixels.
  float fraction;     // the slider's fill, 0..1
  std::string value;  // "50%"
  AppearanceSlider slider;
  AppearanceStep smaller, larger;
};

// Label, slider, minus stepper, value and plus stepper. A drag over the zones applies; a left
// release over the slider saves, once the release's own click on a zone has been applied.
Element slider_row(korvo_ui::App& app, const Self& self, const style::Theme& theme, float s,
                   SliderRow row) {
  // `row`, `theme` and `s` are read only during the build. The click handler runs later, so it
  // keeps its own copies of `self` and `step`.
  auto stepper = [&](const std::string& suffix, const char* text, AppearanceStep step) {
    return style::text_button(row.id + suffix, text, style::ButtonKind::Ghost, theme, true,
                              row_size(s), kOptionStepperHeight, 0)
        .w(px(kOptionStepperWidth))
        .flex_shrink_0()
        .on_click([self, step](auto&, auto&) {
          if (auto page = self.upgrade()) style::on_appearance_step(step, **page);
        });
  };
  // The row stores no position: a drag hands its value to the style handler, and the slider moves
  // when the page is next built from the changed settings. min_w_0 lets it shrink so the fixed
  // columns keep their width.
  Element slider =
      style::slider_element(row.id, row.fraction, theme,
                            [self, which = row.slider](float z, korvo_ui::EventContext&) {
                              if (auto page = self.upgrade()) style::on_slider_drag(which, z, **page);
                            })
          .flex_1()
          .min_w_0()
          .on_mouse_up(korvo_ui::MouseButton::Left, [&app, self, which = row.slider](auto&, auto&) {
            // The weak handle is upgraded inside the deferred work, not before it, since the page
            // may go away in between. As the release is heard on the slider alone, a drag let go
            // elsewhere stays applied but is not written to the file.
            app.defer([self, which] {
              if (auto page = self.upgrade()) style::commit_slider(which, **page);
            });
          });
  // Label, steppers and value have fixed widths and do not shrink, so the slider takes what is
  // left and the plus stepper stays in place as "0%" grows to "100%".
  return div()
      .id(row.id + "-row")
      .flex()
      .items_center()
      .py(rem(0.25f))
      .px(rem(0.75f))
      .text_size(px(row_size(s)))
      .child(div().w(px(kOptionLabelWidth)).flex_shrink_0().text_color(to_hsla(theme.muted)).child(row.label))
      .child(std::move(slider))
      .child(div().w(px(8)).flex_shrink_0())
      .child(stepper("-smaller", "\u2212", row.smaller))
      .child(div().id(row.id + "-value").w(px(kOptionValueWidth)).flex_shrink_0().text_center().child(row.value))
      .child(stepper("-larger", "+", row.larger));
}

// The choice crosses choice_row as an int, and each section's `choose` casts it back to the same
// enum. `Choice` must therefore survive that round trip, and a handler must be paired with options
// of its own enum.
template <class Choice>
ChoiceOption option(const char* label, Choice value, Choice selected,
                    std::function<void(int)> handler) {
  return ChoiceOption{.label = label,
                      .selected = value == selected,
                      .value = static_cast<int>(value),
                      .handler = std::move(handler)};
}

}  // namespace

// The preset row is drawn in every case; the sliders are added only when the selection comes out
// as Custom. The selection is worked out again on each build, so a preset click hides the block
// without further bookkeeping.
Element AppearancesPage::transparency_section(float s) {
  using style::TransparencyChoice;
  const style::Theme& theme = view_.theme;
  const settings::Settings& edited = view_.settings;
  // Settings alone cannot tell a preset from Custom just picked: with opacity 0.15 and blur 1 they
  // still match Translucent, and the mark is what keeps the rows open. Values that match no
  // preset, such as 0.5 and 0.16, give Custom without it.
  const TransparencyChoice selected =
      style::selected_transparency(edited, view_.custom_transparency);
  // One closure serves the three options and is copied into each. It passes the mark along with
  // the page, because picking Custom changes the mark and saves nothing.
  auto choose = [self = self_](int v) {
    if (auto page = self.upgrade()) {
      style::choose_transparency(static_cast<TransparencyChoice>(v), **page,
                                 (*page)->view_.custom_transparency);
    }
  };
  Element section =
      div()
          .flex()
          .flex_col()
          .child(section_header(theme, s, "TRANSPARENCY"))
          .child(choice_row(theme, s, "Material", "transparency",
                            {option("Solid", TransparencyChoice::Solid, selected, choose),
                             option("Translucent", TransparencyChoice::Translucent, selected, choose),
                             option("Custom", TransparencyChoice::Custom, selected, choose)}))
          .child(note(theme, s, "korvo-transparency-note",
                      "Translucency only applies to dark themes; light themes stay solid"));
  // Leaving the block out of the tree, not merely hiding it, is what makes it fade in again the
  // next time Custom is picked.
  if (selected != TransparencyChoice::Custom) return section;

  // A light theme stays solid: its opacity row reads 1, dimmed, and its controls do nothing.
  const bool light = style::is_light_theme(theme);
  // Only the reading changes. A stored 0.5 shows as "100%" under a light theme and as "50%" again
  // under a dark one.
  const float opacity = light ? 1.0f : style::opacity_reading(edited.opacity);
  const float blur = style::blur_reading(edited.blur);
  Element opacity_row = slider_row(app_, self_, theme, s,
                                   {"korvo-opacity", "Opacity", opacity, percent_text(opacity),
                                    AppearanceSlider::Opacity, AppearanceStep::OpacitySmaller,
                                    AppearanceStep::OpacityLarger});
  // This only dims the row: its handlers are attached as usual, and it is the style handlers they
  // call that leave the opacity alone. Blur keeps its full strength and still works.
  if (light) opacity_row.opacity(kDimmedRow);
  Element block = div()
                      .flex()
                      .flex_col()
                      .child(std::move(opacity_row))
                      .child(slider_row(app_, self_, theme, s,
                                        {"korvo-blur", "Blur", blur, percent_text(blur),
                                         AppearanceSlider::Blur, AppearanceStep::BlurSmaller,
                                         AppearanceStep::BlurLarger}));
  return std::move(section).child(fading_in(std::move(block), "korvo-transparency-custom"));
}

// Works as the transparency section does, with its own mark, custom_corners, and a single slider
// in the Custom block.
Element AppearancesPage::window_section(float s) {
  using style::CornersChoice;
  const style::Theme& theme = view_.theme;
  // The mark matters here too: after Square the stored radius is 0, and Custom must still be able
  // to show its slider at "0px".
  const CornersChoice selected = style::selected_corners(view_.settings, view_.custom_corners);
  auto choose = [self = self_](int v) {
    if (auto page = self.upgrade()) {
      style::on_corners_choice(static_cast<CornersChoice>(v), **page, (*page)->view_.custom_corners);
    }
  };
  Element section = div()
                        .flex()
                        .flex_col()
                        .child(section_header(theme, s, "WINDOW"))
                        .child(choice_row(theme, s, "Corners", "corners",
                                          {option("Square", CornersChoice::Square, selected, choose),
                                           option("Rounded", CornersChoice::Rounded, selected, choose),
                                           option("Custom", CornersChoice::Custom, selected, choose)}));
  if (selected != CornersChoice::Custom) return section;
  // The slider wants 0..1 and the text wants pixels, so one reading feeds both: with a maximum of
  // 16, a radius of 8 fills half the slider and reads "8px".
  const float radius = style::radius_reading(view_.settings.corner_radius);
  return std::move(section).child(fading_in(
      slider_row(app_, self_, theme, s,
                 {"korvo-radius", "Radius", radius / style::kMaxCornerRadius, pixels_text(radius),
                  AppearanceSlider::Radius, AppearanceStep::RadiusSmaller,
                  AppearanceStep::RadiusLarger}),
      "korvo-corners-custom"));
}

// Pane style has no Custom choice, so the selection comes from the settings alone and no mark is
// passed to its handler.
Element AppearancesPage::terminal_section(float s) {
  using style::AppearanceSwitch;
  using style::PaneStyleChoice;
  const style::Theme& theme = view_.theme;
  const settings::Settings& edited = view_.settings;
  const PaneStyleChoice selected = style::selected_pane_style(edited);
  auto choose = [self = self_](int v) {
    if (auto page = self.upgrade()) style::on_pane_style_choice(static_cast<PaneStyleChoice>(v), **page);
  };
  Element section =
      div()
          .flex()
          .flex_col()
          .child(section_header(theme, s, "TERMINAL"))
          .child(choice_row(theme, s, "Pane style", "pane-style",
                            {option("Comfortable", PaneStyleChoice::Comfortable, selected, choose),
                             option("Compact", PaneStyleChoice::Compact, selected, choose)}))
          .child(note(theme, s, "korvo-pane-style-note",
                      "Comfortable floats each pane as a card. Compact sits them flush with a "
                      "border around each one"));
  struct Box {
    const char* id;
    const char* label;
    bool checked;
    AppearanceSwitch which;
  };
  // The checked states are read from the settings at each build, so a box follows its setting
  // wherever the change came from. A new switch needs an entry here and a value in
  // AppearanceSwitch.
  const Box boxes[] = {
      {"korvo-cursor-blink", "Blink the terminal cursor", edited.cursor_blink,
       AppearanceSwitch::CursorBlink},
      {"korvo-terminal-top-spacing", "Add top spacing to remote terminals",
       edited.terminal_top_spacing, AppearanceSwitch::TerminalTopSpacing},
      {"korvo-local-terminal-top-spacing", "Add top spacing to the local terminal",
       edited.local_terminal_top_spacing, AppearanceSwitch::LocalTerminalTopSpacing},
  };
  for (const Box& box : boxes) {
    // The handler copies `which` out of the box, because the array ends with this function while
    // the click comes later.
    section.child(div().px(rem(0.75f)).py(px(3)).flex().child(
        style::checkbox(box.id, box.checked, box.label, theme, row_size(s))
            .on_click([self = self_, which = box.which](auto&, auto&) {
              if (auto page = self.upgrade()) style::on_appearance_switch(which, **page);
            })));
  }
  // Added after the loop so that the note sits below the checkboxes it explains.
  return std::move(section).child(
      note(theme, s, "korvo-top-spacing-note",
           "For newer Dasko without show_title. Turn off for older Dasko or when show_title is "
           "enabled"));
}

}  // namespace korvo::gui::appearances
