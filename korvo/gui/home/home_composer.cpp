// korvo/gui/home/home_composer.cpp — the home page and its prompt composer: the prompt field, the
// workspace, model and effort chips with their filterable dropdowns, and the send button.
#include "korvo/gui/home/home_composer.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/home/choices.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/motion.h"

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
// Option rows are 30 pixels high, so at most eight of them fit in view at once, and fewer when the
// filter line or the Open Workspace row takes its share. This is a separate limit from
// kMaxDropdownRows, which bounds how many rows are built.
constexpr float kDropdownMaxHeight = 240;
constexpr float kDropdownOffset = 28;  // under the chip's top-left corner
// The distance the anchored panel keeps from the window's edges. The test with a 700 pixel wide
// window repeats this 8 in its bounds, so the two change together.
constexpr float kWindowMargin = 8;
constexpr float kChipLabelMaxWidth = 180;
// The floor under the sizes derived from ui_size: at a ui_size of 9 the tertiary size would be 7
// and is raised to 8.
constexpr float kMinTextSize = 8;
// The dropdown sits above the page but under the window's prompts and toasts.
constexpr int kDropdownLayer = 1;
// The kit's corner classes: 2 is the corner radius itself, 3 four thirds of it.
constexpr std::uint8_t kCornerClass = 2;
// The word that stands in for the application's logo, which the program does not carry yet.
constexpr float kLogoWordStep = 17;

// What sets one chip apart from the others. The title is not drawn: it only completes the chip's
// element id, as in "korvo-home-picker-Model", which the tests click by. The placeholder is the
// label shown while the list has no selected text.
struct PickerSpec {
  DropdownKind kind;
  const char* title;
  const char* icon;
  const char* placeholder;
};
// The chips from left to right. The arrow and Tab keys walk the same order through previous_chip
// and next_chip in home_keys.cpp, so a reordering here has to be made there too.
// DropdownKind::Agent has no chip and therefore no entry.
constexpr std::array<PickerSpec, 3> kPickers{{
    {DropdownKind::Workspace, "Workspace", "folder", "Open a workspace"},
    {DropdownKind::Model, "Model", "cpu", ""},
    {DropdownKind::Effort, "Effort", "gauge", ""},
}};

float secondary_size(const HomeInputs& in) { return std::max(in.ui_size - 1, kMinTextSize); }
float tertiary_size(const HomeInputs& in) { return std::max(in.ui_size - 2, kMinTextSize); }

template <class E>
auto send(const HomeInputs& in, HomeCommand command) {
  return [on = in.on, command](const E&, korvo_ui::EventContext& ecx) { on(command, ecx); };
}

// The index is the row's position in the whole list, not among the filtered rows. It goes into
// both the element id and OptionChosen, so the choice means the same under any filter: with 150
// models filtered by "m14", the first row drawn is option 140. It must be below list.items.size(),
// as the text is read without a check.
Element option_row(const HomeInputs& in, const ChoiceList& list, std::size_t index) {
  const style::Theme& t = in.theme;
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
                    .text_color(to_hsla(t.panel_fg))
                    .text_size(px(in.ui_size))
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
                    .on_click(send<korvo_ui::ClickEvent>(in, OptionChosen{index}));
  return style::tinted_child(std::move(row), selected ? t.panel : t.bg, t.panel, kCornerClass);
}

// An action drawn like an option but not an entry of the list: it carries no index and sends its
// own command. Placing it above the options therefore shifts none of their indices.
Element open_workspace_row(const HomeInputs& in) {
  const style::Theme& t = in.theme;
  Element row = div()
                    .id("korvo-home-open-workspace")
                    .flex()
                    .items_center()
                    .gap(rem(0.5))
                    .h(px(30))
                    .px(rem(0.75))
                    .rounded(px(style::corner_radius()))
                    .cursor_pointer()
                    .text_size(px(in.ui_size))
                    .text_color(to_hsla(t.panel_fg))
                    .child(style::icon("plus").size(px(13)).text_color(to_hsla(t.muted)))
                    .child(text("Open Workspace…"))
                    .on_click(send<korvo_ui::ClickEvent>(in, OpenWorkspacePressed{}));
  return style::tinted_child(std::move(row), t.panel.with_alpha(0), t.panel, kCornerClass);
}

// Builds the open panel from top to bottom: filter line, Open Workspace, the matches or a line
// saying there are none, then the footer. matching_indices is not told the kind, yet its indices
// are used on the list of this kind, so call this only for the dropdown that is open, as
// render_home_picker does.
Element dropdown(const HomeInputs& in, DropdownKind kind) {
  const style::Theme& t = in.theme;
  const HomeState& home = in.home;
  const ChoiceList& list = home.list(kind);
  const std::vector<std::size_t> matches = home::matching_indices(home);
  // A press outside the panel dismisses the dropdown. The chip lies outside too, so pressing it
  // while open sends this command as well as the chip's own ChipClicked; the tests expect the pair
  // to leave the dropdown closed.
  Element panel = style::dropdown_panel("korvo-home-dropdown", t)
                      .max_h(px(kDropdownMaxHeight))
                      .on_mouse_down_out(send<korvo_ui::MouseDownEvent>(in, DropdownDismissed{}));
  const auto small_line = [&](std::string id, std::string line) {
    return div()
        .id(std::move(id))
        .px(rem(0.75))
        .text_size(px(tertiary_size(in)))
        .text_color(to_hsla(t.muted))
        .child(text(std::move(line)));
  };
  // The dropdown has no text field of its own: keys typed while it is open go straight into
  // home.query, and this line is where the person sees what they typed.
  if (!home.query.empty()) {
    panel.child(small_line("korvo-home-filter", "Filter: " + home.query).pt(rem(0.25)));
  }
  // Added without looking at the matches, so a filter that matches nothing still leaves a way to
  // open another workspace.
  if (kind == DropdownKind::Workspace) panel.child(open_workspace_row(in));
  if (matches.empty()) {
    panel.child(div()
                    .id("korvo-home-no-matches")
                    .p(rem(0.75))
                    .text_size(px(in.ui_size))
                    .text_color(to_hsla(t.muted))
                    .child(text("No matches")));
  }
  // The cap applies after filtering, so an entry far down a long list becomes reachable once the
  // filter brings the matches down to 100 or fewer.
  for (std::size_t i = 0; i < std::min(matches.size(), kMaxDropdownRows); ++i) {
    panel.child(option_row(in, list, matches[i]));
  }
  // With 150 matches the footer counts 50 more; with exactly 100 every match has a row and there
  // is no footer.
  if (matches.size() > kMaxDropdownRows) {
    panel.child(small_line("korvo-home-more", fmt::format("…{} more · type to filter",
                                                          matches.size() - kMaxDropdownRows))
                    .py(rem(0.25)));
  }
  return style::animated_fade("korvo-home-dropdown-enter", std::move(panel));
}

// Draws one chip and, while its dropdown is the open one, the panel hanging from it. Since
// HomeState holds a single open_dropdown, at most one of the three chips has a panel.
Element render_home_picker(const HomeInputs& in, const PickerSpec& spec) {
  const style::Theme& t = in.theme;
  const HomeState& home = in.home;
  const bool open = home.open_dropdown == spec.kind;
  const style::Rgba color = open ? t.panel_fg : t.muted;
  const std::string* selected = home.list(spec.kind).selected_text();
  std::string label = selected ? *selected : std::string();
  // Covers both no selection and a selection with empty text. The Model and Effort placeholders
  // are empty themselves, so those chips then show just their icon and chevron.
  if (label.empty()) label = spec.placeholder;
  Element chip = div()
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
                                .text_size(px(secondary_size(in)))
                                .child(text(std::move(label))))
                     .child(style::icon("chevron-down").size(px(12)).text_color(to_hsla(t.muted)))
                     .on_click(send<korvo_ui::ClickEvent>(in, ChipClicked{spec.kind}));
  chip = style::tinted_child(std::move(chip), open ? t.panel : t.panel.with_alpha(0), t.panel,
                             kCornerClass);
  // The panel is a child of the chip so that its offset counts from the chip's corner, absolute so
  // that it does not stretch the row, and deferred so that it is drawn over the page instead of in
  // the chip's turn. The anchoring keeps it inside the window when the chip is near an edge.
  if (open) {
    chip.child(div()
                   .absolute()
                   .top(px(kDropdownOffset))
                   .left(px(0))
                   .child(korvo_ui::deferred(
                       korvo_ui::anchored(std::nullopt, korvo_ui::Corner::TopLeft, kWindowMargin)
                           .child(dropdown(in, spec.kind)),
                       kDropdownLayer)));
  }
  return chip;
}

}  // namespace

Element render_home_page(const HomeInputs& in) {
  return div()
      .id("korvo-home-scroll")
      .size_full()
      .overflow_y_scroll()
      .flex()
      .flex_col()
      .items_center()
      .child(div()
                 .id("korvo-home-logo")
                 .text_size(px(std::max(in.ui_size + kLogoWordStep, kMinTextSize)))
                 .font_weight(700)
                 .child("korvo"))
      .child(render_home_prompt(in))
      .when(!in.home.notice.empty(), [&](Element& e) {
        // The element exists only while there is a notice, so an empty one leaves no gap under the
        // composer.
        e.child(div()
                    .id("korvo-home-notice")
                    .pt(px(8))
                    .text_size(px(std::max(in.ui_size - 1, kMinTextSize)))
                    .text_color(to_hsla(in.theme.muted))
                    .child(in.home.notice));
      });
}

// Needs in.prompt to be set: the field's element is taken from it without a check.
Element render_home_prompt(const HomeInputs& in) {
  const style::Theme& t = in.theme;
  Element row = div().flex().flex_row().items_center().gap(rem(0.5)).px(px(8)).pb(px(8));
  for (const PickerSpec& spec : kPickers) row.child(render_home_picker(in, spec));
  // The button looks the same and sends its command whether or not anything is written; the answer
  // to an empty prompt is left to whoever handles SendPressed.
  Element send_button = div()
                            .id("korvo-home-send")
                            .flex()
                            .items_center()
                            .justify_center()
                            .w(px(26))
                            .h(px(26))
                            .rounded(px(style::corner_radius()))
                            .cursor_pointer()
                            .text_color(to_hsla(t.panel_fg))
                            .child(style::icon("arrow-up").size(px(14)))
                            .on_click(send<korvo_ui::ClickEvent>(in, SendPressed{}));
  // The empty stretching element takes the width the chips leave over, which pushes the send
  // button to the right edge.
  row.child(div().flex_1())
      .child(style::tinted_child(std::move(send_button), t.panel, t.panel_dim, kCornerClass));

  return div()
      .id("korvo-home-prompt")
      .flex()
      .flex_col()
      .w(px(640))
      .rounded(px(style::corner_radius() * 4 / 3))
      .border_1()
      .border_color(to_hsla(t.border))
      .bg(to_hsla(t.panel))
      // The field fills the writing area, so a click anywhere in it puts the caret there.
      .child(
          div().p(px(12)).child(in.prompt->element().id("korvo-home-prompt-field").min_h(px(48))))
      .child(std::move(row));
}

}  // namespace korvo::gui::home
