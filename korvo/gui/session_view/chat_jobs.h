// korvo/gui/session_view/chat_jobs.h — the chat's background jobs of the session view: the
// presence round that checks person contacts with its back-off, the first connection to a tolka
// agent, accepting a pairing request, and handing a channel line to one of its agents. They post
// no channel message: they write the shared chat state under its mutex (held only to copy or
// update, never across a peer call) and wake the windows. Each starter runs its job on a new
// worker thread (jobs::spawn_job); the `_worker` bodies are the jobs themselves.
//   auto chat = std::make_shared<const ChatJobs>(ChatJobs{state, directory, channels, net,
//                                                         views, clock, active});
//   start_presence_round(chat, chat->now(), chat->active());
#pragma once

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/session_view/chat_ports.h"
#include "korvo/gui/tolka_social/social_state.h"

namespace korvo::gui::session_view {

// Everything the chat jobs reach. Shared by the jobs that run at once; never changed.
struct ChatJobs {
  std::shared_ptr<tolka_social::SocialState> state;
  std::shared_ptr<ContactBook> directory;
  std::shared_ptr<ChannelBook> channels;
  std::shared_ptr<ChatNet> net;
  std::shared_ptr<ChatViews> views;
  std::function<tolka_social::Instant()> now;  // the monotonic clock
  std::function<bool()> active;                // whether the application is active now
};

// The module the jobs' warnings are logged under.
inline constexpr std::string_view kChatJobsLog = "korvo::gui::session_view::chat";

// Starts one presence round unless one runs: the directory's person contacts that are due
// (contacts_due at `now` with `active`, under the mutex), when there are any, on one worker
// thread. The round's flag is taken by an atomic exchange, so of two starters at once one
// starts. A thread the system refuses clears the flag again and logs "failed to spawn thread";
// the next call tries anew. True when a round started. The person side calls it
// spawn_presence_check.
bool start_presence_round(const std::shared_ptr<const ChatJobs>& chat, tolka_social::Instant now,
                          bool active);

// The round's body: each contact in turn is checked by the local peer outside the mutex; then,
// under it, its presence is stored (1 allowed, 2 not allowed, 3 unreachable) and its retry record
// updated; a changed presence wakes the windows, and an allowed contact's outbox is delivered.
// Without a local peer nobody is checked. Clears the round's flag when it ends.
void contact_check_worker(const ChatJobs& chat, std::vector<Contact> contacts);

// One first-connection attempt of a tolka agent: its device ID, the token of the entry it was
// started for, and the entry's busy flag, which the starter set.
struct AgentAttempt {
  std::string agent;
  std::uint64_t token = 0;
  std::shared_ptr<std::atomic<bool>> busy;
  // The chat client's connect with the agent's connect context. Blocks.
  std::function<std::expected<Health, std::string>()> connect;
};

// Runs the attempt on a worker thread. When the system refuses the thread, the busy flag is
// cleared and the system's error returned.
std::expected<void, std::string> spawn_agent_connect(const std::shared_ptr<const ChatJobs>& chat,
                                                     AgentAttempt attempt);

// Connects; success goes to post_tolka_event; a failure's text goes to retry_notice under the
// mutex, only while the entry with the same agent and token still exists. On every path the busy
// flag is cleared and then the windows are woken.
void agent_connect_worker(const ChatJobs& chat, AgentAttempt attempt);

// Accepts the pairing request of `device_id` on a worker thread.
std::expected<void, std::string> spawn_accept(const std::shared_ptr<const ChatJobs>& chat,
                                              std::string device_id);

// Accepts; a new tolka agent is found among the directory's agents by its device ID and its chat
// worker started; a person, or a failed accept, starts a presence round.
void accept_worker(const std::shared_ptr<const ChatJobs>& chat, const std::string& device_id);

}  // namespace korvo::gui::session_view
