/*
 * Turns the view's font size, theme and demo state into elements that the section functions
 * assemble. Clicks travel in a loop: state_click wraps a small change to PlaygroundState and asks
 * for a redraw, and the next render reads values such as selected_tab and open_picker back to
 * choose colours. Elements are built afresh on each call and handed over by value, so no builder
 * keeps one between renders. demo_input is the one builder that writes to the view's objects while
 * drawing, since it restyles the text field first.
 */
#include "korvo/gui/ui_playground/playground_builders.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/field_frame.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/labelled_field.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/page_menu.h"
#include "korvo/gui/style/tabs.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/ui_playground/ui_playground_view.h"
#include "korvo/gui/window/root/window_text_style.h"

namespace korvo::gui::ui_playground {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::to_hsla;

// The floor for ui_size. Negative steps on a small interface font would otherwise shrink text
// without limit.
constexpr float kMinText = 8;
constexpr float kFieldWidth = 240;
constexpr float kSingleFieldHeight = 30;
constexpr float kMultiFieldHeight = 84;
// An upper bound and not a fixed width: a short label leaves the trigger narrower, a long one is
// truncated.
constexpr float kTriggerLabelWidth = 180;
constexpr std::uint8_t kGCorners = 2;  // the kit's corner radius G

// A click handler that runs `f` on the view's state and redraws; nothing once the view is gone.
template <class F>
auto state_click(const UiPlaygroundView& v, F f) {
  // The closure owns a weak handle and its own copy of f, and holds no reference to v, because it
  // runs long after this call has returned. It is not mutable, so f must be callable as const; the
  // lambdas passed in this file are.
  return [weak = v.self, f = std::move(f)](const korvo_ui::ClickEvent&,
                                           korvo_ui::EventContext&) {
    // This inner lambda borrows f by reference, so it has to run before the click handler returns
    // and must not be stored.
    weak.update_if_alive([&](UiPlaygroundView& view, korvo_ui::Context& cx) {
      f(view.state);
      // Comes after f, so the redraw is requested for the state f has just changed.
      cx.notify();
    });
  };
}

}  // namespace

// With a font size of 13 and k = -2 this gives 11; with 9 it gives max(7, 8) = 8. Near the floor
// different steps fall together, so a difference in size cannot be the sole sign of a difference
// in meaning.
float ui_size(const UiPlaygroundView& v, float k) {
  return std::max(v.current.ui_font_size + k, kMinText);
}

style::TextScale text_sizes(const UiPlaygroundView& v) {
  // The values are positional, from largest to smallest, and must keep the order TextScale
  // expects. A font size of 13 gives 22, 15, 13, 12, 11; a size of 8 gives 17, 10, 8, 8, 8.
  return style::TextScale{ui_size(v, 9), ui_size(v, 2), ui_size(v, 0), ui_size(v, -1),
                          ui_size(v, -2)};
}

Element section(const UiPlaygroundView& v, std::string title, Element body) {
  return div()
      .flex()
      .flex_col()
      .gap(rem(0.75))
      .child(style::muted_label(v.theme, std::move(title), ui_size(v, -2)))
      .child(std::move(body));
}

// The card has a single direct child, so its own wrapping cannot break up the items inside
// content. Content that should wrap has to say so itself, as toast_content and
// small_buttons_content do.
Element demo_card(const UiPlaygroundView& v, Element content) {
  return div()
      .flex()
      .flex_wrap()
      .items_center()
      .gap(rem(0.75))
      .p(rem(1))
      .w_full()
      .rounded(px(style::corner_radius()))
      .bg(to_hsla(v.theme.panel))
      .border_1()
      .border_color(to_hsla(v.theme.border))
      .child(std::move(content));
}

Element demo_button(const UiPlaygroundView& v, std::string id, std::string label, DemoKind kind) {
  // The cast carries the number over unchanged, so DemoKind and ButtonKind must give matching
  // kinds the same values. Reordering one of them would still compile but draw the wrong style.
  return style::text_button(std::move(id), std::move(label), static_cast<style::ButtonKind>(kind),
                            v.theme, true, ui_size(v, -1), 28, 12)
      .on_click(state_click(v, [kind](PlaygroundState& s) { s.demo_click(kind); }));
}

// The order matters: the field gets its theme and text metrics first, then the FieldView is made
// from it, and last the frame is built around that view. Restyling on each render is what lets a
// theme or font change reach the field.
Element demo_input(UiPlaygroundView& v, DemoField which, std::string_view label,
                   korvo_ui::Window& window) {
  // Indexed by the numeric value of DemoField (0, 1, 2), so a new enumerator needs an entry here
  // in the same position. It also needs a branch in the choice below, where anything but Single
  // and Multi falls through to the secret field.
  static constexpr const char* kIds[] = {"pg-input-single", "pg-input-multi", "pg-input-secret"};
  const Field& field = which == DemoField::Single  ? v.single_input
                       : which == DemoField::Multi ? v.multi_input
                                                   : v.secret_input;
  const float size = ui_size(v, 0);
  text_input::TextInput& f = *field;
  // Runs before the two assignments that follow, so the size limited by ui_size and the line
  // height derived from it have the last word.
  apply_text_style(f, v.current, v.theme);
  f.font_size = size;
  f.line_height = size * text_input::kLineHeightFactor;
  const bool focused = f.focus.is_focused(window);
  text_input::FieldView view(field, window);
  std::string id = kIds[static_cast<int>(which)];
  // One branch is evaluated, so id is moved from just once although both mention it. The
  // multi-line branch takes the taller height; width and text size are common to both and are set
  // on the result.
  Element frame =
      which == DemoField::Multi
          ? style::labelled_text_area(std::move(id), label, focused, v.theme, view,
                                      kMultiFieldHeight, ui_size(v, -2))
          : style::framed_field(std::move(id), label, focused, v.theme, view, kSingleFieldHeight,
                                ui_size(v, -2));
  return std::move(frame).w(px(kFieldWidth)).text_size(px(size));
}

Element picker_trigger(const UiPlaygroundView& v, std::size_t n) {
  const DemoPicker& picker = v.state.pickers.at(n);
  // An index past the end, or an empty options list, gives an empty label instead of an invalid
  // read: with 3 options, 2 is the last index that shows text. The trigger is still drawn with its
  // icon and chevron.
  const std::string label =
      picker.selected < picker.options.size() ? picker.options[picker.selected] : "";
  // open_picker is one value compared with each trigger's index, so at most one trigger is drawn
  // as open.
  const bool open = v.state.open_picker == n;
  const style::Rgba color = open ? v.theme.panel_fg : v.theme.muted;
  Element trigger = div()
                        .id(fmt::format("pg-picker-{}", n))
                        .flex()
                        .items_center()
                        .gap(rem(0.5))
                        .h(px(24))
                        .px(rem(0.5))
                        .rounded(px(style::corner_radius()))
                        .cursor_pointer()
                        .text_color(to_hsla(color))
                        .hover([fg = to_hsla(v.theme.panel_fg)](korvo_ui::Style& s) {
                          s.text_color(fg);
                        });
  // An open trigger passes panel for both fills, so hovering does not change it. A closed one
  // starts from panel at alpha 0, which paints nothing. The trigger is moved in, so the result
  // must be assigned back before more children are added.
  trigger = style::tinted_child(std::move(trigger),
                                open ? v.theme.panel : v.theme.panel.with_alpha(0), v.theme.panel,
                                kGCorners);
  trigger.child(style::icon(picker.icon).size(px(14)).flex_shrink_0())
      .child(div()
                 .max_w(px(kTriggerLabelWidth))
                 .truncate()
                 .text_size(px(ui_size(v, -1)))
                 .child(text(label)))
      .child(style::icon("chevron-down").size(px(12)).text_color(to_hsla(v.theme.muted)));
  // n is captured by value, so the handler keeps its index after this call has returned.
  return std::move(trigger).on_click(
      state_click(v, [n](PlaygroundState& s) { s.toggle_picker(n); }));
}

Element demo_tab(const UiPlaygroundView& v, std::size_t index, std::string label) {
  const bool selected = v.state.selected_tab == index;
  // label is copied into the tab and again into the handler, which needs it for select_tab. Moving
  // it into the first use could leave the handler with an empty name.
  return style::tab_item(fmt::format("pg-tab-{}", index), label, selected, v.theme, ui_size(v, 0))
      .on_click(state_click(
          v, [index, label](PlaygroundState& s) { s.select_tab(label, index); }));
}

Element icon_pill(style::Rgba fill, style::Rgba icon_color, std::string id,
                  std::string_view icon_name) {
  Element pill = div()
                     .id(std::move(id))
                     .flex()
                     .items_center()
                     .justify_center()
                     .w(px(24))
                     .h(px(20))
                     .rounded(px(style::corner_radius() * 2 / 3))
                     .cursor_pointer();
  // The same fill is passed twice, so the pill looks the same at rest and under the pointer.
  pill = style::tinted_child(std::move(pill), fill, fill, 1);
  return std::move(pill).child(
      style::icon(icon_name).size(px(14)).text_color(to_hsla(icon_color)));
}

// The text size comes from v and the label colour from theme, so a caller can show a legend in a
// theme other than the view's.
Element legend_item(const UiPlaygroundView& v, style::Rgba color, std::string label,
                    const style::Theme& theme) {
  return div()
      .flex()
      .items_center()
      .gap(rem(0.25))
      .child(style::icon("circle").size(px(10)).text_color(to_hsla(color)))
      .child(div()
                 .text_size(px(ui_size(v, -2)))
                 .text_color(to_hsla(theme.muted))
                 .child(text(std::move(label))));
}

Element board_card(const BoardLayout& layout, std::string id, std::string label, bool selected,
                   float x, float y) {
  // Positioned absolutely: x and y are the pixel offsets of the left and top edges inside the
  // containing board, and cards do not push each other aside. Size and font come straight from the
  // layout, whose fields default to 0, so the caller must fill them in.
  return style::select_card(std::move(id), selected, layout.theme)
      .absolute()
      .left(px(x))
      .top(px(y))
      .w(px(layout.card_width))
      .h(px(layout.card_height))
      .child(div()
                 .py(rem(0.5))
                 .px(rem(0.75))
                 .text_size(px(layout.font_size))
                 .text_color(to_hsla(layout.theme.panel_fg))
                 .child(text(std::move(label))));
}

Element workspace_choice(const UiPlaygroundView& v, std::string name, bool selected,
                         const style::Theme& theme) {
  return div()
      .flex()
      .items_center()
      .gap(rem(0.5))
      .h(px(28))
      .px(rem(0.5))
      .rounded(px(style::corner_radius()))
      .text_size(px(ui_size(v, 0)))
      .bg(to_hsla(selected ? theme.selection_bg : theme.sidebar_bg))
      .text_color(to_hsla(selected ? theme.selection_fg : theme.panel_fg))
      .child(style::icon("folder").size(px(14)).text_color(to_hsla(theme.muted)))
      .child(text(std::move(name)));
}

Element palette_row(const UiPlaygroundView& v, std::string title, std::string category,
                    std::string shortcut, bool selected, const style::Theme& theme) {
  const style::Rgba title_color = selected ? theme.selection_fg : theme.panel_fg;
  // On a selected row, category and shortcut use the selection's own text colour, made fainter, so
  // they stay secondary to the title. On other rows muted does that job.
  const style::Rgba secondary =
      selected ? theme.selection_fg.with_alpha_scaled(0.75f) : theme.muted;
  const float small = ui_size(v, -2);
  // The title takes the free width through flex_1, which pushes category and shortcut to the right
  // edge.
  return div()
      .flex()
      .items_center()
      .gap(rem(0.75))
      .h(px(30))
      .px(rem(0.75))
      .rounded(px(style::corner_radius()))
      .bg(to_hsla(selected ? theme.selection_bg : theme.sidebar_bg))
      .child(div()
                 .flex_1()
                 .text_size(px(ui_size(v, 0)))
                 .text_color(to_hsla(title_color))
                 .child(text(std::move(title))))
      .child(div().text_size(px(small)).text_color(to_hsla(secondary)).child(text(std::move(category))))
      .child(div().text_size(px(small)).text_color(to_hsla(secondary)).child(text(std::move(shortcut))));
}

Element status_icon(std::string id, std::string_view icon_name, const style::Theme& theme) {
  return div()
      .id(std::move(id))
      .flex()
      .items_center()
      .justify_center()
      .size(px(28))
      .rounded(px(style::corner_radius()))
      .child(style::icon(icon_name).size(px(14)).text_color(to_hsla(theme.muted)));
}

// Selection changes just the fill and the weight of the name, so the row keeps its structure in
// both states. In the top line the name may shrink and be truncated, helped by min_w_0, while the
// branch refuses to shrink and stays readable.
Element workspace_row(const UiPlaygroundView& v, bool selected) {
  const style::Theme& t = v.theme;
  return div()
      .flex()
      .flex_col()
      .gap(rem(0.25))
      .w_full()
      .pt(rem(0.25))
      .pr(rem(0.5))
      .pb(rem(0.25))
      .pl(rem(0.5))
      .rounded(px(style::corner_radius()))
      .bg(to_hsla(selected ? t.panel : t.panel.with_alpha(0)))
      .child(div()
                 .flex()
                 .items_center()
                 .gap(rem(0.5))
                 .min_w_0()
                 .child(style::icon("folder").size(px(14)).text_color(to_hsla(t.panel_fg)))
                 .child(div()
                            .flex_1()
                            .truncate()
                            .text_size(px(ui_size(v, 0)))
                            .text_color(to_hsla(t.panel_fg))
                            .font_weight(selected ? 700 : 400)
                            .child(text("quiet-comet")))
                 .child(div()
                            .flex_shrink_0()
                            .text_size(px(ui_size(v, -2)))
                            .text_color(to_hsla(t.branch))
                            .child(text("main"))))
      .child(div()
                 .text_size(px(ui_size(v, -2)))
                 .text_color(to_hsla(t.muted))
                 .child(text("~/Developer/korvo")));
}

// An unselected row has a fill with alpha 0, so whatever lies behind shows through. The icon stays
// muted in both states; the fill and the label colour mark the selection.
Element nav_row(const UiPlaygroundView& v, std::string label, bool selected) {
  const style::Theme& t = v.theme;
  return div()
      .flex()
      .items_center()
      .gap(rem(0.5))
      .w_full()
      .py(rem(0.25))
      .px(rem(0.5))
      .rounded(px(style::corner_radius()))
      .bg(to_hsla(selected ? t.panel : t.window_bg.with_alpha(0)))
      .text_size(px(ui_size(v, 0)))
      .text_color(to_hsla(selected ? t.panel_fg : t.muted))
      .child(style::icon("layout-panel-left").size(px(14)).text_color(to_hsla(t.muted)))
      .child(text(std::move(label)));
}

Element page_menu_row(const style::Theme& theme, const UiPlaygroundView& v, std::string label) {
  // The id is derived from the label, so labels within one menu must differ or two rows would
  // share an id. The font size is passed on as it is, without the floor of ui_size.
  return style::page_menu_item_row(v.current.ui_font_size, theme, "pg-page-menu-" + label, label);
}

std::vector<Element> page_menu_rows(const style::Theme& theme, const UiPlaygroundView& v,
                                    const std::array<std::string, 3>& labels) {
  std::vector<Element> rows;
  for (const std::string& label : labels) rows.push_back(page_menu_row(theme, v, label));
  return rows;
}

std::vector<style::SharedTooltip> point_hover_builders(std::size_t count) {
  std::vector<style::SharedTooltip> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // A separate builder is allocated on each pass, so no two entries point to the same object. A
    // count of 0 skips the loop and returns an empty vector.
    out.push_back(std::make_shared<const style::TooltipBuilder>(
        [](korvo_ui::Window&) { return div(); }));
  }
  return out;
}

}  // namespace korvo::gui::ui_playground
