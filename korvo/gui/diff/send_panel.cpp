/*
 * Builds the send panel anew from the view's inputs on each call and keeps no state of its own.
 * The pending send decides which scope button and which agent row look chosen, and
 * send_description supplies the text between them. Clicks change nothing here: they go out through
 * the inputs' callback as ScopeChosen or AgentChosen. An agent is identified by its position in
 * agent_order, both in that command and in the pending send, not by its index in agents.
 */
#include "korvo/gui/diff/send_panel.h"

#include <fmt/format.h>

#include <utility>

#include "korvo/gui/diff/note_requests.h"
#include "korvo/gui/diff/row_clicks.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/style/svg_document.h"

namespace korvo::gui::diff {
namespace {

using diff_model::SendScope;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;

// The hover fill's corner class whose radius is G.
constexpr std::uint8_t kRadiusG = 2;

// The label is also the end of the button's id, as in "korvo-diff-scope-This file", so a new
// wording changes the id that the tests click.
const char* scope_label(SendScope scope) {
  switch (scope) {
    case SendScope::ThisNote:
      return "This note";
    case SendScope::FileOpenNotes:
      return "This file";
    case SendScope::AllOpenNotes:
      return "All files";
  }
  return "";
}

// The k given to style::sized is -1 for the description and the no-agent text, and -2 for the
// workspace, the status and the key hints.
Element small_text(const DiffViewInputs& in, std::string text, float k) {
  return korvo_ui::div()
      .text_size(px(style::sized(in.look.ui_size, k)))
      .text_color(style::to_hsla(in.look.theme.muted))
      .child(korvo_ui::text(std::move(text)));
}

// The position names the row's id and goes out with its click; the agent passed in must be the one
// agent_order holds at that position.
Element agent_row(const DiffViewInputs& in, std::size_t position,
                  const korvo_client::control::AgentInfo& agent, bool chosen) {
  const style::Theme& theme = in.look.theme;
  const float s = in.look.ui_size;
  Element row = korvo_ui::div()
                    .id(fmt::format("korvo-diff-agent-{}", position))
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(rem(0.5))
                    .h(px(style::sized(s, 15)))
                    .px(rem(0.5))
                    .rounded(px(style::corner_radius()))
                    .cursor_pointer();
  // An unchosen row rests on the hover colour at zero alpha, so hovering changes the opacity and
  // not the hue.
  row = style::tinted_child(std::move(row),
                            chosen ? theme.panel_dim : theme.panel_dim.with_alpha_scaled(0),
                            theme.panel_dim, kRadiusG);
  row.child(korvo_ui::div()
                .size(px(style::sized(s, 0)))
                .flex_shrink_0()
                .text_color(style::to_hsla(theme.panel_fg))
                .child(style::svg_element(style::brand_mark(agent.agent)).size_full()));
  // A flex item doesn't shrink below its content by default; min_w_0 lifts that, so a long name is
  // cut short and leaves room for the workspace and status after it.
  row.child(korvo_ui::div()
                .flex_1()
                .min_w_0()
                .truncate()
                .text_size(px(style::sized(s, 0)))
                .text_color(style::to_hsla(theme.panel_fg))
                .font_weight(chosen ? 700 : 400)
                .child(korvo_ui::text(agent_label(agent))));
  // The workspace is named only when it isn't the active one; with no active workspace, every row
  // names its own.
  if (!in.active_workspace || agent.workspace_id != *in.active_workspace) {
    row.child(small_text(in, agent.workspace_name, -2));
  }
  row.child(small_text(in, agent.status, -2));
  // The handler runs after this function has returned, so it holds copies of the callback and the
  // position and no reference to the inputs.
  return std::move(row).on_click(
      [on = in.on, position](const korvo_ui::ClickEvent& click, korvo_ui::EventContext& cx) {
        if (click.down.button == korvo_ui::MouseButton::Left && on) {
          on(AgentChosen{position}, cx);
        }
      });
}

}  // namespace

Element render_send_panel(const DiffViewInputs& in) {
  // Everything below dereferences pending_send, so this check has to stay first.
  if (!in.state.pending_send) return korvo_ui::div();
  const diff_model::PendingSend& send = *in.state.pending_send;
  const style::Theme& theme = in.look.theme;
  const float s = in.look.ui_size;

  Element scopes = korvo_ui::div().flex().flex_row().flex_wrap().gap(rem(0.25));
  // The buttons come from send_scopes alone: if the pending scope is not among its offers, no
  // button is drawn as chosen.
  for (const ScopeOffer& offer : send_scopes(in.state)) {
    const std::string label = scope_label(offer.scope);
    scopes.child(
        style::text_button("korvo-diff-scope-" + label, label,
                           offer.scope == send.scope ? style::ButtonKind::Secondary
                                                     : style::ButtonKind::Ghost,
                           theme, true, style::sized(s, -1), kDiffButtonHeight, kDiffButtonPadding)
            .on_click([on = in.on, scope = offer.scope](const korvo_ui::ClickEvent& click,
                                                        korvo_ui::EventContext& cx) {
              if (click.down.button == korvo_ui::MouseButton::Left && on) {
                on(ScopeChosen{scope}, cx);
              }
            }));
  }

  Element agents = korvo_ui::div().flex().flex_col().gap(rem(0.25));
  if (in.agent_order.empty()) {
    agents.child(small_text(in, "No live agent. Start one in a pane, then send.", -1)
                     .px(rem(0.5)));
  }
  for (std::size_t position = 0; position < in.agent_order.size(); ++position) {
    const std::size_t index = in.agent_order[position];
    // An index past the agents is skipped but still uses up its position. With order {5, 0} and
    // two agents, the one row shown is "korvo-diff-agent-1", and its click still means position 1.
    if (index >= in.agents.size()) continue;
    agents.child(agent_row(in, position, in.agents[index], position == send.agent));
  }

  // The two side insets stretch the card and max_w caps it: at size 13, a 600 wide page gives 420
  // and not 576, while a 300 wide page gives 276.
  Element card = style::floating_card(theme)
                     .id("korvo-diff-send")
                     .absolute()
                     .left(px(kSendPanelSideInset))
                     .right(px(kSendPanelSideInset))
                     .bottom(px(kSendPanelBottomInset))
                     .max_w(px(s + kSendPanelExtraWidth))
                     .p(rem(0.75))
                     .child(style::muted_label(theme, "WHAT TO SEND", style::sized(s, -2)))
                     .child(std::move(scopes))
                     .child(small_text(in, send_description(in.state), -1))
                     .child(korvo_ui::div().pt(rem(0.25)).child(
                         style::muted_label(theme, "SEND TO", style::sized(s, -2))))
                     .child(std::move(agents))
                     .child(small_text(in, "Enter sends \u00b7 Tab changes scope \u00b7 Esc cancels",
                                       -2));
  return style::animated_fade("korvo-diff-send", std::move(card));
}

}  // namespace korvo::gui::diff
