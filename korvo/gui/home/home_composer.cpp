// The home prompt composer: the prompt field, the workspace, model and effort chips with their
// filterable dropdowns, and the send button.

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/home/choices.h"
#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/home/home_window_state.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"

namespace korvo::gui::home {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::to_hsla;

// At most this many rows are built; the footer counts the rest.
constexpr std::size_t kMaxDropdownRows = 100;
constexpr float kDropdownMaxHeight = 240;
constexpr float kDropdownOffset = 28;  // under the chip's top-left corner
constexpr float kWindowMargin = 8;
constexpr float kChipLabelMaxWidth = 180;
constexpr float kMinTextSize = 8;
// The dropdown sits above the page but under the window's prompts and toasts.
constexpr int kDropdownLayer = 1;
// The kit's corner classes: 2 is the corner radius itself, 3 four thirds of it.
constexpr std::uint8_t kCornerClass = 2;

struct PickerSpec {
  DropdownKind kind;
  const char* title;
  const char* icon;
  const char* placeholder;
};
constexpr std::array<PickerSpec, 3> kPickers{{
    {DropdownKind::Workspace, "Workspace", "folder", "Open a workspace"},
    {DropdownKind::Model, "Model", "cpu", ""},
    {DropdownKind::Effort, "Effort", "gauge", ""},
}};

float secondary_size(const KorvoView& v) {
  return std::max(v.settings.ui_font_size - 1, kMinTextSize);
}
float tertiary_size(const KorvoView& v) {
  return std::max(v.settings.ui_font_size - 2, kMinTextSize);
}

// A chip click: open, close, or nothing when the press of this click just closed this dropdown.
void chip_clicked(KorvoView& v, korvo_ui::Context& cx, DropdownKind kind) {
  HomeState& home = v.pages.get<HomeState>();
  home.focused = kind;
  const std::optional<DropdownKind> just_closed =
      std::exchange(home.dismissed_dropdown, std::nullopt);
  if (just_closed != kind) {
    home.query.clear();
    if (home.open_dropdown == kind) {
      home.open_dropdown.reset();
    } else {
      home.open_dropdown = kind;
      home::filtered_count(home);
    }
  }
  // The dropdown's keys go to the page, not to the prompt field.
  v.focus_handle.focus(v.window);
  cx.notify();
}

Element option_row(KorvoView& v, const ChoiceList& list, std::size_t index) {
  const bool selected = index == list.selected;
  Element row = div()
                    .id(fmt::format("korvo-home-option-{}", index))
                    .flex()
                    .items_center()
                    .w_full()
                    .h(px(30))
                    .px(rem(0.75))
                    .rounded(px(style::corner_radius()))
                    .cursor_pointer()
                    .text_color(to_hsla(v.theme.panel_fg))
                    .text_size(px(v.settings.ui_font_size))
                    .font_weight(selected ? 700 : 400)
                    .child(div()
                               .flex_grow()
                               .flex_shrink()
                               .flex_basis(px(0))
                               .min_w_0()
                               .overflow_hidden()
                               .whitespace_nowrap()
                               .text_ellipsis()
                               .child(text(list.items[index])))
                    .on_click(view_click(v.self, [index](KorvoView& v, korvo_ui::Context& cx) {
                      HomeState& home = v.pages.get<HomeState>();
                      if (home.open_dropdown) {
                        ChoiceList& open = home.list(*home.open_dropdown);
                        if (index < open.items.size()) open.selected = index;
                      }
                      home::close_dropdown(home);
                      cx.notify();
                    }));
  return style::tinted_child(std::move(row), selected ? v.theme.panel : v.theme.bg, v.theme.panel,
                             kCornerClass);
}

Element open_workspace_row(KorvoView& v) {
  Element row = div()
                    .id("korvo-home-open-workspace")
                    .flex()
                    .items_center()
                    .gap(rem(0.5))
                    .h(px(30))
                    .px(rem(0.75))
                    .rounded(px(style::corner_radius()))
                    .cursor_pointer()
                    .text_size(px(v.settings.ui_font_size))
                    .text_color(to_hsla(v.theme.panel_fg))
                    .child(style::icon("plus").size(px(13)).text_color(to_hsla(v.theme.muted)))
                    .child(text("Open Workspace…"))
                    .on_click(view_click_action(v.self, &calls::open_workspace_from_home));
  return style::tinted_child(std::move(row), v.theme.panel.with_alpha(0), v.theme.panel,
                             kCornerClass);
}

Element dropdown(KorvoView& v, DropdownKind kind) {
  const HomeState& home = v.pages.get<HomeState>();
  const ChoiceList& list = home.list(kind);
  const std::vector<std::size_t> matches = home::matching_indices(home);
  Element panel = style::dropdown_panel("korvo-home-dropdown", v.theme)
                      .max_h(px(kDropdownMaxHeight))
                      .on_mouse_down_out(
                          view_listener(v.self, [](KorvoView& v, korvo_ui::Context& cx, auto&&...) {
                            HomeState& home = v.pages.get<HomeState>();
                            home.dismissed_dropdown =
                                std::exchange(home.open_dropdown, std::nullopt);
                            home.query.clear();
                            cx.notify();
                          }));
  const auto small_line = [&](std::string id, std::string line) {
    return div()
        .id(std::move(id))
        .px(rem(0.75))
        .text_size(px(tertiary_size(v)))
        .text_color(to_hsla(v.theme.muted))
        .child(text(std::move(line)));
  };
  if (!home.query.empty()) {
    panel.child(small_line("korvo-home-filter", "Filter: " + home.query).pt(rem(0.25)));
  }
  if (kind == DropdownKind::Workspace) panel.child(open_workspace_row(v));
  if (matches.empty()) {
    panel.child(div()
                    .id("korvo-home-no-matches")
                    .p(rem(0.75))
                    .text_size(px(v.settings.ui_font_size))
                    .text_color(to_hsla(v.theme.muted))
                    .child(text("No matches")));
  }
  for (std::size_t i = 0; i < std::min(matches.size(), kMaxDropdownRows); ++i) {
    panel.child(option_row(v, list, matches[i]));
  }
  if (matches.size() > kMaxDropdownRows) {
    panel.child(small_line("korvo-home-more", fmt::format("…{} more · type to filter",
                                                          matches.size() - kMaxDropdownRows))
                    .py(rem(0.25)));
  }
  return style::animated_fade("korvo-home-dropdown-enter", std::move(panel));
}

Element render_home_picker(KorvoView& v, const PickerSpec& spec) {
  const HomeState& home = v.pages.get<HomeState>();
  const bool open = home.open_dropdown == spec.kind;
  const style::Rgba color = open ? v.theme.panel_fg : v.theme.muted;
  const std::string* selected = home.list(spec.kind).selected_text();
  std::string label = selected ? *selected : std::string();
  if (label.empty()) label = spec.placeholder;
  Element chip =
      div()
          .id(fmt::format("korvo-home-picker-{}", spec.title))
          .flex()
          .items_center()
          .gap(rem(0.5))
          .px(rem(0.5))
          .h(px(24))
          .rounded(px(style::corner_radius()))
          .cursor_pointer()
          .text_color(to_hsla(color))
          .child(style::icon(spec.icon).size(px(14)).text_color(to_hsla(color)))
          .child(div()
                     .max_w(px(kChipLabelMaxWidth))
                     .overflow_hidden()
                     .whitespace_nowrap()
                     .text_ellipsis()
                     .text_size(px(secondary_size(v)))
                     .child(text(std::move(label))))
          .child(style::icon("chevron-down").size(px(12)).text_color(to_hsla(v.theme.muted)))
          .on_click(view_click(v.self, [kind = spec.kind](KorvoView& v, korvo_ui::Context& cx) {
            chip_clicked(v, cx, kind);
          }));
  chip = style::tinted_child(std::move(chip), open ? v.theme.panel : v.theme.panel.with_alpha(0),
                             v.theme.panel, kCornerClass);
  if (open) {
    chip.child(div()
                   .absolute()
                   .top(px(kDropdownOffset))
                   .left(px(0))
                   .child(korvo_ui::deferred(
                       korvo_ui::anchored(std::nullopt, korvo_ui::Corner::TopLeft, kWindowMargin)
                           .child(dropdown(v, spec.kind)),
                       kDropdownLayer)));
  }
  return chip;
}

}  // namespace

Element render_home_prompt(KorvoView& v, korvo_ui::Window& window) {
  text_input::TextInput& field = *v.pages.get<home::HomeWindow>().home_prompt;
  field.theme = v.theme;
  style::Appearance appearance;
  appearance.ui_font_family = v.settings.ui_font;
  field.font.family = style::system_font_name(appearance).family;
  field.font_size = std::max(v.settings.ui_font_size, kMinTextSize);
  field.line_height = field.font_size * text_input::kLineHeightFactor;

  Element row = div().flex().flex_row().items_center().gap(rem(0.5)).px(px(8)).pb(px(8));
  for (const PickerSpec& spec : kPickers) row.child(render_home_picker(v, spec));
  Element send = div()
                     .id("korvo-home-send")
                     .flex()
                     .items_center()
                     .justify_center()
                     .w(px(26))
                     .h(px(26))
                     .rounded(px(style::corner_radius()))
                     .cursor_pointer()
                     .text_color(to_hsla(v.theme.panel_fg))
                     .child(style::icon("arrow-up").size(px(14)))
                     .on_click(view_click(v.self, [](KorvoView& v, korvo_ui::Context& cx) {
                       send_home_prompt(v, cx);
                     }));
  row.child(div().flex_1())
      .child(style::tinted_child(std::move(send), v.theme.panel, v.theme.panel_dim, kCornerClass));

  return div()
      .id("korvo-home-prompt")
      .flex()
      .flex_col()
      .w(px(640))
      .rounded(px(style::corner_radius() * 4 / 3))
      .border_1()
      .border_color(to_hsla(v.theme.border))
      .bg(to_hsla(v.theme.panel))
      // The field fills the writing area, so a click anywhere in it puts the caret there.
      .child(div().p(px(12)).child(
          text_input::render_text_input(v.pages.get<home::HomeWindow>().home_prompt, window)
              .id("korvo-home-prompt-field")
              .min_h(px(48))))
      .child(std::move(row));
}

}  // namespace korvo::gui::home
