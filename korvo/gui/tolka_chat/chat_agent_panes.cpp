/*
 * Builds the about pane and the work pane of an agent conversation as element trees from one agent
 * row. Each render function fills a scrolling column from top to bottom with small helpers for
 * captions, facts and cards, then hands it to the shared pane frame together with a header that
 * carries the close action. Nothing is kept between renders: which instructions are open, the
 * current time and the click actions all come in as arguments, so a click shows its effect when
 * the caller renders again. Most optional facts are left out when empty, while the model line and
 * the open-work and routine sections say in words that there is nothing.
 */
#include "korvo/gui/tolka_chat/chat_agent_panes.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/tolka_chat/chat_captions.h"
#include "korvo/gui/tolka_chat/chat_row.h"
#include "korvo/gui/tolka_social/chat_text.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::tolka_chat {
namespace {

namespace tk = korvo_client::tolka;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

constexpr float kMinPaneText = 8;
constexpr float kIdentityAvatar = 48;
constexpr float kAgentChevronSize = 12;
// An expanded instruction text is cut to this many lines, so one long prompt cannot fill the pane.
constexpr std::size_t kInstructionLines = 40;
constexpr std::size_t kClosedShown = 5;

// One step below the chat's font size but not under the minimum: 13 gives 12, and 8 gives 8 rather
// than 7.
float pane_text(const PaneLook& look) { return std::max(look.font_size - 1, kMinPaneText); }

// Adapts an action without arguments to the handler type that elements take. An empty action is
// accepted and makes the click do nothing, so callers can pass on actions that were never set.
std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)> on_click(
    std::function<void()> f) {
  return [f = std::move(f)](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) {
    if (f) f();
  };
}

// Returned by value, so callers can still chain an id onto it.
Element muted(const PaneLook& look, std::string text) {
  return div()
      .whitespace_normal()
      .text_color(to_hsla(look.theme.muted))
      .child(korvo_ui::text(std::move(text)));
}

Element fact(const PaneLook& look, std::string_view caption, std::string value) {
  return caption_value(small_text(look), look.theme.fg, look.theme.muted, caption,
                       std::move(value));
}

std::string model_label(const tk::ModelDetail& model) {
  return fmt::format("{} ({})", model.name, model.provider_name);
}

// Draws the plain agent mark and does not look at the row's own logo. When the about record has no
// name, the title falls back to the row's display name. The zero minimum width on the text column
// lets it shrink inside the flex row, which a long name needs in order to be truncated.
Element identity_row(const chat_rows::AgentRow& agent, const tk::About& about,
                     const PaneLook& look) {
  return div()
      .flex()
      .flex_row()
      .items_center()
      .gap(px(10))
      .child(style::svg_element(style::agent_mark())
                 .size(px(kIdentityAvatar))
                 .flex_shrink_0()
                 .text_color(to_hsla(look.theme.muted)))
      .child(div()
                 .flex()
                 .flex_col()
                 .min_w_0()
                 .child(div()
                            .id("korvo-tolka-about-name")
                            .font_bold()
                            .truncate()
                            .child(korvo_ui::text(
                                about.name.empty() ? chat_rows::display_name(agent) : about.name)))
                 .child(muted(look, "tolka " + about.version).id("korvo-tolka-about-version")));
}

// One sub-agent: its name in its speaker colour, then whichever of summary, model, tools and
// instructions it has. `first` is true for the head of the about record's list, and `expanded`
// tells whether its instructions are open in this render.
Element sub_agent_block(const tk::AgentDetail& detail, bool first, bool expanded,
                        const PaneLook& look, const AboutActions& actions) {
  Element block = div().flex().flex_col().gap(px(3)).pt(px(6));
  block.child(div()
                  .font_bold()
                  .text_color(to_hsla(speaker_color(detail.name, look.theme)))
                  .child(korvo_ui::text(detail.name)));
  if (!detail.summary.empty()) block.child(muted(look, detail.summary));
  // The first sub-agent's model is not repeated here, because about_model() prefers it and the
  // pane's Model line already shows it.
  if (!first && detail.model) block.child(muted(look, "Model: " + model_label(*detail.model)));
  if (!detail.tools.empty()) {
    Element chips = div().flex().flex_row().flex_wrap().gap(px(4));
    for (const auto& tool : detail.tools)
      chips.child(div()
                      .px(px(5))
                      .rounded(px(3))
                      .border_1()
                      .border_color(to_hsla(look.theme.border))
                      .text_size(px(small_text(look)))
                      .text_color(to_hsla(look.theme.muted))
                      .child(korvo_ui::text(tool)));
    block.child(std::move(chips));
  }
  if (!detail.instructions.empty()) {
    // The base of a family of ids: the clickable row has this one, the chevron adds \"-down\" or
    // \"-right\", and the opened text adds \"-text\". The sub-agent's id keeps them apart between
    // blocks.
    const std::string id = fmt::format("korvo-tolka-agent-instructions-{}", detail.id);
    std::function<void()> toggle;
    // The handler captures copies of the callback and the id, since the click comes after this
    // render's arguments may be gone. Without a callback `toggle` stays empty, and on_click()
    // turns that into a click with no effect.
    if (actions.toggle_instructions)
      toggle = [t = actions.toggle_instructions, agent = detail.id] { t(agent); };
    block.child(div()
                    .id(id)
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(px(4))
                    .cursor_pointer()
                    .child(style::icon(expanded ? "chevron-down" : "chevron-right")
                               .id(id + (expanded ? "-down" : "-right"))
                               .size(px(kAgentChevronSize))
                               .flex_shrink_0()
                               .text_color(to_hsla(look.theme.muted)))
                    .child(korvo_ui::text("Instructions"))
                    .on_click(on_click(std::move(toggle))));
    if (expanded)
      block.child(
          muted(look, first_lines(detail.instructions, kInstructionLines)).id(id + "-text"));
  }
  return block;
}

// A work item's state colour: doing accent, blocked alert, waiting yellow, others muted.
style::Rgba state_color(std::string_view state, const style::Theme& theme) {
  if (state == "doing") return theme.accent;
  if (state == "blocked") return theme.alert;
  if (state == "waiting") return theme.terminal[3];
  return theme.muted;
}

Element card(const style::Rgba& border) {
  return div().flex().flex_col().gap(px(2)).p(px(6)).rounded(px(4)).border_1().border_color(
      to_hsla(border));
}

Element work_card(const tk::WorkItem& item, std::uint64_t now, const PaneLook& look) {
  const style::Rgba color = state_color(item.state, look.theme);
  // Only these two states colour the card's border. An item in \"doing\" has its state word in the
  // accent colour but keeps the plain border.
  const bool marked = item.state == "waiting" || item.state == "blocked";
  Element c =
      card(marked ? color : look.theme.border).id(fmt::format("korvo-tolka-work-{}", item.id));
  c.child(div()
              .flex()
              .flex_row()
              .gap(px(6))
              .min_w_0()
              .child(div()
                         .flex_shrink_0()
                         .text_color(to_hsla(color))
                         .child(korvo_ui::text(korvo_client::unicode::to_upper(item.state))))
              .child(div().min_w_0().font_bold().whitespace_normal().child(
                  korvo_ui::text(item.title))));
  // Points at the item's own strings to avoid copying them; the pointers are used only in the loop
  // below, while `item` is alive. A line whose text is empty is skipped.
  const std::pair<const char*, const std::string*> lines[] = {
      {"Waiting on", &item.waiting_on}, {"Next", &item.next}, {"On it", &item.owner}};
  for (const auto& [label, text] : lines)
    if (!text->empty()) c.child(muted(look, fmt::format("{}: {}", label, *text)));
  // Zero stands for an unknown change time. The whole line is then left out, the item's number
  // included, rather than showing an age counted from 1970.
  if (item.updated_at != 0)
    c.child(muted(look, fmt::format("#{} · changed {}", item.id, time_ago(item.updated_at, now))));
  return c;
}

Element routine_card(const tk::Routine& routine, std::uint64_t now, const PaneLook& look) {
  // The outcome is optional, so it is tested before it is read; a routine without one gets the
  // plain border.
  const bool failed = routine.last_outcome && *routine.last_outcome == "failed";
  return card(failed ? look.theme.alert : look.theme.border)
      .id(fmt::format("korvo-tolka-routine-{}", routine.id))
      .child(div().font_bold().child(korvo_ui::text(routine.name)))
      .child(muted(look, routine_detail(routine, now)));
}

}  // namespace

std::string about_host(const tk::About& about) {
  // With one part empty, plain concatenation yields the other without a separator: \"\" and
  // \"linux\" give \"linux\". With both empty the result is empty, and the about pane drops its
  // Host line.
  if (about.hostname.empty() || about.platform.empty()) return about.hostname + about.platform;
  return about.hostname + " · " + about.platform;
}

std::string about_model(const chat_rows::AgentRow& agent) {
  // Only the first sub-agent is asked. If it has no model, later sub-agents are not searched and
  // the choice moves on to the first conversation.
  if (agent.about && !agent.about->agents.empty() && agent.about->agents.front().model)
    return model_label(*agent.about->agents.front().model);
  if (!agent.sessions.empty() && agent.sessions.front().model) {
    const tk::ModelRef& ref = *agent.sessions.front().model;
    // A conversation holds only a reference to its model, so this reads \"openai/gpt-5\" where the
    // other two sources read like \"Opus (Anthropic)\".
    return fmt::format("{}/{}", ref.provider, ref.model_id);
  }
  if (agent.about && agent.about->model) return model_label(*agent.about->model);
  return "none: no provider key is set";
}

Element render_about_pane(const chat_rows::AgentRow& agent, const ExpandedSet& expanded,
                          const PaneLook& look, const AboutActions& actions) {
  // An empty record for a row without one, so the code below needs no further checks. It is static
  // so that the reference bound to it stays valid, and const like the row's record so that the
  // conditional picks one of the two without copying.
  static const tk::About kNone;
  const tk::About& about = agent.about ? *agent.about : kNone;
  Element scroll = div().id("korvo-tolka-about-scroll").text_size(px(pane_text(look)));
  scroll.child(identity_row(agent, about, look));
  // The host is computed once and tested in the same statement; both the Host line and its id are
  // absent when it is empty.
  if (const std::string host = about_host(about); !host.empty())
    scroll.child(fact(look, "Host", host).id("korvo-tolka-about-host"));
  const std::pair<const char*, const std::string*> facts[] = {{"Workspace", &about.workspace},
                                                              {"Data", &about.home}};
  for (const auto& [caption, value] : facts)
    if (!value->empty()) scroll.child(fact(look, caption, *value));
  if (!about.device_id.empty()) scroll.child(device_fact(look, look.theme.fg, about.device_id));
  scroll.child(fact(look, "Model", about_model(agent)).id("korvo-tolka-about-model"));
  scroll.child(page_caption(small_text(look), look.theme.muted, "Agents"));
  // Indexed because the position matters: item 0 is the one whose model line sub_agent_block()
  // leaves out.
  for (std::size_t i = 0; i < about.agents.size(); ++i) {
    const auto& detail = about.agents[i];
    scroll.child(sub_agent_block(detail, i == 0, expanded.contains(detail.id), look, actions));
  }
  return pane_frame(pane_header(look, "ABOUT", "korvo-tolka-about-close", actions.close),
                    std::move(scroll));
}

std::string routine_detail(const tk::Routine& routine, std::uint64_t now) {
  // Paused is tested first, so a paused routine that still carries a next run time reads
  // \"paused\" and promises no run.
  std::string next = routine.paused         ? "paused"
                     : !routine.next_run_at ? "not again"
                                            : "next " + time_until(*routine.next_run_at, now);
  // Needs both the time and the outcome. A routine with a last run time but no outcome yet reads
  // \"never run\".
  std::string last =
      routine.last_run_at && routine.last_outcome
          ? fmt::format("last {} ({})", time_ago(*routine.last_run_at, now), *routine.last_outcome)
          : "never run";
  // For example \"0 9 * * * UTC · next in 2m · last just now (ok)\".
  return fmt::format("{} {} · {} · {}", routine.schedule, routine.timezone, next, last);
}

Element render_work_pane(const chat_rows::AgentRow& agent, std::uint64_t now, const PaneLook& look,
                         std::function<void()> close) {
  static const tk::WorkBoard kEmpty;
  // A row without a board is drawn like one with an empty board, with a count of 0 and the hint
  // below.
  const tk::WorkBoard& board = agent.work ? *agent.work : kEmpty;
  const float caption = small_text(look);
  Element scroll = div().id("korvo-tolka-work-scroll").text_size(px(pane_text(look)));
  scroll.child(page_caption(caption, look.theme.muted, fmt::format("Open · {}", board.open.size()))
                   .id("korvo-tolka-work-open"));
  if (board.open.empty())
    scroll.child(muted(look,
                       "Nothing open. The agent adds an item when it takes on work that outlasts "
                       "a turn."));
  for (const auto& item : board.open) scroll.child(work_card(item, now, look));
  scroll.child(
      page_caption(caption, look.theme.muted, fmt::format("Routines · {}", agent.routines.size())));
  if (agent.routines.empty())
    scroll.child(muted(look, "No routines. Ask the agent to do something on a schedule."));
  for (const auto& routine : agent.routines) scroll.child(routine_card(routine, now, look));
  if (!board.closed.empty()) {
    scroll.child(page_caption(caption, look.theme.muted, "Recently closed"));
    // Shows at most the first five in the order the board gives them; nothing is sorted here, and
    // the heading carries no count. With seven closed items, indices 0 to 4 are drawn.
    const std::size_t shown = std::min(board.closed.size(), kClosedShown);
    for (std::size_t i = 0; i < shown; ++i) {
      const auto& closed = board.closed[i];
      // The id comes from the position in the list, not from the item, so it names a different
      // item once the list shifts.
      scroll.child(div()
                       .id(fmt::format("korvo-tolka-closed-{}", i))
                       .flex()
                       .flex_col()
                       .child(div().whitespace_normal().child(korvo_ui::text(closed.title)))
                       .child(muted(look, fmt::format("{} · {}", closed.outcome,
                                                      time_ago(closed.closed_at, now)))));
    }
  }
  // `close` was taken by value and is used once, so it is moved into the header.
  return pane_frame(pane_header(look, "WORK", "korvo-tolka-work-close", std::move(close)),
                    std::move(scroll));
}

}  // namespace korvo::gui::tolka_chat
