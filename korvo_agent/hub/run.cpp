// korvo_agent/hub/run.cpp — "hub.run": a device's launch request from its params to its outcome.
// Repeats of one idempotency key share one launch, and one launch at a time goes through a
// machine's start steps. The launch itself runs on a worker that outlives the request: a request
// that stops waiting (its time limit, a lost device) leaves the launch to fill the key's cell, so
// a repeat gets that outcome instead of starting a second agent.
#include <fmt/format.h>

#include <algorithm>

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
using Cell = internal::OnceCell<Outcome>;

// A launch's outcome is looked for this often while the request checks whether to stop waiting.
constexpr auto kOutcomePoll = 200ms;

// The member `key` when it is a string, else the empty text.
std::string text_param(const Json& params, std::string_view key) {
  if (!params.is_object()) return {};
  const auto it = params.find(key);
  if (it == params.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

std::string trimmed(const Json& params, std::string_view key) {
  return std::string(korvo_client::unicode::trim_white_space(text_param(params, key)));
}

bool is_agent_kind(std::string_view kind) {
  return !kind.empty() && std::all_of(kind.begin(), kind.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_';
  });
}

Json gave_up() { return failure("timeout", "the machine did not answer in time"); }

}  // namespace

Outcome Hub::operate(std::string_view machine, const Json& params, std::string_view device,
                     std::stop_token stop) const {
  const std::string key = text_param(params, "idempotency_key");
  if (key.empty()) return run_launch(machine, params, stop);
  if (key.size() > kMaxIdempotencyKey) {
    return std::unexpected(failure(
        "bad_request",
        fmt::format("`idempotency_key` is longer than {} bytes", kMaxIdempotencyKey)));
  }
  // The endpoint id, not the display name: two devices may share a label and its short id.
  const std::string composite = fmt::format("{}\x1f{}\x1f{}", device, machine, key);

  std::shared_ptr<Cell> cell;
  bool launches = false;
  {
    std::scoped_lock lock(state_->idempotency_mu);
    const auto now = state_->clock();
    // An entry from a clock that has since gone back cannot be aged and stays.
    std::erase_if(state_->idempotency, [&](const auto& entry) {
      const TimePoint made = entry.second.first;
      return made <= now && now - made >= kIdempotencyAge;
    });
    auto it = state_->idempotency.find(composite);
    if (it != state_->idempotency.end()) {
      // A failure nobody came back for is forgotten here: its repeat launches again.
      const auto kept = it->second.second->get();
      if (kept && !*kept) {
        state_->idempotency.erase(it);
        it = state_->idempotency.end();
      }
    }
    if (it == state_->idempotency.end()) {
      it = state_->idempotency.emplace(composite, std::pair(now, std::make_shared<Cell>())).first;
      launches = true;
    }
    cell = it->second.second;
  }

  std::optional<Outcome> outcome;
  if (launches) {
    Outcome mine = run_launch(machine, params, stop, cell);
    // A request that stopped waiting has no outcome of its own: the launch's stays in the cell.
    outcome = cell->get();
    if (!outcome) return mine;
  } else {
    outcome = cell->wait(stop);
    if (!outcome) return std::unexpected(gave_up());
  }
  if (!*outcome) {
    std::scoped_lock lock(state_->idempotency_mu);
    const auto it = state_->idempotency.find(composite);
    if (it != state_->idempotency.end() && it->second.second == cell) {
      state_->idempotency.erase(it);
    }
  }
  return std::move(*outcome);
}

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
  return std::unexpected(gave_up());
}

}  // namespace korvo_agent::hub
