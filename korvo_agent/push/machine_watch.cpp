// korvo_agent/push/machine_watch.cpp — one saved machine's watch: its agent list polled over ssh
// on a thread of its own, backing off while the machine does not answer.
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "korvo_agent/internal/guarded.h"
#include "korvo_agent/internal/net.h"
#include "korvo_agent/push/loops.h"
#include "korvo_agent/push/store.h"
#include "korvo_client/control.h"
#include "korvo_client/json.h"

namespace korvo_agent::push {
namespace {

using korvo_client::transport::SshTarget;

}  // namespace

// Runs on the thread that start_machine_watch makes, and returns on a stop or once no device is
// registered; follow_machines then starts a fresh watch when one is needed.
void watch_machine(const PushContext& context, const std::string& id, const SshTarget& route,
                   std::stop_token stop) {
  // Lives across failed polls, so an agent that was working before an outage and is done in the
  // first list after it still gives a notice.
  AttentionWatch remote{id};
  std::chrono::seconds interval = kBusyPoll;
  bool reported = false;
  while (!stop.stop_requested()) {
    if (context.store->is_empty()) return;
    auto list = internal::guarded([&]() -> std::expected<Json, std::string> {
      korvo_client::control::ControlClient client(
          korvo_client::control::Endpoint(korvo_client::control::SshEndpoint{route}));
      auto result = client.request("agent.list", Json::object());
      if (!result) return std::unexpected(result.error().message());
      return std::move(*result);
    });
    // Two layers of failure, one from guarded and one from the request itself, become a single
    // error text here.
    std::expected<Json, std::string> agents =
        list ? std::move(*list) : std::unexpected(std::move(list.error()));
    if (agents) {
      // Re-arms the message below, so an outage is reported once however many polls it spans, and
      // a later outage is reported again.
      reported = false;
      interval = next_poll(*agents);
      deliver(context, remote.observe(*agents), stop);
    } else {
      if (!reported) {
        (void)internal::write_all(
            STDERR_FILENO,
            fmt::format("korvo-agent: push cannot reach machine {}: {}\n", id, agents.error()));
        reported = true;
      }
      // Doubles from the last interval: after a 10 s poll the waits are 20 s, then 40 s, until
      // kMaxPollBackoff caps them. The next answer sets the interval afresh from its agents.
      interval = std::min(2 * interval, kMaxPollBackoff);
    }
    if (!pause_for(*context.clock, interval, stop)) return;
  }
}

MachineWatch start_machine_watch(const PushContext& context, std::string id, SshTarget route) {
  MachineWatch started;
  // The thread owns copies of the context, id and route, so the caller's may go away. The done
  // flag is shared with the returned watch, which can therefore be moved while the thread runs.
  started.thread_ = std::jthread([context, id = std::move(id), route = std::move(route),
                                  done = started.done_](std::stop_token stop) {
    watch_machine(context, id, route, stop);
    // Set as the thread's last step, so joining a watch that reports itself finished takes next to
    // no time.
    done->store(true);
  });
  return started;
}

}  // namespace korvo_agent::push
