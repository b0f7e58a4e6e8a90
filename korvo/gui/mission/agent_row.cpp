// korvo/gui/mission/agent_row.cpp — one row of the mission table and its action buttons, and the
// helpers the page's render files share.
#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "korvo/gui/home_paths.h"
#include "korvo/gui/mission/formats.h"
#include "korvo/gui/mission/page_render.h"
#include "korvo/gui/mission/pill_colors.h"
#include "korvo/gui/mission/render_parts.h"
#include "korvo/gui/style/badges.h"
#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/svg_document.h"

namespace korvo::gui::mission {

namespace render_parts {

// The pane is tested before the state, so a resumable row is muted whatever state it carries. A
// state not named here is muted as well. The agent's dot and the STATE text both take their colour
// from here, which keeps them in step.
style::Rgba state_color(const MissionRow& row, const style::Theme& theme) {
  if (!row.pane) return theme.muted;
  if (row.state == "done") return style::rgb(0x32D74B);
  if (row.state == "working") return style::rgb(0xFF9F0A);
  if (row.state == "blocked") return style::rgb(0xFF5F56);
  return theme.muted;
}

korvo_ui::Element round_dot(style::Rgba color) {
  return korvo_ui::div()
      .w(korvo_ui::px(kDotSize))
      .h(korvo_ui::px(kDotSize))
      .rounded_full()
      .flex_shrink_0()
      .bg(style::to_hsla(color));
}

// A text button that reports a fixed PageButton to the page's listener. The listener is copied
// into the handler, so the handler does not depend on `on` outliving this call.
korvo_ui::Element page_button(const PageInputs& in, std::string id, std::string label,
                              style::ButtonKind kind, const PageListeners& on, PageButton button) {
  return style::text_button(std::move(id), std::move(label), kind, in.theme, true,
                            sized(in.ui_size, -1), kButtonHeight, kButtonPadding)
      .on_click(
          [on_button = on.button, button](const korvo_ui::ClickEvent&, korvo_ui::EventContext& cx) {
            // Without this the same click would go on to any clickable element around the button.
            cx.stop_propagation();
            on_button(button);
          });
}

}  // namespace render_parts

namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

// Width of the slot that holds the state mark. It is a plain pixel size, as are the two icon
// sizes, and does not grow with the interface font.
constexpr float kAgentSlot = 10;
constexpr float kBrandIcon = 12;
constexpr float kActionIcon = 13;
constexpr float kDisabledIconOpacity = 0.35f;
constexpr const char* kNone = "—";

// A cell f + k wide. Passing 13 + k cancels the kit's − 13: with k = 19 and f = 16 the kit gets 32
// and makes the cell 32 − 13 + 16 = 35 wide. The k of a column must agree with its entry in
// column_fit.cpp, or fit_columns will admit columns that do not fit.
Element fixed_cell(const PageInputs& in, float k, bool last = false) {
  const style::Appearance appearance{
      .font_family = {}, .ui_font_family = {}, .ui_font_size = in.ui_size};
  // The kit's cells are sized as (width at 13) − 13 + f.
  return style::table_cell(appearance, in.theme, true, 13 + k, last);
}

// A cell that takes the width left over but keeps at least f + min_k. LOCATION uses it with 79,
// the minimum that fit_columns counts in its base.
Element flexible_cell(const PageInputs& in, float min_k) {
  const style::Appearance appearance{
      .font_family = {}, .ui_font_family = {}, .ui_font_size = in.ui_size};
  return style::table_cell(appearance, in.theme, false, 0, false)
      .min_w(px(sized(in.ui_size, min_k)));
}

Element cell_text(const PageInputs& in, std::string text, style::Rgba color) {
  return div()
      .truncate()
      .text_size(px(sized(in.ui_size, -1)))
      .text_color(to_hsla(color))
      .child(std::move(text));
}

// One button of the ACTIONS cell. `name` becomes part of the element id, so it must differ between
// the actions of a row.
struct RowAction {
  const char* name;
  const char* icon;
  style::Rgba color;
  bool enabled;
  PageButton button;
};

Element action_button(const std::string& row_id, const RowAction& a, const PageInputs& in,
                      const PageListeners& on) {
  // A disabled icon drops its own colour for the muted one at 0.35 of its alpha.
  const style::Rgba color =
      a.enabled ? a.color : in.theme.muted.with_alpha_scaled(kDisabledIconOpacity);
  Element button = style::text_button(
      fmt::format("korvo-mission-{}-{}", a.name, row_id),
      style::icon(a.icon).size(px(kActionIcon)).text_color(to_hsla(color)),
      style::ButtonKind::Ghost, in.theme, a.enabled, sized(in.ui_size, -1),
      render_parts::kButtonHeight, render_parts::kButtonPadding);
  // A disabled button leaves here, before the handler is attached, so it can never report a press.
  if (!a.enabled) return button;
  // The handler owns copies of the callback and the row id, because the click comes after this
  // render has returned.
  return std::move(button).on_click([row_button = on.row_button, row_id, pressed = a.button](
                                        const korvo_ui::ClickEvent&, korvo_ui::EventContext& cx) {
    // Keeps the press from also counting as a click on the row, whose own handler is set in
    // render_row.
    cx.stop_propagation();
    row_button(row_id, pressed);
  });
}

Element actions_cell(const ListedRow& listed, const PageInputs& in, const PageListeners& on) {
  Element cell = fixed_cell(in, 131, true).gap(rem(0.25));
  const MissionRow& row = *listed.row;
  // A resumable row has no buttons but still gets the cell at its full width, so its columns line
  // up with those of the live rows.
  if (!row.pane) return cell;
  const bool blocked = row.state == "blocked";
  const bool working = row.state == "working";
  const style::Theme& t = in.theme;
  // A blocked agent has all four enabled, a working one Stop and Fork, and in any other state only
  // Fork. Disabled buttons are still drawn, so each action keeps its place from row to row.
  const RowAction actions[] = {
      {"answer", "message-square", t.panel_fg, blocked, PageButton::Answer},
      {"approve", "check", t.ok, blocked, PageButton::Approve},
      {"stop", "square", t.alert, blocked || working, PageButton::Stop},
      {"fork", "git-fork", t.panel_fg, true, PageButton::Fork},
  };
  for (const RowAction& a : actions) cell.child(action_button(listed.id, a, in, on));
  return cell;
}

// A live agent shows a dot in its state's colour, a resumable one a hollow ring. Either mark sits
// centred in a slot that does not shrink, so the brand icon and the name start at the same place
// in every row.
Element agent_cell(const MissionRow& row, bool selected, const PageInputs& in) {
  const style::Theme& t = in.theme;
  Element mark = row.pane ? style::state_dot(render_parts::state_color(row, t))
                          : div()
                                .id("korvo-mission-ring")
                                .w(px(render_parts::kDotSize))
                                .h(px(render_parts::kDotSize))
                                .rounded_full()
                                .border_1()
                                .border_color(to_hsla(t.muted));
  return fixed_cell(in, 87)
      .gap(rem(0.375))
      .child(div().w(px(kAgentSlot)).flex_shrink_0().flex().items_center().child(std::move(mark)))
      .child(style::svg_element(style::brand_mark(row.agent))
                 .size(px(kBrandIcon))
                 .flex_shrink_0()
                 .text_color(to_hsla(t.panel_fg)))
      .child(div()
                 .truncate()
                 .text_size(px(in.ui_size))
                 .font_weight(selected ? 700 : 500)
                 .text_color(to_hsla(t.panel_fg))
                 .child(row.agent));
}

// The fraction is absent both when the row has no usage and when its usage has no context figure.
// Both cases give an empty meter and a dash in the muted colour.
Element context_cell(const ListedRow& listed, const PageInputs& in) {
  const auto& usage = listed.row->usage;
  const std::optional<float> fraction = usage ? usage->context : std::nullopt;
  // Only the bar is capped at full. The text below uses the raw fraction, so 1.2 draws a full bar
  // beside "120%".
  const float value = fraction ? std::min(*fraction, 1.0f) : 0.0f;
  const style::Rgba fill =
      fraction && *fraction >= render_parts::kCompactAt ? in.theme.alert : in.theme.accent;
  const std::string percent =
      fraction ? fmt::format("{}%", std::lround(*fraction * 100.0f)) : std::string(kNone);
  // The cell wants f + 167 but may shrink to f + 67, the width at which fit_columns counts
  // CONTEXT. At f = 13 that is 180 down to 80. The meter gives way, while the percentage does not
  // shrink.
  return fixed_cell(in, 167)
      .flex_shrink(1)
      .min_w(px(sized(in.ui_size, 67)))
      .gap(rem(0.5))
      .child(div().flex_1().min_w_0().child(
          style::meter_track("korvo-mission-ctx-" + listed.id, fraction.has_value(), fill, in.theme,
                             value, sized(in.ui_size, -8))))
      .child(cell_text(in, percent, fraction ? fill : in.theme.muted).flex_shrink_0());
}

}  // namespace

// Builds the row from left to right in display order, which is not the order in which fit_columns
// tries the columns. AGENT, LOCATION and ACTIONS have no flag, as they are the base that the fit
// always counts.
Element render_row(std::size_t position, const ListedRow& listed, const ColumnFit& fit,
                   bool selected, const PageInputs& in, const PageListeners& on) {
  const style::Theme& t = in.theme;
  const MissionRow& row = *listed.row;
  const auto& usage = row.usage;
  Element e = div()
                  .id("korvo-mission-row-" + listed.id)
                  .flex()
                  .flex_row()
                  .items_stretch()
                  .h(px(sized(in.ui_size, 21)))
                  .cursor_pointer()
                  .border_b(1)
                  .border_color(to_hsla(t.border));
  // The position is padded to two digits: 7 shows as "07", while 123 stays as it is.
  if (fit.number)
    e.child(fixed_cell(in, 19).child(cell_text(in, fmt::format("{:02}", position), t.muted)));
  e.child(agent_cell(row, selected, in));
  if (fit.state) {
    e.child(fixed_cell(in, 65).child(
        cell_text(in, row.pane ? capitalize_first(row.state) : std::string("Resume"),
                  render_parts::state_color(row, t))));
  }
  e.child(flexible_cell(in, 79).child(cell_text(in, row.location, t.panel_fg)));
  if (fit.model) {
    // An empty name stands for missing usage as well as for a model without a short name; both
    // show the dash.
    const std::string name = usage ? model_short_name(usage->model) : std::string();
    e.child(fixed_cell(in, 71).child(name.empty() ? cell_text(in, kNone, t.muted)
                                                  : cell_text(in, name, t.branch)));
  }
  if (fit.tokens) {
    e.child(fixed_cell(in, 59).justify_end().child(
        usage ? cell_text(in, format_count(usage->tokens_in + usage->tokens_out), t.panel_fg)
              : cell_text(in, kNone, t.muted)));
  }
  if (fit.context) e.child(context_cell(listed, in));
  if (fit.cost) {
    // Tests that a cost is present, not that it is above zero, so a known cost of 0 is shown as an
    // amount and not as a dash.
    const bool known = usage && usage->cost_usd;
    e.child(fixed_cell(in, 71).justify_end().child(
        known ? cell_text(in, format_money(*usage->cost_usd), t.ok)
              : cell_text(in, kNone, t.muted)));
  }
  e.child(actions_cell(listed, in, on));
  // The click count is passed on, so the listener can tell a double click from a single one. The
  // id is copied because `listed` may be gone by then.
  e.on_click([click_row = on.click_row, id = listed.id](const korvo_ui::ClickEvent& event,
                                                        korvo_ui::EventContext&) {
    click_row(id, event.click_count());
  });
  const auto [rest, hover] = pill_colors(selected, t);
  // The finished row is moved into its tinted wrapper, so everything added to `e` must come before
  // this line.
  return style::tinted_child(std::move(e), rest, style::to_rgba(hover), 0);
}

}  // namespace korvo::gui::mission
