// The chat jobs beside the presence round (chat_jobs.h): agent connect, accept.
#include "korvo/gui/session_view/chat_jobs.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "korvo/gui/jobs/spawn.h"

namespace korvo::gui::session_view {

std::expected<void, std::string> spawn_agent_connect(const std::shared_ptr<const ChatJobs>& chat,
                                                     AgentAttempt attempt) {
  // Copied first because the next statement moves attempt into the job; afterwards attempt.busy is
  // empty and could not be used to clear the flag.
  std::shared_ptr<std::atomic<bool>> busy = attempt.busy;
  auto started = jobs::spawn_job([chat, attempt = std::move(attempt)]() mutable {
    agent_connect_worker(*chat, std::move(attempt));
  });
  // The worker clears the flag at its end, but a refused thread never runs it, and the entry would
  // look busy forever.
  if (!started) busy->store(false);
  return started;
}

void agent_connect_worker(const ChatJobs& chat, AgentAttempt attempt) {
  // Blocks, so it runs before the mutex is taken.
  auto connected = attempt.connect();
  if (connected) {
    chat.views->post_tolka_event(attempt.agent, attempt.token, *connected);
  } else {
    tolka_social::SocialState& state = *chat.state;
    // Covers both the lookup and the notice, so the entry cannot be replaced between them. It is
    // released before the windows are woken.
    std::scoped_lock lock(state.mu);
    // An entry of a newer attempt (another token) keeps its own state.
    if (tolka_social::watched_entry(state, attempt.agent, attempt.token)) {
      chat.views->retry_notice(state, attempt.agent, connected.error());
    }
  }
  // Cleared before the wake, so a window that redraws at once already sees the attempt as over.
  attempt.busy->store(false);
  chat.views->post_event();
}

std::expected<void, std::string> spawn_accept(const std::shared_ptr<const ChatJobs>& chat,
                                              std::string device_id) {
  return jobs::spawn_job(
      [chat, device_id = std::move(device_id)] { accept_worker(chat, device_id); });
}

void accept_worker(const std::shared_ptr<const ChatJobs>& chat, const std::string& device_id) {
  const auto is_agent = chat->directory->accept(device_id);
  // The first test is for a failed accept, the second for its answer. An error and a plain false
  // both go on to the presence round.
  if (is_agent && *is_agent) {
    // Read after the accept so that the list can contain the new agent. If it does not, the job
    // ends without starting a round.
    const auto daemons = chat->directory->daemons();
    const auto agent = std::find_if(daemons.begin(), daemons.end(),
                                    [&](const Contact& c) { return c.id == device_id; });
    if (agent != daemons.end()) chat->views->spawn_worker(*agent);
    return;
  }
  start_presence_round(chat, chat->now(), chat->active());
}

}  // namespace korvo::gui::session_view
