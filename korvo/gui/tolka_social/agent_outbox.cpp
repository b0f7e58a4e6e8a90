// The agent outbox: queueing, delivery and discarding (agent_outbox.h).
#include "korvo/gui/tolka_social/agent_outbox.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/session_view/request_id.h"
#include "korvo/gui/tolka_social/connect_target.h"
#include "korvo/gui/tolka_social/conversation.h"
#include "korvo/gui/tolka_social/error_text.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo_client/tolka/offline.h"

namespace korvo::gui::tolka_social {
namespace {

using korvo_client::tolka::offline::Queued;

// Reads the snapshot, so the caller holds state.mu. A person thread, another agent's thread or no
// open thread gives nullopt, which spares deliver_agent_outbox its reload.
std::optional<std::string> open_conversation_of(const SocialSnapshot& s, std::string_view agent) {
  const auto* open = std::get_if<chat_rows::AgentThread>(&s.open);
  if (open == nullptr || open->agent != agent) return std::nullopt;
  return open->conversation;
}

}  // namespace

std::string agent_message_content(std::string_view text,
                                  const std::optional<korvo_client::tolka::Quote>& reply) {
  if (!reply) return std::string(text);
  // A quote of "hi" by "Ann" in front of "ok" becomes "> Ann: hi", an empty line, then "ok".
  return fmt::format("> {}: {}\n\n{}", reply->who, reply->text, text);
}

void queue_for_agent(SocialState& state, std::string_view agent, std::string_view conversation,
                     std::string_view text, std::optional<korvo_client::tolka::Quote> reply) {
  // The pointer is copied under the lock and used after it, so the store call below runs without
  // state.mu and the store stays alive even if the state drops it.
  std::shared_ptr<korvo_client::tolka::offline::Offline> offline;
  {
    std::scoped_lock lock(state.mu);
    offline = state.offline;
  }
  // The ID is stored with the message and sent again on each delivery attempt; it is also the key
  // by which settle finds the message.
  const auto request = session_view::new_request_id();
  // Without a store nothing is queued, and the user sees the same notice as for a full queue.
  const bool queued =
      offline && offline->queue_replying(agent, conversation, text, request, std::move(reply));
  {
    std::scoped_lock lock(state.mu);
    // Rereads the outbox of the thread open now, which may have changed since the text was
    // written. Read and publish share one lock, so no other holder of state.mu can publish in
    // between. When queueing failed the empty list is not used, and the outbox shown stays as it
    // was.
    auto outbox = queued ? open_outbox(state, state.snapshot->open) : std::vector<Queued>{};
    publish_locked(state, [&](SocialSnapshot& s) {
      if (queued) {
        s.outbox = std::move(outbox);
        s.notice.reset();
        ++s.sent;
      } else {
        s.notice = std::string(kAgentQueueFull);
      }
    });
    touch(state, agent);
  }
  wake_poller();
}

void spawn_outbox_delivery(const std::shared_ptr<SocialState>& state, std::string_view agent,
                           std::shared_ptr<const ConnectTarget> target, std::uint64_t token) {
  SharedFlag delivering;
  {
    std::scoped_lock lock(state->mu);
    const Watched* entry = watched_entry(*state, agent, token);
    if (entry == nullptr || !state->offline || state->offline->outbox(agent).empty()) return;
    // The flag is shared with the entry, so it can be tested and cleared after the lock ends, even
    // once the entry is gone.
    delivering = entry->delivering;
  }
  // The exchange is the claim: of two callers that both passed the checks above, one reads false
  // and starts the worker, the other reads true and leaves.
  if (delivering->exchange(true)) return;  // a delivery runs
  // The job outlives this call, so it owns a copy of the agent's name and shares the state, the
  // target and the flag.
  auto started = jobs::spawn_job([state, agent = std::string(agent), target, token, delivering] {
    deliver_agent_outbox(*state, agent, *target, token, delivering);
  });
  if (!started) {
    // The claim was made before the start. Left set, it would keep every later call from
    // delivering for this entry.
    delivering->store(false);
    spdlog::warn("{}", jobs::kSpawnFailed);
  }
}

void deliver_agent_outbox(SocialState& state, const std::string& agent, const ConnectTarget& target,
                          std::uint64_t token, const SharedFlag& delivering) {
  std::shared_ptr<korvo_client::tolka::offline::Offline> offline;
  {
    std::scoped_lock lock(state.mu);
    offline = state.offline;
  }
  // Works on a copy: a message queued while this loop sends is not in it and waits for the next
  // delivery.
  const std::vector<Queued> list = offline ? offline->outbox(agent) : std::vector<Queued>{};
  for (const Queued& message : list) {
    auto sent = target.client.send_message(
        message.conversation, agent_message_content(message.text, message.reply), message.request);
    // Taken after the send, so state.mu is free while the call blocks, and held to the end of the
    // round, so the token check and the settling are one step.
    std::scoped_lock lock(state.mu);
    if (!watched_entry(state, agent, token)) break;  // removed or added anew
    if (sent) {
      // The store is changed before the state is told, so what is published next no longer holds
      // the message.
      offline->settle(agent, message.request);
      settle_delivery(state);
      continue;
    }
    const auto* refused = sent.error().get_if<korvo_client::tolka::TolkaError::Refused>();
    // Stopping here keeps the order, since later messages must not overtake this one. A message
    // refused as "unauthorized" is dropped instead and the loop goes on: with A sent, B
    // unauthorized and C failing otherwise, A and B leave the store and C stays.
    if (refused == nullptr || refused->code != "unauthorized") break;  // it stays for next time
    offline->settle(agent, message.request);
    finish_delivery(state, refused->message);
  }
  // Every way out of the loop passes here. Clearing before the reload lets a new delivery start
  // while load_newest still runs.
  delivering->store(false);
  std::optional<std::string> conversation;
  bool watching = false;
  {
    std::scoped_lock lock(state.mu);
    const Watched* entry = watched_entry(state, agent, token);
    if (entry == nullptr) return;
    watching = entry->watching->load();
    conversation = open_conversation_of(*state.snapshot, agent);
  }
  if (!watching && conversation) load_newest(state, agent, target, token, *conversation);
}

void discard_queued(SocialState& state, std::string_view request) {
  // Holds a copy, because the snapshot that `open` refers to may be replaced once the lock is
  // released.
  std::string peer;
  std::shared_ptr<korvo_client::tolka::offline::Offline> offline;
  {
    std::scoped_lock lock(state.mu);
    const OpenThread& open = state.snapshot->open;
    if (const auto* agent = std::get_if<chat_rows::AgentThread>(&open)) {
      peer = agent->agent;
    } else if (const auto* person = std::get_if<chat_rows::PersonThread>(&open)) {
      peer = person->id;
    } else {
      // Any other kind of open thread has no messages to discard here, so nothing changes.
      return;
    }
    offline = state.offline;
  }
  if (!offline) return;
  offline->settle(peer, request);
  std::scoped_lock lock(state.mu);
  settle_delivery(state);
}

}  // namespace korvo::gui::tolka_social
