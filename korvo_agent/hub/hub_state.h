// korvo_agent/hub/hub_state.h — what every copy of one hub shares: the blocking pool, the work
// permits, the caches and the launch bookkeeping. Each part has its own lock, held only to
// check, copy or replace what it guards, never across a wait. Private to the hub's files.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "korvo_agent/hub/hub.h"
#include "korvo_agent/hub/reply.h"
#include "korvo_agent/internal/blocking_pool.h"
#include "korvo_agent/internal/once_cell.h"
#include "korvo_agent/internal/semaphore.h"
#include "korvo_client/agents.h"
#include "korvo_client/machines.h"

namespace korvo_agent::hub {

using TimePoint = std::chrono::steady_clock::time_point;

struct HubState {
  explicit HubState(MonotonicClock c) : clock(std::move(c)) {}

  const MonotonicClock clock;
  // Bounds the machine-road calls and the other remote host work at any moment.
  const std::shared_ptr<internal::FifoSemaphore> permits =
      internal::FifoSemaphore::create(kWorkPermits);

  std::mutex machines_mu;
  // The last saved-machine list and when it was read; replaced, never cleared.
  std::optional<std::pair<std::vector<korvo_client::machines::MachineInfo>, TimePoint>> machines;

  // Filled by the agent-list requests: per machine, when its configurations were read.
  std::mutex agent_configs_mu;
  std::map<std::string, std::pair<TimePoint, std::vector<korvo_client::agents::AgentConfig>>>
      agent_configs;

  // Filled by the launch requests: the outcome of each idempotency key, shared by its repeats.
  std::mutex idempotency_mu;
  std::map<std::string, std::pair<TimePoint, std::shared_ptr<internal::OnceCell<Outcome>>>>
      idempotency;
  // One launch at a time through each machine's start steps; made on first use, never removed.
  std::mutex gates_mu;
  std::map<std::string, std::shared_ptr<internal::FifoSemaphore>> launch_gates;

  // Declared last, so it is destroyed first: its workers finish (and drop what their jobs
  // hold) while the rest of the state still exists.
  internal::BlockingPool pool;
};

}  // namespace korvo_agent::hub
