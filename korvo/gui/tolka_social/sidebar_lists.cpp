#include "korvo/gui/tolka_social/sidebar_lists.h"

#include "korvo/gui/chat_events.h"
#include "korvo/gui/tolka_social/social_state.h"

namespace korvo::gui::tolka_social {
namespace {

// How much of a device ID names a contact saved without a name.
constexpr std::size_t kUnnamedIdCharacters = 8;

ChatSocial::Daemon daemon_of(const chat_rows::AgentRow& row) {
  ChatSocial::Daemon daemon{.id = row.id,
                            .display_name = chat_rows::display_name(row),
                            .reachable = row.reach == AgentReach::Online,
                            .status = row.note,
                            .agents = {}};
  daemon.agents.reserve(row.agents.size());
  for (const auto& agent : row.agents) {
    daemon.agents.push_back({.id = agent.id, .name = agent.name, .detail = std::nullopt});
  }
  return daemon;
}

ChatSocial::Person person_of(const chat_rows::ContactRow& row) {
  const auto& contact = row.contact;
  return {.id = contact.id,
          .name = contact.name.empty() ? first_characters(contact.id, kUnnamedIdCharacters)
                                       : contact.name,
          .detail = std::nullopt,
          .unread = row.unread,
          .online = row.presence == static_cast<std::uint8_t>(Presence::Allowed)};
}

}  // namespace

void derive_sidebar_lists(ChatSocial& s) {
  s.requests.clear();
  s.requests.reserve(s.request_rows.size());
  for (const auto& request : s.request_rows) s.requests.push_back(request.id);

  s.daemons.clear();
  s.daemons.reserve(s.agents.size());
  for (const auto& row : s.agents) s.daemons.push_back(daemon_of(row));

  s.channels.clear();
  s.channels.reserve(s.channel_rows.size());
  for (const auto& row : s.channel_rows) {
    s.channels.push_back({.id = row.channel.id,
                          .name = row.channel.name,
                          .detail = std::nullopt,
                          .unread = row.unread});
  }

  s.people.clear();
  s.people.reserve(s.contacts.size());
  for (const auto& row : s.contacts) s.people.push_back(person_of(row));

  s.ready = s.online;
}

}  // namespace korvo::gui::tolka_social
