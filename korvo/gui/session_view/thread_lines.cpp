/*
 * Turns stored chat lines into what the thread page shows, and decides which name stands beside
 * each. Loading takes the open thread from a snapshot, reads and converts its lines without
 * holding the state's mutex, then locks to publish them. The naming functions share one rule for
 * devices: the contact's name, or a short id.
 */
#include "korvo/gui/session_view/thread_lines.h"

#include <fmt/format.h>

#include <mutex>
#include <utility>

#include "korvo/gui/session_view/chat_lists.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo_client/tolka/chat.h"

namespace korvo::gui::session_view {

using chat_rows::ChannelThread;
using chat_rows::PersonThread;

// "#general" opens the channel "general"; a key without the leading # is taken whole as a person's
// id.
OpenThread open_of_key(std::string_view key) {
  if (key.starts_with('#')) return ChannelThread{std::string(key.substr(1))};
  return PersonThread{std::string(key)};
}

std::string device_short_name(const ContactBook& directory, std::string_view device_id) {
  const auto contact = directory.contact(device_id);
  if (contact && !contact->name.empty()) return contact->name;
  return short_id(device_id);
}

void load_thread(const PersonChat& chat) {
  tolka_social::SocialState& state = *chat.state;
  const OpenThread open = tolka_social::snapshot(state)->open;
  const auto key = tolka_social::thread_key(open);
  if (!key) return;
  const auto lines = chat.stores.chats->lines(*key);
  auto items = thread_display_lines(lines, *chat.jobs->directory, *key, *chat.jobs->views);
  chat.stores.chats->mark_read(*key);
  // Locked only now, so slow reading does not block other users of the state; the thread must
  // therefore be compared again.
  std::scoped_lock lock(state.mu);
  // Another thread opened meanwhile: these lines are no longer what the page shows.
  if (state.snapshot->open != open) return;
  tolka_social::set_thread_lines(state, std::move(items));
}

TranscriptItem line_row(const ContactBook& directory, const OpenThread& open, const Line& line) {
  TranscriptItem item;
  item.id = line.id;
  item.at = line.at;
  item.text = line.text;
  item.reply = line.reply;
  item.role = line.mine ? korvo_client::tolka::ItemRole::User : korvo_client::tolka::ItemRole::Peer;
  const auto* person = std::get_if<PersonThread>(&open);
  if (!line.agent) {
    // Only another's line in a channel needs a name here; in a person's thread the sender is
    // plain.
    if (!line.mine && !person && line.who) item.speaker = device_short_name(directory, *line.who);
    return item;
  }
  if (line.mine) {
    item.speaker = *line.agent;
    return item;
  }
  std::string sender;
  if (line.who) {
    sender = device_short_name(directory, *line.who);
  } else if (person) {
    // A person's thread has one other side, so its id can stand in for an absent sender.
    sender = device_short_name(directory, person->id);
  } else {
    sender = "someone";
  }
  item.speaker = fmt::format("{}/{}", sender, *line.agent);
  return item;
}

std::string mention_author(std::string_view own_name, const ContactBook& directory,
                           const Line& line) {
  if (line.mine) return line.agent ? *line.agent : std::string(own_name);
  if (!line.who) return "someone";
  std::string sender = device_short_name(directory, *line.who);
  return line.agent ? fmt::format("{}/{}", sender, *line.agent) : sender;
}

}  // namespace korvo::gui::session_view
