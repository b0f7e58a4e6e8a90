// The chat's poller thread and the steps of its rounds (poller.h).
#include "korvo/gui/tolka_social/poller.h"

#include <algorithm>
#include <utility>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/session_view/person_reach.h"
#include "korvo/gui/tolka_social/agent_connect.h"
#include "korvo/gui/tolka_social/agent_details.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo_client/once.h"
#include "korvo_client/tolka/offline.h"

namespace korvo::gui::tolka_social {
namespace {

using std::chrono::seconds;

// Belongs to the process, so a second start_poller call finds it used and starts nothing.
constinit korvo_client::OnceThread g_poller;
constexpr std::string_view kConnectThreadName = "korvo-agent-connect";

// An agent without a row in the snapshot counts as not online.
bool row_online(const SocialSnapshot& snapshot, std::string_view device_id) {
  auto row = std::ranges::find(snapshot.agents, device_id, &AgentRow::id);
  return row != snapshot.agents.end() && row->reach == AgentReach::Online;
}

// When the entry wants its next attempt: an online agent at its next poll, any other one when
// its back-off allows (at once without a wait); none while it is stopped.
std::optional<Instant> entry_due_at(const SocialSnapshot& snapshot, const Watched& entry,
                                    Instant now) {
  // An online agent follows its steady pace, and its back-off is not looked at.
  if (row_online(snapshot, entry.id)) return entry.next_poll;
  if (entry.backoff.stopped) return std::nullopt;
  return entry.backoff.retry_at.value_or(now);
}

// A conversation that no stream follows is refreshed at the shorter step: 1 s instead of 3 s while
// active, 5 s instead of 15 s otherwise.
Duration refresh_step(bool unwatched_conversation, bool active) {
  if (active) return unwatched_conversation ? seconds(1) : seconds(3);
  return unwatched_conversation ? seconds(5) : seconds(15);
}

// The open conversation's ID when it is this agent's and no watch stream follows it.
std::optional<std::string> unwatched_conversation(const SocialSnapshot& snapshot,
                                                  const Watched& entry) {
  const auto* open = std::get_if<chat_rows::AgentThread>(&snapshot.open);
  if (open == nullptr || open->agent != entry.id || entry.watching->load()) return std::nullopt;
  return open->conversation;
}

void note_refused_job(SocialState& state, const ConnectJob& job) {
  std::scoped_lock lock(state.mu);
  // The token must still match, so a refused job for an entry since replaced does not count
  // against the new one.
  if (watched_entry(state, job.id, job.token))
    note_connect_failure(state, job.id, jobs::kSpawnFailed);
}

}  // namespace

Duration poller_sleep(SocialState& state, Instant now, bool active) {
  Duration sleep = active ? Duration(kLongestSleepActive) : Duration(kLongestSleepInactive);
  {
    std::scoped_lock lock(state.mu);
    for (const Watched& entry : state.watched) {
      // A busy agent is left out because its worker wakes the poller when it ends; counting it
      // could keep the sleep at the minimum until then.
      if (!entry.target || entry.busy->load()) continue;
      const auto due = entry_due_at(*state.snapshot, entry, now);
      // An entry due in 400 ms cuts the sleep to 400 ms; one overdue by 2 s gives zero, which the
      // floor below raises to 100 ms.
      if (due) sleep = std::min(sleep, std::max(*due - now, Duration::zero()));
    }
  }
  return std::max(sleep, Duration(kShortestSleep));
}

void revive_agents(SocialState& state, Instant now) {
  std::scoped_lock lock(state.mu);
  for (Watched& entry : state.watched) {
    entry.next_poll = now;
    Backoff& backoff = entry.backoff;
    if (!backoff.stopped) continue;
    // A failure 60 s ago leaves the agent stopped; one 120 s ago lets it through.
    if (backoff.last_failure && now - *backoff.last_failure < kAgentReviveAfter) continue;
    backoff.stopped = false;
    backoff.retry_at.reset();
    // Leaves room for one attempt: with a maximum of 5, a count of 5 becomes 4, so the next
    // failure reaches the limit again. A maximum of 0 gives 0 rather than 0 - 1.
    backoff.failures =
        std::min(backoff.failures, backoff.max_attempts == 0 ? 0 : backoff.max_attempts - 1);
    mark_trying(state, entry.id);
  }
}

std::vector<ConnectJob> due_connect_jobs(SocialState& state, Instant now, bool active) {
  std::vector<ConnectJob> due;
  std::scoped_lock lock(state.mu);
  const SocialSnapshot& snapshot = *state.snapshot;
  for (Watched& entry : state.watched) {
    if (!entry.target) continue;
    const bool online = row_online(snapshot, entry.id);
    const bool is_due = online ? now >= entry.next_poll
                               : !entry.backoff.stopped &&
                                     (!entry.backoff.retry_at || *entry.backoff.retry_at <= now);
    if (!is_due) continue;
    auto conversation = unwatched_conversation(snapshot, entry);
    // Moved on when the job is made, not when it ends: at 10 s, active and with an unwatched
    // conversation, the next poll is at 11 s. has_value is read before the move below empties the
    // string.
    entry.next_poll = now + refresh_step(conversation.has_value(), active);
    due.push_back({entry.id, entry.target, std::move(conversation), entry.token, entry.busy});
  }
  return due;
}

void start_connect_jobs(const std::shared_ptr<SocialState>& state, std::vector<ConnectJob> due) {
  for (ConnectJob& job : due) {
    // The exchange tests and takes the flag in one step, so two callers cannot both start a worker
    // for the agent. A skipped job is dropped, not queued.
    if (job.busy->exchange(true)) continue;  // this agent's worker still runs
    // Named, since a thread inherits its starter's name: threads the connection leaves behind
    // (the node's) must not show as a second poller.
    auto started = jobs::spawn_job(
        [state, job] {
          connect_agent(*state, job.id, *job.target, job.token, job.conversation);
          // Cleared before the wake; the other way round, the woken round could still find the
          // agent busy and pass it over.
          job.busy->store(false);
          wake_poller();
        },
        kConnectThreadName);
    if (!started) {
      // No worker will run to clear the flag, and leaving it set would block the agent's later
      // jobs.
      job.busy->store(false);
      note_refused_job(*state, job);
    }
  }
}

void poller_round(const PollerInputs& inputs, std::uint64_t& seen_activations) {
  SocialState& state = *inputs.state;
  const Instant now = state.clock();
  // Read once before reviving, so an activation that arrives meanwhile still differs from the
  // stored count in the next round.
  const std::uint64_t activated = activations().load();
  if (activated != seen_activations) {
    revive_agents(state, now);
    session_view::revive_stopped(state, now);
    seen_activations = activated;
  }
  const bool active = inputs.active();
  poll_once(state, inputs.sources, now, active);
  // Follows the poll pass, so an agent the peer just heard from can be tried in the same round.
  start_connect_jobs(inputs.state, due_connect_jobs(state, now, active));
  std::shared_ptr<korvo_client::tolka::offline::Offline> offline;
  {
    std::scoped_lock lock(state.mu);
    // Only the pointer is copied under the lock; the flush runs without it and does not hold up
    // other users of the state.
    offline = state.offline;
  }
  if (offline) offline->flush();
}

void poller_loop(PollerInputs inputs) {
  // Starts from the present count, so activations before the thread began cause no revival.
  std::uint64_t seen_activations = activations().load();
  for (;;) {
    wait_for_wake(poller_sleep(*inputs.state, inputs.state->clock(), inputs.active()));
    poller_round(inputs, seen_activations);
  }
}

bool start_poller(PollerInputs inputs) {
  // The thread's function owns the inputs, and mutable lets it move them on into the loop.
  return g_poller.ensure(
      "korvo-tolka", [inputs = std::move(inputs)]() mutable { poller_loop(std::move(inputs)); });
}

}  // namespace korvo::gui::tolka_social
