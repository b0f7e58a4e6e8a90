// korvo/gui/tolka_chat/chat_channel_pane.h — the side pane of an open channel: its title, who is
// in it as this device sees them, this device's agents attached to it or offered (behind a
// warning), the owner's invitations and member removals (two clicks: arm, then confirm), and
// "Leave channel". The pane only reads the page's record and one snapshot; its clicks go to
// ChannelPaneActions, whose effects on the record are the functions below.
//   if (auto pane = render_channel_pane(in)) side = std::move(*pane);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::tolka_chat {

struct ChatState;

struct ChannelPaneActions {
  std::function<void()> close;
  std::function<void(const std::string& member)> remove;  // "Remove", then "Confirm"
  std::function<void(const std::string& agent)> agent;    // the agent row's "Remove" or "Invite"
  std::function<void(const std::string& agent)> agent_yes;
  std::function<void()> agent_no;
  std::function<void(const std::string& contact)> invite;
  std::function<void()> leave;
};

// What a side pane of the page reads besides the record.
struct PaneInputs {
  const ChatState* state = nullptr;
  std::shared_ptr<const ChatSocial> snapshot;
  style::Theme theme;
  std::string ui_family;
  float font_size = 14;  // the interface font size s: title s, body s − 1, small s − 2 (≥ 8)
};

// This device owns the channel: its id is known and is the channel's owner.
bool owns_channel(const ChatSocial& snapshot, const chat_rows::ChannelRow& channel);
// The open thread's channel, when the snapshot lists it.
const chat_rows::ChannelRow* open_channel(const ChatSocial& snapshot);

// The pane; none when the open thread is no listed channel.
std::optional<korvo_ui::Element> render_channel_pane(const PaneInputs& in,
                                                     const ChannelPaneActions& actions);

// The close icon: the pane closes and both confirmations are dropped.
void close_channel_pane(ChatState& state);
// A member's button: true when it confirms the armed member (the arming is dropped and the caller
// removes it), else this member is armed in place of any other.
bool press_member_remove(ChatState& state, std::string_view member);
// An agent's button: true when the agent is in the channel (the caller detaches it), else its
// warning opens.
bool press_channel_agent(ChatState& state, const chat_rows::ChannelRow& channel,
                         std::string_view agent);

}  // namespace korvo::gui::tolka_chat
