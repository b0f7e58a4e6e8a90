#include "korvo/gui/tolka_social/sidebar_lists.h"

#include <string>
#include <vector>

#include "korvo/gui/chat_events.h"
#include "korvo/gui/tolka_social/social_state.h"

namespace korvo::gui::tolka_social {
namespace {

// How much of a device ID names a contact saved without a name.
constexpr std::size_t kUnnamedIdCharacters = 8;

// The lists are rebuilt on every publish, on a copy that already holds the last lists: each
// entry is assigned over its old self, so that an unchanged entry reuses its strings' memory
// instead of allocating them again.
void set_daemon(ChatSocial::Daemon& daemon, const chat_rows::AgentRow& row) {
  daemon.id = row.id;
  daemon.display_name = chat_rows::display_name(row);
  daemon.reachable = row.reach == AgentReach::Online;
  daemon.status = row.note;
  daemon.agents.resize(row.agents.size());
  for (std::size_t i = 0; i < row.agents.size(); ++i) {
    daemon.agents[i].id = row.agents[i].id;
    daemon.agents[i].name = row.agents[i].name;
    daemon.agents[i].detail.reset();
  }
}

void set_channel(ChatSocial::Channel& channel, const chat_rows::ChannelRow& row) {
  channel.id = row.channel.id;
  channel.name = row.channel.name;
  channel.detail.reset();
  channel.unread = row.unread;
}

void set_person(ChatSocial::Person& person, const chat_rows::ContactRow& row) {
  const auto& contact = row.contact;
  person.id = contact.id;
  person.name =
      contact.name.empty() ? first_characters(contact.id, kUnnamedIdCharacters) : contact.name;
  person.detail.reset();
  person.unread = row.unread;
  person.online = row.presence == static_cast<std::uint8_t>(Presence::Allowed);
}

// `to` resized to `from` and each entry set from its row.
template <class Entry, class Row, class Set>
void set_all(std::vector<Entry>& to, const std::vector<Row>& from, Set set) {
  to.resize(from.size());
  for (std::size_t i = 0; i < from.size(); ++i) set(to[i], from[i]);
}

}  // namespace

void derive_sidebar_lists(ChatSocial& s) {
  set_all(s.requests, s.request_rows, [](std::string& id, const auto& row) { id = row.id; });
  set_all(s.daemons, s.agents, set_daemon);
  set_all(s.channels, s.channel_rows, set_channel);
  set_all(s.people, s.contacts, set_person);
  s.ready = s.online;
}

}  // namespace korvo::gui::tolka_social
