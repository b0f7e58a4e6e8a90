/*
 * Turns the results of the chat's work into edits of one shared snapshot: a function here hands
 * publish or publish_locked a lambda, which runs on a copy. Functions whose parameter is named
 * `locked` expect the caller to hold its mutex; those taking `state` lock it themselves or through
 * publish. A send starts with begin_send and ends in finish_send, finish_queue or
 * finish_agent_send, which clear `sending` and raise `sent` only on success. Queued messages are
 * read from the offline store before the edit, for whichever thread is open at that moment.
 */
#include "korvo/gui/tolka_social/publishers.h"

#include <algorithm>
#include <fmt/format.h>

#include "korvo/gui/tolka_social/error_text.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo_client/tolka/offline.h"

namespace korvo::gui::tolka_social {

using korvo_client::tolka::offline::Queued;

// The "#" keeps the two kinds of key apart: channel "c1" gives "#c1", while a person whose ID is
// "c1" gives plain "c1".
std::optional<std::string> thread_key(const OpenThread& open) {
  if (const auto* person = std::get_if<chat_rows::PersonThread>(&open)) return person->id;
  if (const auto* channel = std::get_if<chat_rows::ChannelThread>(&open)) return "#" + channel->id;
  return std::nullopt;
}

// For a person, the peer and the conversation are the same ID; an agent thread carries both, since
// one agent can hold several conversations.
std::vector<Queued> open_outbox(SocialState& locked, const OpenThread& open) {
  if (!locked.offline) return {};
  std::string peer;
  std::string conversation;
  if (const auto* person = std::get_if<chat_rows::PersonThread>(&open)) {
    peer = conversation = person->id;
  } else if (const auto* agent = std::get_if<chat_rows::AgentThread>(&open)) {
    peer = agent->agent;
    conversation = agent->conversation;
  } else {
    return {};
  }
  std::vector<Queued> kept = locked.offline->outbox(peer);
  // The store is asked by peer alone, so its rows for that peer's other conversations must go, or
  // they would appear in the wrong thread.
  std::erase_if(kept, [&](const Queued& q) { return q.conversation != conversation; });
  return kept;
}

void begin_send(SocialState& state) {
  publish(state, [](SocialSnapshot& s) {
    s.sending = true;
    s.notice.reset();
  });
}

// A success with no note clears the previous notice. On failure the note is dropped, the error's
// text takes its place, and `sent` stays as it was.
void finish_send(SocialState& state, std::optional<std::string> note,
                 const std::expected<void, TolkaError>& outcome) {
  publish(state, [&](SocialSnapshot& s) {
    s.sending = false;
    if (outcome) {
      ++s.sent;
      s.notice = std::move(note);
    } else {
      s.notice = tolka_error_text(outcome.error());
    }
  });
}

// Holds the mutex across both the store read and the edit, so the thread cannot change in between
// and receive another thread's messages. That is why it calls publish_locked and not publish,
// which would take the mutex itself. When queueing failed, the store is not read and the shown
// outbox stays.
void finish_queue(SocialState& state, bool queued) {
  std::scoped_lock lock(state.mu);
  auto outbox = queued ? open_outbox(state, state.snapshot->open) : std::vector<Queued>{};
  publish_locked(state, [&](SocialSnapshot& s) {
    s.sending = false;
    if (queued) {
      s.outbox = std::move(outbox);
      s.notice.reset();
      ++s.sent;
    } else {
      s.notice = std::string(kQueueFull);
    }
  });
}

void refresh_outbox(SocialState& state) {
  std::scoped_lock lock(state.mu);
  settle_delivery(state);
}

void finish_contact_delivery(SocialState& state, std::string_view name, std::string_view error) {
  publish(state, [&](SocialSnapshot& s) {
    s.notice = fmt::format("A message written while {} was away was not taken: {}", name, error);
  });
}

void finish_member_change(SocialState& state,
                          const std::expected<std::optional<std::string>, TolkaError>& outcome) {
  publish(state, [&](SocialSnapshot& s) {
    // A successful outcome holds an optional of its own, so a change that reached everyone assigns
    // nullopt and clears an older notice.
    s.notice = outcome ? *outcome : std::optional(tolka_error_text(outcome.error()));
  });
}

void finish_say(SocialState& state, const TolkaError& error) {
  publish(state, [&](SocialSnapshot& s) { s.notice = tolka_error_text(error); });
}

void mark_answering(SocialState& state, std::string_view thread, std::string_view agent) {
  publish(state, [&](SocialSnapshot& s) {
    s.answering.push_back({std::string(thread), std::string(agent)});
  });
}

void finish_answer(SocialState& state, std::string_view thread, std::string_view agent,
                   const std::expected<void, std::string>& outcome) {
  publish(state, [&](SocialSnapshot& s) {
    auto mark = std::ranges::find_if(s.answering, [&](const chat_rows::AnsweringMark& m) {
      return m.thread == thread && m.agent == agent;
    });
    // Equal marks stand for separate answers in progress, so only the first is erased; the agent's
    // other answers in that thread keep theirs. A mark that is not found is ignored.
    if (mark != s.answering.end()) s.answering.erase(mark);
    // thread_key is empty for an agent conversation or nothing open, and an empty optional never
    // equals a thread, so the failure is then not shown.
    if (!outcome && thread_key(s.open) == thread) s.notice = outcome.error();
  });
}

void finish_add_contact(SocialState& state, const std::optional<std::string>& error) {
  publish(state, [&](SocialSnapshot& s) {
    if (error) {
      s.panel_notice = fmt::format("Could not save the contact: {}", *error);
    } else {
      ++s.panel_done;
      s.panel_notice.reset();
    }
  });
}

void note_agent_not_person(SocialState& state) {
  publish(state, [](SocialSnapshot& s) { s.panel_notice = std::string(kAgentNotPerson); });
}

void finish_create_channel(SocialState& state) {
  publish(state, [](SocialSnapshot& s) {
    ++s.panel_done;
    s.panel_notice.reset();
  });
}

void note_start_failure(SocialState& state, const TolkaError& error) {
  publish(state, [&](SocialSnapshot& s) { s.start_error = error.message(); });
}

void note_node_start_failure(SocialState& state, const StartError& error) {
  publish(state, [&](SocialSnapshot& s) { s.start_error = error.message(); });
}

void note_peer_started(SocialState& state, std::string_view own_device_id) {
  // Read before publish, so the lookup does not run while the mutex is held.
  std::string name = user_name();
  publish(state, [&](SocialSnapshot& s) {
    s.peer_running = true;
    s.device_id = std::string(own_device_id);
    s.start_error.reset();
    s.own_name = std::move(name);
  });
}

void publish_identity(SocialState& state, std::string_view own_device_id, bool online) {
  std::string name = user_name();
  publish(state, [&](SocialSnapshot& s) {
    s.device_id = std::string(own_device_id);
    s.online = online;
    s.own_name = std::move(name);
  });
}

// Contacts, channels and requests are replaced whole, but the agent list is kept and only its
// aliases are rewritten.
void merge_poll(SocialState& locked, PollRows rows) {
  publish_locked(locked, [&](SocialSnapshot& s) {
    s.contacts = std::move(rows.contacts);
    s.channel_rows = std::move(rows.channels);
    s.request_rows = std::move(rows.requests);
    for (AgentRow& agent : s.agents) {
      auto named = std::ranges::find_if(rows.agent_names,
                                        [&](const auto& pair) { return pair.first == agent.id; });
      // An agent without a directory entry loses its old alias; if an ID is listed twice, the
      // first name wins.
      agent.alias = named != rows.agent_names.end() ? named->second : std::string();
    }
    s.peer_running = rows.peer_running;
    // While the peer is stopped, the last device ID and online switch are kept, whatever the round
    // reports.
    if (rows.peer_running) {
      if (rows.peer_device_id) s.device_id = std::move(rows.peer_device_id);
      s.online = rows.peer_online;
    }
  });
}

void set_thread_lines(SocialState& locked, std::vector<TranscriptItem> items) {
  publish_locked(locked, [&](SocialSnapshot& s) {
    s.lines = std::move(items);
    s.loaded = true;
    s.load_error.reset();
  });
}

// Unlike finish_send, a success leaves the current notice in place.
void finish_agent_send(SocialState& locked, const std::expected<void, std::string>& outcome) {
  publish_locked(locked, [&](SocialSnapshot& s) {
    s.sending = false;
    if (outcome) {
      ++s.sent;
    } else {
      s.notice = outcome.error();
    }
  });
}

void finish_abort(SocialState& locked, const std::expected<void, std::string>& outcome) {
  if (outcome) return;
  publish_locked(locked, [&](SocialSnapshot& s) { s.notice = outcome.error(); });
}

// Reloads the outbox and sets the notice on one copy, so both appear together.
void finish_delivery(SocialState& locked, std::string_view error) {
  auto outbox = open_outbox(locked, locked.snapshot->open);
  publish_locked(locked, [&](SocialSnapshot& s) {
    s.outbox = std::move(outbox);
    s.notice = fmt::format("A message written while it was away was not taken: {}", error);
  });
}

void settle_delivery(SocialState& locked) {
  auto outbox = open_outbox(locked, locked.snapshot->open);
  publish_locked(locked, [&](SocialSnapshot& s) { s.outbox = std::move(outbox); });
}

}  // namespace korvo::gui::tolka_social
