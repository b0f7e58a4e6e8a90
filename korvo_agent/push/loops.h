// korvo_agent/push/loops.h — the push loops: when to look at which machine's agents, and the
// delivery of what a look finds. `follow_local` follows this computer's event feed through the
// gateway and checks the agent list 400 ms after each burst of agent events; `follow_machines`
// keeps one `watch_machine` per enabled saved machine, which polls its agent list over ssh. All
// of them idle while no phone is registered. Each loop runs on a thread of its own and does its
// blocking work there, one request at a time. A stop request ends every wait within 200 ms and a
// post at once; a gateway or ssh request under way ends at its own bound (10 s, 12 s).
//   PushTask task(PushContext{.endpoint = *url, .link = link, .auth = auth, .store = store});
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "korvo_agent/push/notice.h"
#include "korvo_agent/watch/clock.h"
#include "korvo_client/ssh_target.h"

namespace korvo_agent::enroll {
class AuthState;
}
namespace korvo_agent::supervisor {
class GatewayLink;
}
namespace korvo_agent::internal {
class BlockingPool;
}

namespace korvo_agent::push {

class PushStore;

// After the first agent event, further lines are dropped this long before the one check.
inline constexpr std::chrono::milliseconds kEventGrace{400};
// The feed is opened again this long after it ended ...
inline constexpr std::chrono::seconds kFeedRetry{5};
// ... and after a refused subscription twice as long as the last time, at most this long.
inline constexpr std::chrono::seconds kMaxFeedRetry{120};
// The saved machines are listed again this often.
inline constexpr std::chrono::seconds kMachineListRefresh{60};
// A machine that did not answer is asked again twice as late as the last time, at most this late.
inline constexpr std::chrono::seconds kMaxPollBackoff{300};
// The gateway's answer to "agent.list" must come this soon, or the check is skipped.
inline constexpr std::chrono::seconds kAgentListWait{10};

// What every loop shares; copied into each, so every member is a handle or a value.
struct PushContext {
  std::string endpoint;                // the push relay's URL
  std::optional<std::string> session;  // the daemon session the agent serves, when given
  std::shared_ptr<supervisor::GatewayLink> link;
  std::shared_ptr<enroll::AuthState> auth;
  std::shared_ptr<PushStore> store;
  watch::Clock* clock = &watch::steady_clock();  // the loops' waits; outlives every loop
  // Where the gateway call waits under kAgentListWait; made by PushTask when not given.
  std::shared_ptr<internal::BlockingPool> pool;
};

// Sleeps `length` on `clock`, waking at least every 200 ms of real time; false when `stop` came
// first. Every wait of the loops goes through it.
bool pause_for(watch::Clock& clock, std::chrono::steady_clock::duration length,
               std::stop_token stop);

// Each notice in order to every registration: first the devices that are no longer paired are
// dropped, then one post per registration (a copy, in device order). Gone unregisters the
// device; Failed writes "korvo-agent: push to <device> failed: <text>".
void deliver(const PushContext& context, const std::vector<Notice>& notices, std::stop_token stop);

// One look at this computer's agents: "agent.list" through the gateway with the agent's token,
// observed with `watch` and delivered. No gateway, any failure, an error reply, one without
// "result", or no answer within kAgentListWait (or above 64 MiB) skips the check silently and
// leaves `watch` as it was.
void check_agents(const PushContext& context, AttentionWatch& watch, std::stop_token stop);

// This computer's loop; returns only when stopped.
void follow_local(const PushContext& context, std::stop_token stop);

// Polls one saved machine through `route` at once and then every next_poll, backing off while it
// does not answer ("korvo-agent: push cannot reach machine <id>: <error>" once until it answers
// again). Returns when stopped or when it finds no registration.
void watch_machine(const PushContext& context, const std::string& id,
                   const korvo_client::transport::SshTarget& route, std::stop_token stop);

// One running watch_machine. Dropping it asks it to stop and waits for its thread; abort()
// only asks, for a caller that must not wait.
class MachineWatch {
 public:
  MachineWatch(MachineWatch&&) noexcept = default;
  MachineWatch& operator=(MachineWatch&&) noexcept = default;
  ~MachineWatch() = default;

  bool finished() const { return done_->load(); }
  void abort() { thread_.request_stop(); }

 private:
  friend MachineWatch start_machine_watch(const PushContext&, std::string,
                                          korvo_client::transport::SshTarget);
  MachineWatch() = default;

  std::shared_ptr<std::atomic<bool>> done_ = std::make_shared<std::atomic<bool>>(false);
  std::jthread thread_;
};

MachineWatch start_machine_watch(const PushContext& context, std::string id,
                                 korvo_client::transport::SshTarget route);

// The saved-machines loop: lists them every kMachineListRefresh and keeps one watch per machine
// that is enabled, is not "local" and has an ssh route; a watch whose machine left the list,
// whose route changed or that ended is replaced (or dropped) in the same round. Returns only
// when stopped.
void follow_machines(const PushContext& context, std::stop_token stop);

// The push task: follow_local and follow_machines side by side until it is dropped, which stops
// both and waits for them.
class PushTask {
 public:
  explicit PushTask(PushContext context);
  PushTask(const PushTask&) = delete;
  PushTask& operator=(const PushTask&) = delete;
  ~PushTask() = default;

 private:
  // Declared first: it outlives both threads.
  PushContext context_;
  std::jthread local_;
  std::jthread machines_;
};

}  // namespace korvo_agent::push
