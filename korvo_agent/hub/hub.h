// korvo_agent/hub/hub.h — the hub: the service behind "dasko/hub/1" that answers a paired
// device's requests. Each request arrives on a stream of its own; the device's level is looked
// up for every stream, the method is checked against it, and the hub either answers itself or
// passes the request to a daemon: the session's own socket, the daemon's gateway, or a saved
// remote machine over `ssh`. Writing actions are logged as audit lines on standard error.
//   auto hub = std::make_shared<hub::Hub>(link, machine_name, auth, session);
//   router_builder.accept(std::string(hub::kHubAlpn), hub);
//
// A Hub is a cheap handle: copies share the gateway link, the authorization state, the caches,
// the blocking workers and the work permits, and keep their own label, session and hand-overs.
// Every member is safe to call from any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_agent/enroll.h"
#include "korvo_agent/hub/reply.h"
#include "korvo_agent/internal/semaphore.h"
#include "korvo_client/json_fwd.h"
#include "korvo_client/ssh_target.h"
#include "korvo_p2p/router.h"

namespace korvo_agent::enroll {
class AuthState;
}
namespace korvo_agent::supervisor {
class GatewayLink;
}
namespace korvo_client::agents {
struct AgentConfig;
}
namespace korvo_client::machines {
struct MachineInfo;
}

namespace korvo_agent::internal {
template <class T>
class OnceCell;
}

namespace korvo_agent::hub {

class LiveStreams;
class PushMethods;
struct HubState;

inline constexpr std::string_view kHubAlpn = "dasko/hub/1";

// Remote host work that may run at once, shared by every request that takes a permit.
inline constexpr std::size_t kWorkPermits = 6;
// A request line is read this much at a time ...
inline constexpr std::size_t kRequestReadChunk = 8192;
// ... up to its line feed, but no further than this; a longer line is parsed as it was cut.
inline constexpr std::size_t kMaxRequestLine = 262'144;
// The whole request must have arrived this long after the stream was accepted.
inline constexpr std::chrono::seconds kRequestWait{10};
// A saved-machine list younger than this is used again instead of asking the daemon.
inline constexpr std::chrono::seconds kMachineListAge{10};
// How long a request passed on to a daemon may take.
inline constexpr std::chrono::seconds kForwardLimit{25};
// A machine's agent configurations younger than this are used again instead of asking it.
inline constexpr std::chrono::seconds kAgentConfigsAge{60};
// A launch's outcome answers repeats of its idempotency key for this long.
inline constexpr std::chrono::seconds kIdempotencyAge{600};
// Idempotency keys are at most this long.
inline constexpr std::size_t kMaxIdempotencyKey = 128;

using Level = enroll::Level;
using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

// Where a host request runs: this computer, or a saved machine with the work permit that its
// work holds until it has ended (also after the request has stopped waiting for it).
struct HostWork {
  std::optional<korvo_client::transport::SshTarget> target;  // none: this computer
  std::optional<internal::FifoSemaphore::Permit> permit;     // taken for a saved machine only

  const korvo_client::transport::SshTarget* host() const { return target ? &*target : nullptr; }
};

class Hub final : public korvo_p2p::ProtocolHandler {
 public:
  // A hub with empty caches, kWorkPermits permits, live streams on the machine's clock
  // (watch::LiveUpdates, with the hub's one set of stream slots) and no push registrations.
  // `clock` is where the saved-machine cache reads the time.
  Hub(std::shared_ptr<supervisor::GatewayLink> link, std::string label,
      std::shared_ptr<enroll::AuthState> auth, std::optional<std::string> session,
      MonotonicClock clock = std::chrono::steady_clock::now);

  // `hub` answering "hub.push." requests through `push` (one it held before is released).
  static Hub with_push(Hub hub, std::shared_ptr<PushMethods> push);
  // `hub` handing "hub.watch" streams to `live` (one it held before is released); tests pass
  // live streams on a clock of their own.
  static Hub with_live_streams(Hub hub, std::shared_ptr<LiveStreams> live);

  const std::string& label() const { return label_; }
  const std::optional<std::string>& session() const { return session_; }
  const std::shared_ptr<supervisor::GatewayLink>& link() const { return link_; }
  const std::shared_ptr<enroll::AuthState>& auth() const { return auth_; }

  // Nothing when a `level` device may call `method`, forwarded to a daemon, with the gateway's
  // current allowed list; else the failure object (access.h's `refusal`).
  std::optional<Json> refusal(Level level, std::string_view method) const;
  // A "uhp.capabilities" result fitted to `level` and the current allowed list.
  Json describe_access(Level level, Json result) const;

  // The router's hand-over of one admitted device's connection: serve_connection.
  std::expected<void, korvo_p2p::Error> accept(
      std::shared_ptr<korvo_p2p::Connection> connection) override;

  // Serves each stream the device opens, each on a thread of its own, until the connection
  // ends; returns once every stream it started has finished. A device that is no longer
  // enrolled gets "this device is no longer paired" on each stream, and the connection stays.
  void serve_connection(korvo_p2p::Connection& connection) const;
  // Reads one request from `stream` (kMaxRequestLine within kRequestWait), answers it, and
  // finishes the send half; a "hub.watch" request goes to the live-update service instead.
  void serve_stream(korvo_p2p::BiStream stream, const std::string& device, const std::string& name,
                    Level level) const;
  // The reply object to one parsed request from the device named `name` at `level`, after its
  // level check, its handler under its time limit, and its audit line.
  // `device` is its endpoint id text, the key of what it may share with its own repeats.
  Json dispatch(const Json& request, std::string_view device, std::string_view name,
                Level level) const;

  // Passes a method the hub does not answer itself to a daemon: over `ssh` to a saved machine
  // unless `machine` is exactly "local", else to the session's socket for the methods that act
  // on tasks, panes, agents, workspaces and diffs, else to the gateway with the agent's token.
  // Every problem is an error object. Blocks; `stop` ends a wait for a work permit and the
  // gateway exchange early.
  Outcome forward(std::string_view method, const Json& params, std::string_view machine,
                  Level level, std::stop_token stop = {}) const;
  // The daemon's saved machines, read at most every kMachineListAge; empty when they cannot be
  // read. Blocks while it reads them.
  std::vector<korvo_client::machines::MachineInfo> saved_machines() const;
  // The "hub.machines" result: this machine first, then the saved machines.
  Json machines() const;

  // The host of a host request to `machine`: this computer for exactly "local", else the first
  // enabled saved machine of that id, with one of the kWorkPermits permits (waited for in turn).
  // "not_found" / "no usable machine `…`" when there is none or it has no ssh target;
  // "unavailable" / "the hub is shutting down" once the permits are closed. `stop` ends the wait
  // for a permit. Blocks.
  std::expected<HostWork, Json> host_work(std::string_view machine, std::stop_token stop) const;
  // The agent configurations of `machine`, kept per machine for kAgentConfigsAge (a kept entry
  // is used before the saved machines are consulted): this computer's from its home folder
  // (none without HOME), a saved machine's asked over ssh under a work permit. Fails only as
  // host_work does. Blocks.
  std::expected<std::vector<korvo_client::agents::AgentConfig>, Json> agent_configs(
      std::string_view machine, std::stop_token stop = {}) const;

  // "hub.run" from the device whose endpoint id is `device`: with an `idempotency_key` (at most
  // kMaxIdempotencyKey bytes), a repeat of the same device, machine and key within
  // kIdempotencyAge shares the first launch's outcome, also when the first request stopped
  // waiting for it; a failed launch is forgotten, so its repeat launches again. Blocks; `stop`
  // ends the wait (the launch goes on).
  Outcome operate(std::string_view machine, const Json& params, std::string_view device,
                  std::stop_token stop = {}) const;
  // One launch: the params checked in their order, the launch flags (the model's, from the
  // machine's agent configurations, then the extra ones), the machine's launch gate, the daemon
  // client of the machine, and launch_for_hub on a worker. Its outcome, or a failure before the
  // hand-over, also fills `kept` when given. Blocks; `stop` ends the waits.
  Outcome run_launch(std::string_view machine, const Json& params, std::stop_token stop = {},
                     std::shared_ptr<internal::OnceCell<Outcome>> kept = nullptr) const;

 private:
  Outcome forward_to_machine(std::string_view method, const Json& params, std::string_view machine,
                             std::stop_token stop) const;
  Outcome forward_to_socket(std::string_view method, const Json& params) const;
  Outcome forward_to_gateway(std::string_view method, const Json& params, Level level,
                             std::stop_token stop) const;
  // The reply of the "hub.push." `request`, registered false when push is not configured.
  Json handle_push(const Json& request, std::string_view device, std::string_view name) const;

  std::string label_;
  std::optional<std::string> session_;
  std::shared_ptr<supervisor::GatewayLink> link_;
  std::shared_ptr<enroll::AuthState> auth_;
  std::shared_ptr<LiveStreams> live_;
  std::shared_ptr<PushMethods> push_;
  std::shared_ptr<HubState> state_;
};

}  // namespace korvo_agent::hub
