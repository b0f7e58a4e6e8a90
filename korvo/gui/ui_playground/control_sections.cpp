// Sections 6 to 13: the buttons, the fields, the demo pickers with their floating list, the page
// menu, the tabs, the strip tabs with their glide, the toggles and the slider, each bound to the
// view's demo state.
#include <array>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/checkbox.h"
#include "korvo/gui/style/field_frame.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/highlights.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/style/slider.h"
#include "korvo/gui/style/switch.h"
#include "korvo/gui/style/tabs.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/ui_playground/playground_builders.h"
#include "korvo/gui/ui_playground/playground_sections.h"
#include "korvo/gui/ui_playground/ui_playground_view.h"
#include "korvo/gui/window/root/window_text_style.h"
#include "korvo_ui/window.h"

namespace korvo::gui::ui_playground {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::ButtonKind;
using style::to_hsla;

constexpr float kListOffset = 28;     // the option list starts this far below the row's top
constexpr float kWindowMargin = 8;    // and keeps this far inside the window
constexpr int kListLayer = 1;         // above the page
constexpr float kListWidth = 220;
constexpr float kOptionHeight = 28;
constexpr float kBareFieldWidth = 240;
constexpr float kSliderLabelWidth = 44;
constexpr std::uint8_t kOptionCorners = 2;

// Runs `f` on the view's state and redraws; nothing once the view is gone.
template <class F>
void with_state(const korvo_ui::WeakEntity<UiPlaygroundView>& weak, F&& f) {
  // The change comes first and the notify second, both inside the callback, so the redraw is asked
  // for only when there was a live view to change.
  weak.update_if_alive([&](UiPlaygroundView& view, korvo_ui::Context& cx) {
    f(view.state);
    cx.notify();
  });
}

// Makes a click listener from a change to the demo state. The listener owns a weak handle and its
// own copy of `f`, and nothing in it refers to `v`, so it can outlive the render that built it
// without keeping the view alive. The lambda is not mutable, so `f` has to be callable as const;
// it is not moved from on use, and so works for click after click.
template <class F>
auto on_state_click(const UiPlaygroundView& v, F f) {
  return [weak = v.self, f = std::move(f)](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) {
    with_state(weak, f);
  };
}

// Gives the look of an icon button and attaches no click listener, so these buttons leave the demo
// state alone.
Element inert_icon_button(const UiPlaygroundView& v, std::string id, std::string_view icon,
                          ButtonKind kind, float size) {
  return style::square_icon_button(std::move(id), style::icon_bytes(icon), kind, v.theme, size);
}

// Restyles a field the way demo_input does.
void restyle(UiPlaygroundView& v, text_input::TextInput& f) {
  apply_text_style(f, v.current, v.theme);
  // The size must be set before the line height, which is worked out from it. Both are set again
  // at each render, so the field follows a changed interface font size.
  f.font_size = ui_size(v, 0);
  f.line_height = f.font_size * text_input::kLineHeightFactor;
}

// Builds the floating list for picker `p`. The options and the selected index are read from the
// state at each render; a click on a row or a press outside goes back through with_state, and the
// redraw then shows the result.
Element option_list(const UiPlaygroundView& v, std::size_t p) {
  // `at` throws when `p` is out of range; dropdowns_content checks the index before it calls here.
  const DemoPicker& picker = v.state.pickers.at(p);
  const float r = style::corner_radius();
  // The list's corners are a third larger than those of its rows, so a corner radius of 6 gives 8
  // outside and 6 inside. Both scale with the setting, and at 0 both are square.
  Element list = div()
                     .id("pg-picker-list")
                     .flex()
                     .flex_col()
                     .gap(rem(0.25))
                     .p(rem(0.25))
                     .w(px(kListWidth))
                     .rounded(px(r * 4 / 3))
                     .bg(to_hsla(v.theme.bg))
                     .border_1()
                     .border_color(to_hsla(v.theme.border));
  for (std::size_t i = 0; i < picker.options.size(); ++i) {
    const bool chosen = i == picker.selected;
    // The id holds the picker index and the option index, so row 0 of picker 1 is "pg-picker-1-0"
    // and differs from row 0 of picker 0.
    Element row = div()
                      .id(fmt::format("pg-picker-{}-{}", p, i))
                      .flex()
                      .items_center()
                      .h(px(kOptionHeight))
                      .px(rem(0.75))
                      .rounded(px(r))
                      .text_color(to_hsla(v.theme.panel_fg))
                      .text_size(px(ui_size(v, 0)))
                      .font_weight(chosen ? 700 : 400)
                      .cursor_pointer();
    // The chosen row gets the panel colour for both tints, so it looks the same throughout. The
    // others start from the list's own background and have the panel colour as their second tint.
    row = style::tinted_child(std::move(row), chosen ? v.theme.panel : v.theme.bg, v.theme.panel,
                              kOptionCorners);
    // A reference here, but the listener below captures the string by copy. It therefore does not
    // depend on the options vector still being there, unchanged, when the click comes.
    const std::string& label = picker.options[i];
    row.child(text(label)).on_click(on_state_click(
        v, [label, p, i](PlaygroundState& s) { s.select_option(label, p, i); }));
    list.child(std::move(row));
  }
  // Put on the list as a whole, so that a press on any of its rows counts as inside and reaches
  // the row's own click listener.
  list.on_mouse_down_out([weak = v.self](const korvo_ui::MouseDownEvent&, korvo_ui::EventContext&) {
    with_state(weak, [](PlaygroundState& s) { s.dismiss_picker(); });
  });
  return style::animated_fade("playground-picker-enter", std::move(list));
}

}  // namespace

Element buttons_content(const UiPlaygroundView& v) {
  Element row = div().flex().flex_wrap().items_center().gap(rem(0.75));
  row.child(demo_button(v, "pg-primary", "Primary", DemoKind::Primary))
      .child(demo_button(v, "pg-secondary", "Secondary", DemoKind::Secondary))
      .child(demo_button(v, "pg-ghost", "Ghost", DemoKind::Ghost))
      .child(demo_button(v, "pg-danger", "Danger", DemoKind::Danger));
  // 30 px square with a radius far above half its side, which makes it a circle whatever the
  // corner radius setting is.
  Element send = div()
                     .id("pg-send")
                     .flex()
                     .items_center()
                     .justify_center()
                     .size(px(30))
                     .rounded(px(9999))
                     .cursor_pointer();
  send = style::tinted_child(std::move(send), v.theme.panel, v.theme.border, style::kPillCorners);
  row.child(std::move(send)
                .child(style::icon("arrow-up").size(px(15)).text_color(to_hsla(v.theme.fg)))
                .on_click(on_state_click(v, [](PlaygroundState& s) { s.on_send(); })));
  // ui_size adds its second argument to the interface font size, so at size 13 these buttons are
  // 24 px and the toolbar's below, with 7, are 20 px.
  const float icon_size = ui_size(v, 11);
  row.child(div()
                .flex()
                .items_center()
                .gap(rem(0.25))
                .child(inert_icon_button(v, "pg-icon-ghost", "external-link", ButtonKind::Ghost,
                                         icon_size))
                .child(inert_icon_button(v, "pg-icon-secondary", "forward", ButtonKind::Secondary,
                                         icon_size))
                .child(inert_icon_button(v, "pg-icon-danger", "trash-2", ButtonKind::Danger,
                                         icon_size)));
  const float tool_size = ui_size(v, 7);
  row.child(div()
                .id("pg-pane-toolbar")
                .flex()
                .items_center()
                .gap(rem(0.25))
                .p(rem(0.25))
                .child(inert_icon_button(v, "pg-pane-split-right", "columns-2", ButtonKind::Ghost,
                                         tool_size))
                .child(inert_icon_button(v, "pg-pane-split-down", "rows-2", ButtonKind::Ghost,
                                         tool_size))
                .child(inert_icon_button(v, "pg-pane-zoom", "maximize", ButtonKind::Ghost,
                                         tool_size))
                .child(inert_icon_button(v, "pg-pane-close", "x", ButtonKind::Danger, tool_size)));
  // The count is read from the state at each render. A click that changes it shows up here because
  // with_state asks for a redraw.
  row.child(div()
                .id("pg-clicks")
                .text_size(px(ui_size(v, -2)))
                .text_color(to_hsla(v.theme.muted))
                .child(text(fmt::format("primary clicks: {}", v.state.clicks))));
  return row;
}

// Takes the view as non-const because the fields' text styles are written on the way. The window
// is needed to ask which field has the focus, so the frames are right only for the render in
// progress.
Element inputs_content(UiPlaygroundView& v, korvo_ui::Window& window) {
  Element row = div().flex().flex_wrap().items_start().gap(rem(1));
  row.child(demo_input(v, DemoField::Single, "Single line", window))
      .child(demo_input(v, DemoField::Multi, "Multi line", window))
      .child(demo_input(v, DemoField::Secret, "Secret", window));
  const float size = ui_size(v, 0);
  // At interface size 13 this gives a frame 28 px high around 13 px text.
  const float frame = ui_size(v, 15);

  // Restyle first and make the FieldView after it, so that the field already has this render's
  // font size and line height when the view on it is built.
  restyle(v, *v.filter_input);
  text_input::FieldView filter(v.filter_input, window);
  row.child(style::search_field("pg-input-search", v.filter_input->focus.is_focused(window),
                                v.theme, filter, frame, size)
                .w(px(kBareFieldWidth))
                .text_size(px(size)));

  restyle(v, *v.replace_input);
  text_input::FieldView replace(v.replace_input, window);
  // bare_text_field is given a finished border colour, so the focus is turned into a colour here.
  // search_field above is passed the focus flag itself.
  const bool replace_focused = v.replace_input->focus.is_focused(window);
  row.child(style::bare_text_field("pg-input-bare",
                                   replace_focused ? v.theme.border_strong : v.theme.border,
                                   v.theme, frame, replace)
                .w(px(kBareFieldWidth))
                .text_size(px(size)));
  return row;
}

Element dropdowns_content(const UiPlaygroundView& v) {
  // The row is `relative` so that the absolutely placed list holder below is measured from the row
  // and not from some element further out.
  Element row = div()
                    .id("pg-dropdowns")
                    .relative()
                    .flex()
                    .flex_wrap()
                    .items_center()
                    .gap(rem(0.75))
                    .child(picker_trigger(v, 0))
                    .child(picker_trigger(v, 1));
  // open_picker holds one index or none, so at most one list is open. The range check keeps
  // option_list's `at` from throwing on an index that is past the end. The holder's left is 0 for
  // either picker, so both lists open at the row's left edge and not under their own trigger.
  // Deferring the list to layer 1 puts it over the sections that follow on the page.
  if (const auto p = v.state.open_picker; p && *p < v.state.pickers.size()) {
    // The holder sits where the list's top-left corner goes; the anchor keeps the list inside.
    row.child(div().absolute().top(px(kListOffset)).left(px(0)).child(korvo_ui::deferred(
        korvo_ui::anchored(std::nullopt, korvo_ui::Corner::TopLeft, kWindowMargin)
            .child(option_list(v, *p)),
        kListLayer)));
  }
  return row;
}

Element page_menu_content(const UiPlaygroundView& v) {
  // 150 px wide at interface size 13 (13 + 137). The menu is part of the section and always shown;
  // no open or closed state is consulted.
  Element panel = style::dropdown_panel("pg-page-menu-list", v.theme).w(px(ui_size(v, 137)));
  // The rows come back as a temporary that lives until the loop ends, so each one can be moved
  // into the panel without a copy.
  for (Element& r : page_menu_rows(v.theme, v, {"Refresh", "Sources", "Close"})) {
    panel.child(std::move(r));
  }
  return div()
      .flex()
      .items_start()
      .gap(rem(0.75))
      .child(inert_icon_button(v, "pg-page-menu", "ellipsis-vertical", ButtonKind::Ghost,
                               ui_size(v, 11)))
      .child(std::move(panel));
}

Element tabs_content(const UiPlaygroundView& v) {
  // The first two tabs carry the index they stand for. The disabled one has neither an index nor a
  // listener, so nothing here can select it.
  return div()
      .flex()
      .items_center()
      .gap(rem(0.5))
      .child(demo_tab(v, 0, "Overview"))
      .child(demo_tab(v, 1, "Changes"))
      .child(style::tab_disabled("pg-tab-disabled", "History", v.theme, ui_size(v, 0)));
}

Element strip_tabs_content(const UiPlaygroundView& v) {
  const auto muted = to_hsla(v.theme.muted);
  Element row = div().relative().flex().items_center().gap(rem(0.25));
  // Three of the four pairings of the two flags are shown: true with true, false with true, and
  // false with false. None of the frames has a listener.
  row.child(style::icon_toggle_frame("pg-strip-icon-on", true, true, v.theme)
                .child(style::icon("chevron-left").size(px(14)).text_color(muted)))
      .child(style::icon_toggle_frame("pg-strip-icon", false, true, v.theme)
                 .child(style::icon("chevron-right").size(px(14)).text_color(muted)))
      .child(style::icon_toggle_frame("pg-strip-icon-off", false, false, v.theme)
                 .child(style::icon("x").size(px(12)).text_color(muted)));
  // One target is made per render and shared by the highlight and all three tabs. That is what
  // ties them together: a tab given another target would not steer this highlight.
  const style::GlideTarget glide = style::make_glide_target();
  row.child(style::glide_highlight("pg-strip-glide", v.theme.panel_fg.with_alpha(0.08f), glide, 0,
                                   std::nullopt, 4, false));
  static constexpr std::array<const char*, 3> kLabels = {"Changes", "History", "Files"};
  // The position in kLabels is the tab's index in the state, so reordering the labels changes
  // which one a stored selection points at.
  for (std::size_t i = 0; i < kLabels.size(); ++i) {
    // Made into a std::string once, so that the tab and its listener each get their own copy.
    const std::string label = kLabels[i];
    row.child(style::strip_tab(fmt::format("pg-strip-tab-{}", i), label,
                               v.state.selected_tab == i, glide, v.theme, ui_size(v, 0))
                  .on_click(on_state_click(
                      v, [label, i](PlaygroundState& s) { s.select_tab(label, i); })));
  }
  return row;
}

// The controls keep no value of their own. Each is drawn from the state, its click changes the
// state, and the redraw that follows shows the new position.
Element toggles_content(const UiPlaygroundView& v) {
  return div()
      .flex()
      .items_center()
      .gap(rem(1.5))
      .child(style::switch_control("pg-switch", v.state.switch_on, v.theme)
                 .on_click(on_state_click(v, [](PlaygroundState& s) { s.toggle_switch(); })))
      .child(style::checkbox("pg-checkbox", v.state.checkbox_on, "Checkbox", v.theme,
                             ui_size(v, 0))
                 .on_click(on_state_click(v, [](PlaygroundState& s) { s.toggle_checkbox(); })));
}

// A drag sends the new value to set_slider, and the redraw feeds the stored value to both the
// slider and the percentage. The two cannot disagree, even if set_slider stores something other
// than what it was given. The callback goes through with_state directly because it receives a
// float and not a click event.
Element slider_content(const UiPlaygroundView& v) {
  return div()
      .flex()
      .items_center()
      .gap(rem(0.75))
      .w_full()
      .child(div().flex_1().child(style::slider_element(
          "pg-slider", v.state.slider_value, v.theme,
          [weak = v.self](float z, korvo_ui::EventContext&) {
            with_state(weak, [z](PlaygroundState& s) { s.set_slider(z); });
          })))
      .child(div()
                 .id("pg-slider-value")
                 .w(px(kSliderLabelWidth))
                 .text_right()
                 .text_size(px(ui_size(v, 0)))
                 .text_color(to_hsla(v.theme.fg))
                 .child(text(percent_text(v.state.slider_value))));
}

}  // namespace korvo::gui::ui_playground
