/*
 * Lays out the chat page from one snapshot and the page's state, and decides which side pane goes
 * with them. render_chat_frame derives the page values once, puts them with the theme and text
 * sizes into a Frame, and passes that to the header and main column builders. Those builders only
 * read; a change comes about through the callbacks they attach to buttons and to the composer.
 * side_pane derives the page values again for itself, because it is called apart from the drawing
 * and its result reaches the frame only as a finished element. The agent in those values points
 * into the snapshot, so the snapshot has to outlive them.
 */
#include "korvo/gui/tolka_chat/chat_frame.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <utility>
#include <variant>

#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/tolka_chat/agent_logo.h"
#include "korvo/gui/tolka_chat/chat_lines.h"
#include "korvo/gui/tolka_chat/chat_state.h"
#include "korvo/gui/tolka_social/chat_text.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo/gui/tolka_social/social_state.h"

namespace korvo::gui::tolka_chat {
namespace {

using chat_rows::AgentReach;
using chat_rows::AgentRow;
using korvo_client::tolka::Activity;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

// The floor for the three frame sizes, and also the fixed size of the number on the open-work
// chip.
constexpr float kMinFrameText = 8;
constexpr float kAvatarSize = 22;
constexpr float kFrameButtonHeight = 24;
constexpr float kFrameButtonPadding = 8;
// The tallest the live text may grow before it is clipped, so a long answer can't push the list
// off the page.
constexpr float kWorkingBoxHeight = 160;

// Title, notices, buttons: s, s − 1, s − 2, each at least 8.
struct FrameSizes {
  float title, notice, button;
};
// A font size of 13 gives 13, 12 and 11, while 9 gives 9, 8 and 8 because the button size would
// fall to 7.
FrameSizes frame_sizes(float s) {
  return {std::max(s, kMinFrameText), std::max(s - 1, kMinFrameText),
          std::max(s - 2, kMinFrameText)};
}

// What the builders share during one render. Its references and the agent pointer in values are
// good only for that call, so a click handler must copy what it needs and never capture the Frame.
struct Frame {
  const FrameInputs& in;
  const ChatState& state;
  const ChatSocial& s;
  const style::Theme& theme;
  PageValues values;
  FrameSizes sizes;
};

// Fits an action without arguments to the signature of a click handler. The function is moved into
// the handler, which outlives the render, and an empty one makes the click do nothing instead of
// throwing std::bad_function_call.
std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)> click(
    std::function<void()> f) {
  return [f = std::move(f)](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) {
    if (f) f();
  };
}

// Returns the element itself so that callers can add their own id and padding.
Element muted_note(const Frame& f, std::string text) {
  return div()
      .text_size(px(f.sizes.notice))
      .text_color(to_hsla(f.theme.muted))
      .child(korvo_ui::text(std::move(text)));
}

// Null when the open thread isn't with a person, and also when that person is no longer among the
// contacts. The pointer leads into s.contacts and lasts as long as that vector is left unchanged.
const chat_rows::ContactRow* open_contact(const ChatSocial& s) {
  const auto* person = std::get_if<chat_rows::PersonThread>(&s.open);
  if (person == nullptr) return nullptr;
  const auto it = std::ranges::find_if(
      s.contacts, [&](const chat_rows::ContactRow& row) { return row.contact.id == person->id; });
  return it == s.contacts.end() ? nullptr : &*it;
}

// A channel thread can be open without a row for its channel. This is then false, and both the
// info chip and the channel pane stay away.
bool open_channel_exists(const ChatSocial& s) {
  const auto* channel = std::get_if<chat_rows::ChannelThread>(&s.open);
  return channel != nullptr &&
         std::ranges::any_of(s.channel_rows, [&](const chat_rows::ChannelRow& row) {
           return row.channel.id == channel->id;
         });
}

// The number is cast without a range check. One that matches none of the three cases leaves the
// switch and gives nullopt, and the header then draws no presence text.
std::optional<std::string> presence_text(std::uint8_t presence) {
  switch (static_cast<tolka_social::Presence>(presence)) {
    case tolka_social::Presence::Allowed:
      return "online";
    case tolka_social::Presence::NotAllowed:
      return "has not added you yet";
    case tolka_social::Presence::Unreachable:
      return "offline";
  }
  return std::nullopt;
}

Element header(const Frame& f) {
  const bool agent_thread = is_agent_thread(f.s.open);
  Element leading = div().flex().flex_row().items_center().gap(px(8)).min_w_0();
  if (agent_thread && f.values.agent)
    leading.child(agent_avatar(*f.values.agent, kAvatarSize, f.theme)
                      .id("korvo-tolka-avatar")
                      .flex_shrink_0());
  leading.child(div()
                    .id("korvo-tolka-title")
                    .min_w_0()
                    .truncate()
                    .font_bold()
                    .text_size(px(f.sizes.title))
                    .text_color(to_hsla(f.theme.fg))
                    .child(korvo_ui::text(f.values.label.title)));

  Element trailing = div().flex().flex_row().items_center().gap(px(6)).flex_shrink_0();
  Element status = div().flex().flex_row().items_center().gap(px(6));
  // A person or channel thread also counts as working while agents answer in it, so the thread
  // kind is tested as well and Stop appears for an agent thread only.
  if (f.values.working && agent_thread)
    status.child(style::text_button("korvo-tolka-chat-stop", "Stop", style::ButtonKind::Secondary,
                                    f.theme, true, f.sizes.button, kFrameButtonHeight,
                                    kFrameButtonPadding)
                     .on_click(click(f.in.actions.stop)));
  const chat_rows::ContactRow* contact = open_contact(f.s);
  // The colour is picked by comparing the text with "online", so a new wording in presence_text
  // has to be changed here too or the line turns muted.
  if (contact)
    if (const auto text = presence_text(contact->presence))
      status.child(div()
                       .id("korvo-tolka-presence")
                       .text_size(px(f.sizes.notice))
                       .text_color(to_hsla(*text == "online" ? f.theme.ok : f.theme.muted))
                       .child(korvo_ui::text(*text)));
  trailing.child(std::move(status));

  // An agent whose work is missing or refused gets no chip, which matches side_pane: it wouldn't
  // open the work pane for that agent either.
  if (agent_thread && f.values.agent && f.values.work_known) {
    const bool open = f.state.work_pane_open;
    Element chip = style::status_chip("korvo-tolka-work-toggle", style::icon_bytes("list-checks"),
                                      open, f.theme)
                       .tooltip(style::text_tooltip(f.theme, work_tooltip(*f.values.agent, open),
                                                    f.sizes.button))
                       .on_click(click(f.in.actions.toggle_work));
    // The chip is made relative so that the badge is placed against it, 4 px beyond its top right
    // corner. A count of zero draws no badge.
    if (const std::size_t waiting = waiting_count(*f.values.agent); waiting > 0)
      chip.relative().child(div()
                                .id("korvo-tolka-work-badge")
                                .absolute()
                                .top(px(-4))
                                .right(px(-4))
                                .font_bold()
                                .text_size(px(kMinFrameText))
                                .text_color(to_hsla(f.theme.accent))
                                .child(korvo_ui::text(fmt::format("{}", waiting))));
    trailing.child(std::move(chip));
  }

  // These are the conditions side_pane puts behind the info flag, so the chip shows only where
  // there is something to open. Keep the two in step.
  const bool channel = open_channel_exists(f.s);
  const bool about = agent_thread && f.values.agent && f.values.agent->about;
  if (channel || contact || about) {
    const bool open = f.state.info_pane_open;
    std::string tip;
    if (channel)
      tip = open ? "Hide channel info" : "Channel info";
    else if (contact)
      tip = open ? "Hide contact info" : "Contact info";
    else
      tip = open ? "Hide about" : "About this tolka";
    trailing.child(
        style::status_chip("korvo-tolka-about-toggle", style::icon_bytes("info"), open, f.theme)
            .tooltip(style::text_tooltip(f.theme, tip, f.sizes.button))
            .on_click(click(f.in.actions.toggle_about)));
  }
  return div()
      .id("korvo-tolka-header")
      .flex()
      .flex_row()
      .items_center()
      .justify_between()
      .gap(px(8))
      .px(px(12))
      .py(px(6))
      .border_b()
      .border_color(to_hsla(f.theme.border))
      .child(std::move(leading))
      .child(std::move(trailing));
}

// Nothing open and an agent thread both end at the last text.
std::string empty_text(const ChatSocial& s) {
  if (std::holds_alternative<chat_rows::ChannelThread>(s.open))
    return "-- Nothing here yet. Say something, or mention an agent with @name.";
  if (std::holds_alternative<chat_rows::PersonThread>(s.open))
    return "-- No messages yet. Say hello.";
  return "-- Say something to start.";
}

// The request id names the row and its button and is what discard receives: request "r1" gives
// korvo-tolka-outbox-r1 and korvo-tolka-discard-r1. It has to differ between queued messages for
// the ids to stay distinct.
Element outbox_row(const Frame& f, const korvo_client::tolka::offline::Queued& queued) {
  const std::string sender = f.s.own_name.empty() ? "you" : f.s.own_name;
  auto muted = [&](std::string text) {
    return div()
        .flex_shrink_0()
        .text_color(to_hsla(f.theme.muted))
        .child(korvo_ui::text(std::move(text)));
  };
  // Copies the action and the request id, since the click comes after this render's inputs are
  // gone. Without an action it stays empty and click() ignores the press.
  std::function<void()> discard;
  if (f.in.actions.discard)
    discard = [d = f.in.actions.discard, request = queued.request] { d(request); };
  return div()
      .id(fmt::format("korvo-tolka-outbox-{}", queued.request))
      .flex()
      .flex_row()
      .items_center()
      .gap(px(8))
      .px(px(16))
      .text_size(px(f.sizes.notice))
      .child(muted(time_label(queued.at, f.in.utc_offset)))
      .child(div().flex_shrink_0().font_bold().child(korvo_ui::text(sender + ":")))
      .child(div().flex_1().min_w_0().truncate().child(korvo_ui::text(queued.text)))
      .child(muted("waiting"))
      .child(style::text_button_ghost(fmt::format("korvo-tolka-discard-{}", queued.request),
                                      "Discard", style::ButtonKind::Ghost, f.theme, f.sizes.button,
                                      kFrameButtonHeight, kFrameButtonPadding)
                 .on_click(click(std::move(discard))));
}

// Names the agents that are answering, joined as in "A, B is typing…", and falls back to the
// thread title when there are none, as in an agent thread.
Element working_row(const Frame& f) {
  Element row = div().id("korvo-tolka-working").flex().flex_col().gap(px(4)).px(px(16));
  // The box cuts off what overflows at the bottom, so the text is first shortened to its tail to
  // keep the newest words.
  if (is_agent_thread(f.s.open) && !f.s.live_text.empty())
    row.child(div()
                  .id("korvo-tolka-live")
                  .max_h(px(kWorkingBoxHeight))
                  .overflow_hidden()
                  .whitespace_normal()
                  .text_size(px(f.sizes.notice))
                  .text_color(to_hsla(f.theme.muted))
                  .child(korvo_ui::text(tail_chars(f.s.live_text))));
  const std::string who = f.values.answering.empty()
                              ? f.values.label.title
                              : fmt::format("{}", fmt::join(f.values.answering, ", "));
  row.child(muted_note(f, fmt::format("{} is typing…", who)));
  return row;
}

// Stacks the parts from top to bottom in the order they are added. Only the list or its
// placeholder takes the spare height, which keeps the notices and the composer at the bottom.
Element main_column(const Frame& f, Element composer) {
  Element column = div().flex().flex_col().flex_1().min_w_0().min_h_0().gap(px(4));
  const bool agent_thread = is_agent_thread(f.s.open);
  if (f.s.loading_older && agent_thread && !f.values.away)
    column.child(
        muted_note(f, "-- Loading older messages…").id("korvo-tolka-older").px(px(16)).pt(px(6)));
  // Tests the rows held in the state, not the snapshot's lines. If lines have arrived but the rows
  // are still empty, the placeholder says "-- Loading…" and not that the thread is empty.
  if (!f.state.rows.empty()) {
    column.child(render_chat_list(f.state, f.in.list).flex_1().min_h_0());
  } else {
    column.child(div()
                     .id("korvo-tolka-empty")
                     .flex_1()
                     .min_h_0()
                     .px(px(16))
                     .pt(px(12))
                     .child(muted_note(
                         f, f.s.loaded && f.s.lines.empty() ? empty_text(f.s) : "-- Loading…")));
  }
  if (f.values.away && f.values.agent)
    column.child(muted_note(f, fmt::format("-- {} is away. This is the conversation as it was; "
                                           "what you write is sent when it is back.",
                                           chat_rows::display_name(*f.values.agent)))
                     .id("korvo-tolka-away")
                     .px(px(16)));
  // A channel thread shows no queued messages, even if the snapshot's outbox holds some.
  if (agent_thread || std::holds_alternative<chat_rows::PersonThread>(f.s.open))
    for (const auto& queued : f.s.outbox) column.child(outbox_row(f, queued));
  if (f.values.working) column.child(working_row(f));
  // One row serves both messages. A load error hides the notice, which appears once the error is
  // cleared.
  if (const auto& text = f.s.load_error ? f.s.load_error : f.s.notice)
    column.child(
        div()
            .id("korvo-tolka-notice")
            .flex()
            .flex_row()
            .gap(px(8))
            .px(px(16))
            .text_size(px(f.sizes.notice))
            .text_color(to_hsla(f.theme.alert))
            .child(korvo_ui::text("!!"))
            .child(div().flex_1().min_w_0().whitespace_normal().child(korvo_ui::text(*text))));
  // Copied out of the inputs because the handler runs after they are gone. The press is taken on
  // the composer's outer element.
  std::function<void()> press = f.in.actions.composer_press;
  column.child(std::move(composer).on_mouse_down(
      korvo_ui::MouseButton::Left,
      [press](const korvo_ui::MouseDownEvent&, korvo_ui::EventContext&) {
        if (press) press();
      }));
  return column;
}

}  // namespace

// The order matters: away needs the agent, and working needs away. The agent points into s, so the
// result must not outlive the snapshot or be built from a temporary one.
PageValues page_values(const ChatSocial& s) {
  PageValues v;
  v.label = thread_label(s);
  if (is_agent_thread(s.open)) {
    v.agent = tolka_social::open_agent_row(s);
  } else {
    v.answering = tolka_social::answering_here(s);
  }
  v.away = v.agent && v.agent->reach != AgentReach::Online;
  // Away wins over activity: a conversation marked Working whose agent is Stopped gives away true
  // and working false, so neither Stop nor the typing line is drawn.
  v.working = !v.away && (v.label.activity == static_cast<std::uint8_t>(Activity::Working) ||
                          !v.answering.empty());
  // An empty work board still counts as known; only a missing or refused one doesn't.
  v.work_known = v.agent && v.agent->work && !v.agent->work_refused;
  return v;
}

// A reply target that isn't among the lines is passed over but not cleared, so its pane returns if
// the line does.
SidePane side_pane(const ChatState& state, const ChatSocial& s) {
  if (state.reply_target &&
      std::ranges::any_of(s.lines, [&](const auto& l) { return l.id == *state.reply_target; }))
    return SidePane::Reply;
  const PageValues v = page_values(s);
  if (state.work_pane_open && v.agent && v.work_known) return SidePane::Work;
  // From here on the info flag is needed. It can be set while no contact, channel or about record
  // exists, and the result is then None.
  if (!state.info_pane_open) return SidePane::None;
  if (open_contact(s)) return SidePane::Contact;
  if (open_channel_exists(s)) return SidePane::Channel;
  if (v.agent && v.agent->about) return SidePane::About;
  return SidePane::None;
}

// Zero when the work is unknown, the same as for a board with nothing waiting. Three items in the
// states "", "waiting" and "" give 1.
std::size_t waiting_count(const AgentRow& agent) {
  if (!agent.work) return 0;
  return static_cast<std::size_t>(std::ranges::count_if(agent.work->open, [](const auto& item) {
    return item.state == "waiting" || item.state == "blocked";
  }));
}

// Unknown work is summed up like an empty list, while the routines are still counted.
std::string work_tooltip(const AgentRow& agent, bool open) {
  if (open) return "Hide open work";
  return agent.work ? work_summary(agent.work->open, agent.routines.size())
                    : work_summary({}, agent.routines.size());
}

// in.state must not be null, as it is dereferenced unchecked, while a null snapshot is drawn as an
// empty one. That empty value is static so the reference to it stays good.
Element render_chat_frame(const FrameInputs& in, Element composer, std::optional<Element> side) {
  static const ChatSocial kNothing;
  const ChatSocial& s = in.snapshot ? *in.snapshot : kNothing;
  const Frame f{
      in, *in.state, s, in.list.look.theme, page_values(s), frame_sizes(in.list.font_size)};
  Element body =
      div().flex().flex_row().flex_1().min_h_0().child(main_column(f, std::move(composer)));
  // The width and border are set here, so each side pane gets the same frame whatever its own
  // render draws.
  if (side)
    body.child(std::move(*side)
                   .w(px(kSidePaneWidth))
                   .flex_shrink_0()
                   .border_l()
                   .border_color(to_hsla(f.theme.border)));
  return div()
      .flex()
      .flex_col()
      .size_full()
      .font_family(in.list.look.ui_family)
      .child(header(f))
      .child(std::move(body));
}

}  // namespace korvo::gui::tolka_chat
