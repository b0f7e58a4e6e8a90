/*
 * Keeps the list of watched agents, the member list and the poller's wake flag in step across
 * threads. Registering a name gives it a new generation, and a connection result is acted on only
 * if it carries that generation. Slow jobs run outside the state's mutex, apart from the outbox
 * handover, which needs the check to still hold.
 */
#include "korvo/gui/tolka_state.h"

#include <algorithm>

namespace korvo::gui {

std::uint64_t register_tolka_agent(TolkaState& state, TolkaJobs& jobs, const std::string& name,
                                   const std::string& address) {
  // Fetched before locking, so the job does not hold up other users of the state.
  std::vector<std::string> outbox = jobs.offline_outbox(name);
  std::lock_guard lock(state.mu);
  // Counts from 1, so 0, the default in WatchedAgent, never names a real registration until the
  // counter wraps.
  const std::uint64_t generation = ++state.registrations;
  std::erase_if(state.watched, [&](const WatchedAgent& w) { return w.name == name; });
  state.watched.push_back({name, address, generation, std::chrono::steady_clock::now()});
  // Changes go into a copy, so a view still holding the old list can read it without the lock.
  auto members = std::make_shared<std::vector<TolkaMember>>(*state.members);
  TolkaMember fresh{name, address, TolkaMember::Registered, std::move(outbox)};
  auto it = std::ranges::find(*members, name, &TolkaMember::name);
  // A known name keeps its place in the list but falls back to Registered, even if it was Reached.
  if (it == members->end()) {
    members->push_back(std::move(fresh));
  } else {
    *it = std::move(fresh);
  }
  state.members = std::move(members);
  return generation;
}

void post_tolka_event(TolkaState& state, TolkaJobs& jobs, const std::string& name,
                      std::uint64_t generation, const TolkaConnectEvent& event) {
  const std::string details = jobs.load_agent_details(name);
  bool reached = false;
  {
    std::lock_guard lock(state.mu);
    const auto watched = std::ranges::find(state.watched, name, &WatchedAgent::name);
    if (watched == state.watched.end() || watched->generation != generation) return;
    // Runs with state.mu held, so the job must not lock it again, for example by registering an
    // agent.
    jobs.deliver_outbox(name, event, details);
    // Looked up after the handover, so a change of state made by that job is seen.
    const auto member = std::ranges::find(*state.members, name, &TolkaMember::name);
    reached = member != state.members->end() && member->state == TolkaMember::Reached;
  }
  jobs.publish_daemons();
  if (reached) jobs.spawn_outbox_delivery(name);
}

void wake_tolka_poller(TolkaState& state) {
  {
    std::lock_guard lock(state.wake_mu);
    state.wake = true;
  }
  state.wake_cv.notify_one();
}

bool wait_tolka_wake(TolkaState& state, std::chrono::milliseconds timeout) {
  std::unique_lock lock(state.wake_mu);
  // The flag is tested before waiting, so a wake sent earlier is not lost. Several wakes before
  // one wait count as one.
  const bool woken = state.wake_cv.wait_for(lock, timeout, [&] { return state.wake; });
  state.wake = false;
  return woken;
}

std::vector<std::pair<std::string, std::string>> collect_member_names(
    const std::vector<TolkaMember>& members) {
  std::vector<std::pair<std::string, std::string>> names;
  for (const TolkaMember& m : members) {
    if (m.state == TolkaMember::Reached) names.emplace_back(m.name, m.name);
  }
  return names;
}

}  // namespace korvo::gui
