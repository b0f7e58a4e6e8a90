/*
 * Builds the side pane of the open channel from one snapshot and applies its clicks to the page's
 * record. render_channel_pane finds the channel, packs what the row and section builders share
 * into a Pane, and appends title, members, agents, invitations and the leave button in that order.
 * The two confirmations live in ChatState: a press function sets pending_removal or pending_agent,
 * the next render shows it as a "Confirm" label or a warning box, and close_channel_pane drops
 * both.
 */
#include "korvo/gui/tolka_chat/chat_channel_pane.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <variant>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/tolka_chat/chat_captions.h"
#include "korvo/gui/tolka_chat/chat_pane_parts.h"
#include "korvo/gui/tolka_chat/chat_row.h"
#include "korvo/gui/tolka_chat/chat_state.h"
#include "korvo/gui/tolka_social/chat_text.h"

namespace korvo::gui::tolka_chat {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::ButtonKind;
using style::to_hsla;

// Sizes come from subtraction, so a small interface font needs this floor: at 9 the title is 9,
// while body (8) and small (7, raised) both end at 8.
constexpr float kMinChannelText = 8;
constexpr float kPaneButtonHeight = 24;
constexpr float kPaneButtonPadding = 8;
constexpr std::size_t kShortId = 8;

// Apart from the sizes and the owner flag this holds only references, so it must not outlive the
// render_channel_pane call that fills it. Click handlers copy what they need instead of capturing
// it.
struct Pane {
  const PaneInputs& in;
  const ChannelPaneActions& actions;
  const ChatSocial& s;
  const chat_rows::ChannelRow& row;
  const style::Theme& theme;
  float title, body, small;
  bool owner;
};

// Adapts an action without arguments to the element's click signature. An unset action is
// accepted, and its click does nothing.
std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)> click_handler(
    std::function<void()> f) {
  return [f = std::move(f)](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) {
    if (f) f();
  };
}

// Fixes an id as the argument of an action. The action and the id are both stored in the closure,
// so a later click does not depend on the row the id came from.
template <typename Arg>
std::function<void()> bind(const std::function<void(const Arg&)>& f, Arg arg) {
  // An unset action has to stay unset: a closure around it would pass the test in click_handler
  // and then throw std::bad_function_call on the click.
  if (!f) return {};
  return [f, arg = std::move(arg)] { f(arg); };
}

Element ghost(const Pane& p, std::string id, std::string label, ButtonKind kind,
              std::function<void()> click) {
  return style::text_button_ghost(std::move(id), std::move(label), kind, p.theme, p.small,
                                  kPaneButtonHeight, kPaneButtonPadding)
      .flex_shrink_0()
      .on_click(click_handler(std::move(click)));
}

Element label(const style::Rgba& color, std::string text) {
  return div().flex_shrink_0().text_color(to_hsla(color)).child(korvo_ui::text(std::move(text)));
}

// The result points into s.contacts, so it is valid only as long as the snapshot is. Null means
// the id is not among the contacts.
const chat_rows::ContactRow* contact_of(const ChatSocial& s, std::string_view id) {
  const auto it = std::ranges::find_if(
      s.contacts, [&](const chat_rows::ContactRow& c) { return c.contact.id == id; });
  return it == s.contacts.end() ? nullptr : &*it;
}

// Members who are not contacts have no name here, so the first 8 characters of the id stand in:
// "a1b2c3d4e5f6" shows as "a1b2c3d4". A shorter id is shown whole.
std::string shown_name(const ChatSocial& s, std::string_view id) {
  if (const auto* contact = contact_of(s, id)) return contact->contact.name;
  return std::string(id.substr(0, kShortId));
}

Element own_row(const Pane& p) {
  Element line =
      div()
          .flex()
          .flex_row()
          .items_center()
          .gap(px(6))
          .child(label(p.theme.fg, p.s.own_name.empty() ? "you" : p.s.own_name).font_bold())
          .child(label(p.theme.muted, p.owner ? "you · owner" : "you"));
  Element row =
      div().id("korvo-tolka-channel-me").flex().flex_col().min_w_0().child(std::move(line));
  // child() changes the element in place, so its result can be dropped; the builders below rely on
  // this for their optional parts.
  if (p.s.device_id) row.child(sized_text(p.theme.muted, *p.s.device_id, p.small).truncate());
  return row;
}

// The element ids contain the member's id, not the shown name, because two members can share a
// name. The colour, in contrast, is chosen from the shown name.
Element member_row(const Pane& p, const std::string& member) {
  const std::string name = shown_name(p.s, member);
  Element line = div().flex().flex_row().items_center().gap(px(6)).min_w_0().child(
      label(speaker_color(name, p.theme), name)
          .id(fmt::format("korvo-tolka-channel-name-{}", member))
          .font_bold());
  if (member == p.row.channel.owner) line.child(label(p.theme.accent, "owner"));
  // A member who is no contact gets the "silent" note and a contact whose presence is Allowed gets
  // "online". Any other contact gets no tag, so a missing tag does not say whether they are
  // offline.
  if (const auto* contact = contact_of(p.s, member); contact == nullptr)
    line.child(label(p.theme.muted, "not a contact: listed but silent"));
  else if (contact->presence == static_cast<std::uint8_t>(tolka_social::Presence::Allowed))
    line.child(label(p.theme.ok, "online"));
  Element row = div()
                    .id(fmt::format("korvo-tolka-channel-member-{}", member))
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(px(6))
                    .child(div()
                               .flex()
                               .flex_col()
                               .flex_1()
                               .min_w_0()
                               .child(std::move(line))
                               .child(sized_text(p.theme.muted, member, p.small).truncate()));
  if (p.owner) {
    // The record holds a single armed id, so arming another member turns this button back to
    // "Remove". Both labels run the same action; the record is what tells a first press from a
    // confirming one.
    const bool armed = p.in.state->pending_removal == member;
    row.child(
        ghost(p, fmt::format("korvo-tolka-channel-remove-{}", member), armed ? "Confirm" : "Remove",
              armed ? ButtonKind::Danger : ButtonKind::Secondary, bind(p.actions.remove, member)));
  }
  return row;
}

// The name takes the free width and may shrink below its text (min_w_0), so a long name is
// truncated instead of pushing the button out of the pane.
Element named_row(std::string name, Element button) {
  return div()
      .flex()
      .flex_row()
      .items_center()
      .gap(px(6))
      .child(div().flex_1().min_w_0().truncate().child(korvo_ui::text(std::move(name))))
      .child(std::move(button));
}

Element muted_text(const Pane& p, std::string text) {
  return div()
      .whitespace_normal()
      .text_color(to_hsla(p.theme.muted))
      .child(korvo_ui::text(std::move(text)));
}

// The agent's id goes into the element ids and the "Invite" action, its name only into the text.
// "Cancel" passes no id, since the record holds at most one pending agent.
Element agent_warning(const Pane& p, const std::string& id, const std::string& name) {
  return div()
      .id(fmt::format("korvo-tolka-channel-warning-{}", id))
      .flex()
      .flex_col()
      .gap(px(6))
      .p(px(8))
      .border_1()
      .border_color(to_hsla(p.theme.alert))
      .rounded(px(style::corner_radius()))
      .child(div().whitespace_normal().child(korvo_ui::text(fmt::format(
          "Anyone in #{0} can then ask {1} something by naming it with @{1}. It reads files and "
          "runs commands on the machine it runs on and uses its API keys, so invite it only into "
          "a channel of people you trust. You can remove it at any time.",
          p.row.channel.name, name))))
      .child(div()
                 .flex()
                 .flex_row()
                 .gap(px(6))
                 .child(ghost(p, fmt::format("korvo-tolka-channel-agent-yes-{}", id), "Invite",
                              ButtonKind::Danger, bind(p.actions.agent_yes, id)))
                 .child(ghost(p, fmt::format("korvo-tolka-channel-agent-no-{}", id), "Cancel",
                              ButtonKind::Ghost, p.actions.agent_no)));
}

// The heading counts the agents attached to the channel, while the rows list the connected ones,
// so the number can differ from the rows below it.
void agents_section(const Pane& p, Element& body) {
  body.child(section_caption(p.theme.muted, fmt::format("Your agents · {}", p.row.agents.size()),
                             p.small));
  const auto connected = collect_member_names(p.s.agents);
  if (connected.empty()) body.child(muted_text(p, "No tolka agent is connected."));
  for (const auto& [id, name] : connected) {
    const bool attached = std::ranges::find(p.row.agents, id) != p.row.agents.end();
    body.child(named_row(name, ghost(p, fmt::format("korvo-tolka-channel-agent-{}", id),
                                     attached ? "Remove" : "Invite", ButtonKind::Secondary,
                                     bind(p.actions.agent, id))));
    // The attached test comes first: once a snapshot lists the agent in the channel, the warning
    // disappears even if pending_agent still names it.
    if (!attached && p.in.state->pending_agent == id) body.child(agent_warning(p, id, name));
  }
}

// Everyone but the owner gets one sentence naming the owner in place of the invitation list, just
// as member_row gives them no remove button.
void invite_section(const Pane& p, Element& body) {
  if (!p.owner) {
    body.child(
        muted_text(p, fmt::format("Only {}, who owns this channel, can add or remove members.",
                                  shown_name(p.s, p.row.channel.owner))));
    return;
  }
  body.child(section_caption(p.theme.muted, "Invite a contact", p.small));
  const auto outside = non_members(p.s.contacts, p.row.channel.members);
  if (outside.empty()) body.child(muted_text(p, "Everyone you have added is in this channel."));
  for (const auto& contact : outside)
    body.child(named_row(
        contact.contact.name,
        ghost(p, fmt::format("korvo-tolka-channel-invite-{}", contact.contact.id), "Invite",
              ButtonKind::Secondary, bind(p.actions.invite, contact.contact.id))));
}

}  // namespace

// Null covers two cases: the open thread is of another kind, or its channel is not in
// channel_rows. Otherwise the result points into the snapshot and lives no longer than it.
const chat_rows::ChannelRow* open_channel(const ChatSocial& s) {
  const auto* thread = std::get_if<chat_rows::ChannelThread>(&s.open);
  if (thread == nullptr) return nullptr;
  const auto it = std::ranges::find_if(s.channel_rows, [&](const chat_rows::ChannelRow& row) {
    return row.channel.id == thread->id;
  });
  return it == s.channel_rows.end() ? nullptr : &*it;
}

// While the device id is unknown the answer is false, so the owner's controls stay hidden.
bool owns_channel(const ChatSocial& s, const chat_rows::ChannelRow& row) {
  return s.device_id && *s.device_id == row.channel.owner;
}

std::optional<Element> render_channel_pane(const PaneInputs& in,
                                           const ChannelPaneActions& actions) {
  // The row and section builders read the record through in.state without testing it again, so
  // this check has to come before them.
  if (!in.snapshot || in.state == nullptr) return std::nullopt;
  const ChatSocial& s = *in.snapshot;
  const chat_rows::ChannelRow* row = open_channel(s);
  if (row == nullptr) return std::nullopt;
  // The initialisers follow the field order of Pane. Title, body and small are neighbouring
  // floats, so swapping two of them would still compile.
  const Pane p{in,
               actions,
               s,
               *row,
               in.theme,
               std::max(in.font_size, kMinChannelText),
               std::max(in.font_size - 1, kMinChannelText),
               std::max(in.font_size - 2, kMinChannelText),
               owns_channel(s, *row)};

  Element body = div().id("korvo-tolka-channel-scroll");
  body.child(
      div()
          .flex()
          .flex_col()
          .child(div()
                     .id("korvo-tolka-channel-title")
                     .truncate()
                     .font_bold()
                     .text_size(px(p.title))
                     .text_color(to_hsla(p.theme.fg))
                     .child(korvo_ui::text("#" + row->channel.name)))
          .child(sized_text(p.theme.muted, fmt::format("channel {}", row->channel.id), p.small)));
  // The member list gets one row per entry and this device gets own_row in addition, hence the +
  // 1: two listed members give "Members · 3".
  body.child(section_caption(
      p.theme.muted, fmt::format("Members · {}", row->channel.members.size() + 1), p.small));
  body.child(own_row(p));
  for (const auto& member : row->channel.members) body.child(member_row(p, member));
  agents_section(p, body);
  invite_section(p, body);
  // Leaving has no armed state in the record, unlike removing a member: each click runs the leave
  // action directly.
  body.child(style::text_button("korvo-tolka-channel-leave", "Leave channel", ButtonKind::Danger,
                                p.theme, true, p.small, kPaneButtonHeight, kPaneButtonPadding)
                 .self_start()
                 .on_click(click_handler(actions.leave)));

  const PaneLook look{p.theme, in.font_size};
  return pane_frame(pane_header(look, "CHANNEL", "korvo-tolka-channel-close", actions.close,
                                HeaderRule::Below),
                    std::move(body), PaneSpacing{.gap = 8, .top = 12})
      .id("korvo-tolka-channel-pane")
      .font_family(in.ui_family)
      .text_size(px(p.body))
      .text_color(to_hsla(p.theme.fg));
}

// Both confirmations are dropped along with the pane, so reopening it cannot start with a button
// already on "Confirm" or a warning already open.
void close_channel_pane(ChatState& state) {
  state.info_pane_open = false;
  state.pending_removal.reset();
  state.pending_agent.reset();
}

// Pressing A, then B, then B again returns false, false, true: the second press moves the arming
// from A to B, and the third clears it. With nothing armed the comparison is false for every id,
// even an empty one.
bool press_member_remove(ChatState& state, std::string_view member) {
  if (state.pending_removal == member) {
    state.pending_removal.reset();
    return true;
  }
  state.pending_removal = std::string(member);
  return false;
}

// Only an agent outside the channel needs the warning. For an attached one the record is left as
// it is, including a warning pending for another agent.
bool press_channel_agent(ChatState& state, const chat_rows::ChannelRow& channel,
                         std::string_view agent) {
  if (std::ranges::find(channel.agents, agent) != channel.agents.end()) return true;
  state.pending_agent = std::string(agent);
  return false;
}

}  // namespace korvo::gui::tolka_chat
