// korvo_agent/hub/run_launch.cpp — one "hub.run" launch from its params to its outcome: the
// params checked in their order, the launch flags, the machine's launch gate, so that one launch
// at a time goes through its start steps, and the hand-over to a worker that outlives the request.
#include <algorithm>

#include "korvo_agent/hub/host_methods.h"
#include "korvo_agent/hub/hub.h"
#include "korvo_agent/hub/hub_state.h"
#include "korvo_agent/hub/launch.h"
#include "korvo_agent/hub/launch_flags.h"
#include "korvo_client/channel.h"
#include "korvo_client/control.h"
#include "korvo_client/discovery.h"
#include "korvo_client/json.h"
#include "korvo_client/unicode.h"

namespace korvo_agent::hub {
namespace {

using namespace std::chrono_literals;

// A launch's outcome is looked for this often while the request checks whether to stop waiting.
constexpr auto kOutcomePoll = 200ms;

std::string trimmed(const Json& params, std::string_view key) {
  return std::string(korvo_client::unicode::trim_white_space(text_param(params, key)));
}

bool is_agent_kind(std::string_view kind) {
  return !kind.empty() && std::all_of(kind.begin(), kind.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_';
  });
}

}  // namespace

Outcome Hub::run_launch(std::string_view machine, const Json& params, std::stop_token stop,
                        std::shared_ptr<internal::OnceCell<Outcome>> kept) const {
  // Every failure before the hand-over is the launch's outcome for the key's cell too.
  const auto fail = [&](std::string_view code, std::string_view message) -> Outcome {
    Outcome failed = std::unexpected(failure(code, message));
    if (kept) kept->set(failed);
    return failed;
  };

  LaunchRequest request;
  request.kind = trimmed(params, "agent");
  request.prompt = text_param(params, "prompt");
  request.workspace_path = trimmed(params, "path");
  request.workspace_id = trimmed(params, "workspace_id");
  const std::string model = trimmed(params, "model");
  const std::string effort = trimmed(params, "effort");

  if (!is_agent_kind(request.kind)) {
    return fail("bad_request", "`agent` must name an agent kind, like `pi` or `claude`");
  }
  if (request.workspace_path.empty()) {
    return fail("bad_request", "`path` must be the workspace's directory");
  }
  const Json* args = nullptr;
  if (params.is_object()) {
    if (const auto it = params.find("args"); it != params.end()) args = &*it;
  }
  auto extra = extra_args(args);
  if (!extra) return fail("bad_request", extra.error());
  if (request.kind == "terminal" && !extra->empty()) {
    return fail("bad_request", "`args` are launch flags; a terminal has none");
  }

  // A model the machine's configuration does not know adds no flags; the launch still runs.
  if (!model.empty()) {
    if (const auto configs = agent_configs(machine, stop)) {
      const auto config = std::find_if(configs->begin(), configs->end(),
                                       [&](const auto& c) { return c.kind == request.kind; });
      if (config != configs->end()) request.args = config->launch_args(model, effort);
    }
  }
  request.args.insert(request.args.end(), extra->begin(), extra->end());

  std::shared_ptr<internal::FifoSemaphore> gate;
  {
    std::scoped_lock lock(state_->gates_mu);
    auto& slot = state_->launch_gates[std::string(machine)];
    if (!slot) slot = internal::FifoSemaphore::create(1);
    gate = slot;
  }
  auto gate_permit = gate->acquire(stop);
  if (!gate_permit) {
    if (gate_permit.error() == internal::AcquireError::Closed) {
      return fail("unavailable", "the hub is shutting down");
    }
    return fail("timeout", "the machine did not answer in time");
  }

  request.resolve = machine == "local";
  std::optional<korvo_client::ControlClient> client;
  HostWork work;
  if (request.resolve) {
    client.emplace(korvo_client::ControlClient::connect(korvo_client::discovery::api_socket_path_for(
        session_ ? std::optional<std::string_view>(*session_) : std::nullopt)));
  } else {
    auto remote = host_work(machine, stop);
    if (!remote) {
      Outcome failed = std::unexpected(std::move(remote.error()));
      if (kept) kept->set(failed);
      return failed;
    }
    work = std::move(*remote);
    client.emplace(korvo_client::control::Endpoint(korvo_client::control::SshEndpoint{*work.target}));
  }

  auto [to_request, outcome] = korvo_client::channel::bounded<Outcome>(1);
  // Not joined: the request only waits on the channel. A job the pool drops unstarted drops its
  // reply, which the waiting request sees as an early end.
  (void)state_->pool.spawn([client = std::move(*client), request = std::move(request),
                            gate_permit = std::move(*gate_permit), work = std::move(work),
                            reply = LaunchReply(std::move(to_request), std::move(kept))]() mutable {
    launch_for_hub(client, request, std::move(gate_permit), std::move(reply));
    // Held through the prompt's delivery: that too is work on the machine.
    work.permit.reset();
  });

  while (!stop.stop_requested()) {
    auto arrived = outcome.recv_timeout(kOutcomePoll);
    if (arrived) return std::move(*arrived);
    if (arrived.error() == korvo_client::channel::ChannelError::Disconnected) {
      return std::unexpected(failure("internal", "hub.run launch task ended early"));
    }
  }
  return std::unexpected(launch_timeout());
}

}  // namespace korvo_agent::hub
