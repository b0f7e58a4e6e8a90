/*
 * Builds display names from a chat snapshot by looking up the open thread's ids in its lists.
 * thread_label() branches on the kind of thread held in the open variant and leaves agent
 * conversations to agent_label(), whose lookups fall through from the most specific record to a
 * fixed text. The results own their strings and do not depend on the snapshot afterwards.
 */
#include "korvo/gui/tolka_chat/chat_labels.h"

#include <algorithm>
#include <variant>

namespace korvo::gui::tolka_chat {
namespace {

constexpr std::size_t kDeviceIdShown = 8;

// A status whose value is 0 reads the same as no status.
std::uint8_t activity_of(korvo_client::tolka::Activity status) {
  return static_cast<std::uint8_t>(status);
}

ThreadLabel agent_label(const ChatSocial& s, const chat_rows::AgentThread& open) {
  const auto row = std::ranges::find(s.agents, open.agent, &chat_rows::AgentRow::id);
  // Sub-agents and sessions are listed inside the agent's row, so without it the conversation
  // record is all that can give a name.
  if (row == s.agents.end()) {
    if (s.conversation && s.conversation->id == open.conversation) {
      return {s.conversation->name, "tolka", activity_of(s.conversation->status), false};
    }
    return {"New session", "tolka", 0, false};
  }
  const std::string agent = chat_rows::display_name(*row);
  // Searched before the sessions, so an id found in both is labelled as the sub-agent.
  if (const auto sub = std::ranges::find(row->agents, open.conversation,
                                         &korvo_client::tolka::Agent::id);
      sub != row->agents.end()) {
    return {sub->name, sub->name, activity_of(sub->status), false};
  }
  if (const auto session = std::ranges::find(row->sessions, open.conversation,
                                             &korvo_client::tolka::Session::id);
      session != row->sessions.end()) {
    return {session->title, agent, activity_of(session->status), false};
  }
  // The id has to match, or a record of another conversation would lend this one its name and
  // activity.
  if (s.conversation && s.conversation->id == open.conversation) {
    return {s.conversation->name, agent, activity_of(s.conversation->status), false};
  }
  return {"New session", agent, 0, false};
}

}  // namespace

ThreadLabel thread_label(const ChatSocial& s) {
  if (const auto* agent = std::get_if<chat_rows::AgentThread>(&s.open)) {
    return agent_label(s, *agent);
  }
  if (const auto* person = std::get_if<chat_rows::PersonThread>(&s.open)) {
    const auto row = std::ranges::find_if(
        s.contacts, [&](const chat_rows::ContactRow& c) { return c.contact.id == person->id; });
    // substr copes with an id shorter than 8 characters by returning all of it.
    std::string name = row != s.contacts.end() ? row->contact.name
                                               : person->id.substr(0, kDeviceIdShown);
    return {name, name, 0, true};
  }
  if (const auto* channel = std::get_if<chat_rows::ChannelThread>(&s.open)) {
    const auto row = std::ranges::find_if(
        s.channel_rows, [&](const chat_rows::ChannelRow& c) { return c.channel.id == channel->id; });
    return {"#" + (row != s.channel_rows.end() ? row->channel.name : std::string("channel")), "", 0,
            true};
  }
  return {"New session", "tolka", 0, false};
}

std::string own_label(const ChatSocial& s) { return s.own_name.empty() ? "you" : s.own_name; }

}  // namespace korvo::gui::tolka_chat
