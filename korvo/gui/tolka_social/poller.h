// korvo/gui/tolka_social/poller.h — the chat's one background thread, "korvo-tolka": between
// sleeps on the wake signal it runs the chat's poll pass, reconnects the followed agents that
// are due, refreshes the online ones at a steady pace, and flushes the offline store. Each round
// is built from the steps below, which tests run on their own state and clock.
//   tolka_social::start_poller(inputs);   // once per process; later calls do nothing
//   tolka_social::wake_poller();          // any thread: the next round starts now
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/tolka_social/poll_pass.h"
#include "korvo/gui/tolka_social/social_state.h"

namespace korvo::gui::tolka_social {

inline constexpr std::chrono::seconds kLongestSleepActive{1};
inline constexpr std::chrono::seconds kLongestSleepInactive{10};
inline constexpr std::chrono::milliseconds kShortestSleep{100};
// An activation revives a stopped agent whose last failure is at least this old.
inline constexpr std::chrono::seconds kAgentReviveAfter{120};

// What the poller works on.
struct PollerInputs {
  std::shared_ptr<SocialState> state;
  PollSources sources;
  std::function<bool()> active;  // whether the application is active
};

// How long the poller sleeps at `now`: the time left to the earliest due entry with a target and
// no running worker, within the longest sleep for `active`, and never below kShortestSleep.
// Takes the mutex.
Duration poller_sleep(SocialState& state, Instant now, bool active);

// The application became active: every entry polls now, and each stopped one whose last failure
// is kAgentReviveAfter old (or that never failed) gets one more attempt and shows trying. Takes
// the mutex.
void revive_agents(SocialState& state, Instant now);

// One agent's connect job of a round.
struct ConnectJob {
  std::string id;
  std::shared_ptr<const ConnectTarget> target;
  std::optional<std::string> conversation;  // its open conversation while nothing watches it
  std::uint64_t token = 0;
  SharedFlag busy;
};

// The connect jobs due at `now`, in the order the agents were added; each moves the entry's
// next poll one refresh step on (1, 3, 5 or 15 s: whether its open conversation lacks a watch,
// and `active`). Takes the mutex.
std::vector<ConnectJob> due_connect_jobs(SocialState& state, Instant now, bool active);

// Starts a worker per job whose agent has none running (its busy flag, taken by an atomic
// exchange); the worker connects, clears the flag and wakes the poller. A refused thread clears
// the flag and counts as a failed attempt with "failed to spawn thread".
void start_connect_jobs(const std::shared_ptr<SocialState>& state, std::vector<ConnectJob> jobs);

// One round after the sleep: the activation revival when `seen_activations` differs from the
// process's count (then it is updated), the poll pass, the connect jobs, the offline flush.
void poller_round(const PollerInputs& inputs, std::uint64_t& seen_activations);

// The thread's body: sleeps and rounds, forever.
[[noreturn]] void poller_loop(PollerInputs inputs);

// Starts "korvo-tolka" on the first call in the process; whether this call started it. A thread
// that cannot be started is dropped for good: the chat then runs without the poller.
bool start_poller(PollerInputs inputs);

}  // namespace korvo::gui::tolka_social
