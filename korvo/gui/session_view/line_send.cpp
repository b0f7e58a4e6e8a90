#include "korvo/gui/session_view/line_send.h"

#include <fmt/format.h>

#include <mutex>
#include <utility>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/session_view/chat_lists.h"
#include "korvo/gui/session_view/person_reach.h"
#include "korvo/gui/session_view/request_id.h"
#include "korvo/gui/tolka_social/connect_target.h"
#include "korvo/gui/tolka_social/error_text.h"
#include "korvo/gui/tolka_social/member_list.h"
#include "korvo/gui/tolka_social/peer_start.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/mention/mentioned.h"
#include "korvo_client/tolka/peer/local.h"

namespace korvo::gui::session_view {
namespace {

namespace peer = korvo_client::tolka::peer;
using chat_rows::ChannelThread;
using chat_rows::PersonThread;
using tolka_social::Presence;

// Whether a line for this person waits in the outbox rather than being tried: the person is out
// of reach, or lines already wait (they go first, in order). Then it is queued, waking the person
// only for the first line waiting.
bool queued_for_later(const std::shared_ptr<PersonChat>& chat, const Contact& contact,
                      const std::string& text, const std::optional<Quote>& reply) {
  bool unreachable = false;
  {
    std::scoped_lock lock(chat->state->mu);
    const auto it = chat->state->presence.find(contact.id);
    unreachable = it != chat->state->presence.end() && it->second == Presence::Unreachable;
  }
  const bool waiting = !person_outbox(*chat, contact.id).empty();
  if (!unreachable && !waiting) return false;
  queue_for_contact(chat, contact, text, reply, /*wake=*/!waiting);
  return true;
}

// The agents attached to the channel that the text mentions: (device ID, name as mentioned).
std::vector<AgentPair> mentioned_agents(const PersonChat& chat, const Channel& channel,
                                        const std::string& text) {
  const auto snap = tolka_social::snapshot(*chat.state);
  std::vector<AgentPair> pairs;
  for (const auto& row : snap->agents) pairs.push_back({row.id, chat_rows::display_name(row)});
  const auto attached =
      agents_in_channel(std::move(pairs), chat.stores.channels->agents(channel.id));
  const auto names = agent_names(attached);
  std::vector<AgentPair> out;
  for (const std::string& name : korvo_client::tolka::mention::mentioned(text, names)) {
    for (const AgentPair& pair : attached) {
      if (pair.name == name) out.push_back(pair);
    }
  }
  return out;
}

void start_answers(const std::shared_ptr<PersonChat>& chat,
                   const std::shared_ptr<peer::Local>& local, const Channel& channel,
                   const std::string& text) {
  for (AgentPair& agent : mentioned_agents(*chat, channel, text)) {
    auto started = jobs::spawn_job([chat, local, channel, agent] {
      answer_mention(chat, *local, channel, agent.id, agent.name);
    });
    if (!started) {
      tolka_social::publish(*chat->state,
                            [](auto& s) { s.notice = std::string(jobs::kSpawnFailed); });
    }
  }
}

void send_worker(const std::shared_ptr<PersonChat>& chat, const OpenThread& open,
                 const std::string& text, const std::optional<Quote>& reply) {
  tolka_social::SocialState& state = *chat->state;
  const auto* person = std::get_if<PersonThread>(&open);
  if (person) {
    const auto contact = chat->stores.contacts->contact(person->id);
    if (contact && queued_for_later(chat, *contact, text, reply)) return;
  }
  if (auto started = tolka_social::ensure_peer(state); !started) {
    tolka_social::finish_send(state, std::nullopt, std::unexpected(started.error()));
    return;
  }
  const auto local = peer::local();
  std::optional<peer::Recipient> to;
  if (person) {
    if (auto contact = chat->stores.contacts->contact(person->id)) to = std::move(*contact);
  } else if (const auto* channel = std::get_if<ChannelThread>(&open)) {
    if (auto found = chat->stores.channels->get(channel->id)) to = std::move(*found);
  }
  if (!local || !to) {
    tolka_social::finish_send(state, std::nullopt,
                              std::unexpected(TolkaError::Message{std::string(kConversationGone)}));
    return;
  }
  auto said = local->say_replying(*to, text, new_request_id(), std::nullopt, reply);
  if (person && !said && said.error().is<TolkaError::Unreachable>()) {
    const Contact& contact = std::get<Contact>(*to);
    {
      std::scoped_lock lock(state.mu);
      tolka_social::set_presence(state, contact.id, Presence::Unreachable);
      tolka_social::retry_for(state, contact.id).record_failure(chat->now());
    }
    queue_for_contact(chat, contact, text, reply, /*wake=*/false);
    return;
  }
  if (!said) {
    tolka_social::finish_send(state, std::nullopt, std::unexpected(said.error()));
    return;
  }
  const auto* channel = std::get_if<Channel>(&*to);
  tolka_social::finish_send(
      state, channel ? tolka_social::member_list_text(said->failed) : std::nullopt, {});
  load_thread(*chat);
  if (channel) start_answers(chat, local, *channel, text);
}

// "the channel #ops with Ann, Bo", or "… with no one else yet".
std::string channel_place(const ContactBook& directory, const Channel& channel) {
  std::string members;
  for (const std::string& id : channel.members) {
    if (!members.empty()) members += ", ";
    members += device_short_name(directory, id);
  }
  return fmt::format("the channel #{} with {}", channel.name,
                     members.empty() ? "no one else yet" : members);
}

}  // namespace

OpenThread open_of_key(std::string_view key) {
  if (key.starts_with('#')) return ChannelThread{std::string(key.substr(1))};
  return PersonThread{std::string(key)};
}

std::string device_short_name(const ContactBook& directory, std::string_view device_id) {
  const auto contact = directory.contact(device_id);
  if (contact && !contact->name.empty()) return contact->name;
  return short_id(device_id);
}

void spawn_send(const std::shared_ptr<PersonChat>& chat, OpenThread open, std::string text,
                std::optional<Quote> reply) {
  tolka_social::begin_send(*chat->state);
  auto started =
      jobs::spawn_job([chat, open = std::move(open), text = std::move(text),
                       reply = std::move(reply)] { send_worker(chat, open, text, reply); });
  if (!started) {
    tolka_social::finish_send(
        *chat->state, std::nullopt,
        std::unexpected(TolkaError::Message{std::string(jobs::kSpawnFailed)}));
  }
}

void answer_mention(const std::shared_ptr<PersonChat>& chat, const peer::Local& local,
                    const Channel& channel, const std::string& agent, const std::string& name) {
  tolka_social::SocialState& state = *chat->state;
  const std::string thread = channel_thread_key(channel.id);
  tolka_social::mark_answering(state, thread, name);
  std::shared_ptr<const tolka_social::ConnectTarget> target;
  {
    std::scoped_lock lock(state.mu);
    for (const tolka_social::Watched& entry : state.watched) {
      if (entry.id == agent && entry.target) target = entry.target;
    }
  }
  const auto outcome = [&]() -> std::expected<void, std::string> {
    if (!target) return std::unexpected(fmt::format("{} is not connected.", name));
    const ContactBook& directory = *chat->jobs->directory;
    const std::string own = tolka_social::user_name();
    const korvo_client::tolka::mention::Job job{.chats = chat->stores.chats,
                                                .agent = chat->agent_client(*target),
                                                .key = agent,
                                                .name = name,
                                                .thread = thread,
                                                .place = channel_place(directory, channel),
                                                .request = new_request_id()};
    const auto answer = korvo_client::tolka::mention::answer(
        job, [&](const Line& line) { return mention_author(own, directory, line); }, chat->pacing);
    if (!answer) return std::unexpected(tolka_social::tolka_error_text(answer.error()));
    auto posted = local.say_replying(channel, *answer, new_request_id(), name, std::nullopt);
    if (!posted) return std::unexpected(tolka_social::tolka_error_text(posted.error()));
    return {};
  }();
  tolka_social::finish_answer(state, thread, name, outcome);
  load_thread(*chat);
}

void load_thread(const PersonChat& chat) {
  tolka_social::SocialState& state = *chat.state;
  const OpenThread open = tolka_social::snapshot(state)->open;
  const auto key = tolka_social::thread_key(open);
  if (!key) return;
  const auto lines = chat.stores.chats->lines(*key);
  auto items = thread_display_lines(lines, *chat.jobs->directory, *key, *chat.jobs->views);
  chat.stores.chats->mark_read(*key);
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
