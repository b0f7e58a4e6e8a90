// korvo_agent/hub/forward.cpp — the three roads of a request the hub passes to a daemon: a
// saved machine over `ssh`, the session's socket, or the gateway.
#include "korvo_agent/hub/hub.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/hub/gateway_call.h"
#include "korvo_agent/hub/hub_state.h"
#include "korvo_agent/supervisor.h"
#include "korvo_client/control.h"
#include "korvo_client/discovery.h"
#include "korvo_client/json.h"

namespace korvo_agent::hub {
namespace {

// The methods that act on this machine's tasks, panes, agents, workspaces and diffs go to the
// session's own socket, whatever the gateway allows.
constexpr std::array<std::string_view, 12> kSocketMethods = {
    "task.add",       "task.start",       "pane.close",       "agent.start",
    "workspace.open", "diff.refresh",     "diff.note.add",    "diff.note.edit",
    "diff.note.send", "diff.note.reopen", "diff.note.remove", "diff.note.resolve",
};

bool takes_socket_road(std::string_view method) {
  return std::find(kSocketMethods.begin(), kSocketMethods.end(), method) != kSocketMethods.end();
}

Outcome ask(korvo_client::ControlClient client, std::string_view method, const Json& params) {
  auto result = client.request(method, params);
  if (!result) return std::unexpected(client_failure(result.error(), method));
  return std::move(*result);
}

}  // namespace

Outcome Hub::forward(std::string_view method, const Json& params, std::string_view machine,
                     Level level, std::stop_token stop) const {
  if (machine != "local") return forward_to_machine(method, params, machine, stop);
  if (takes_socket_road(method)) return forward_to_socket(method, params);
  return forward_to_gateway(method, params, level, stop);
}

Outcome Hub::forward_to_machine(std::string_view method, const Json& params,
                                std::string_view machine, std::stop_token stop) const {
  const auto machines = saved_machines();
  const auto found = std::find_if(machines.begin(), machines.end(),
                                  [&](const auto& m) { return m.id == machine; });
  if (found == machines.end()) {
    return std::unexpected(failure("not_found", fmt::format("no saved machine `{}`", machine)));
  }
  if (!found->enabled) {
    return std::unexpected(failure("unavailable", fmt::format("`{}` is disabled", machine)));
  }
  auto target = found->ssh_target();
  if (!target) {
    return std::unexpected(
        failure("unavailable", fmt::format("`{}` has no verified remote binary", machine)));
  }
  auto permit = state_->permits->acquire(stop);
  if (!permit) {
    if (permit.error() == internal::AcquireError::Closed) {
      return std::unexpected(failure("unavailable", "the hub is shutting down"));
    }
    // The request was abandoned while it waited; nobody reads this.
    return std::unexpected(failure("timeout", "the machine did not answer in time"));
  }
  // The permit is held until the call returns, also when the request has stopped waiting, so
  // that a slow host never has more than kWorkPermits `ssh` children at once.
  return ask(korvo_client::ControlClient(
                 korvo_client::control::Endpoint(korvo_client::control::SshEndpoint{*target})),
             method, params);
}

Outcome Hub::forward_to_socket(std::string_view method, const Json& params) const {
  return ask(korvo_client::ControlClient::connect(korvo_client::discovery::api_socket_path_for(
                 session_ ? std::optional<std::string_view>(*session_) : std::nullopt)),
             method, params);
}

Outcome Hub::forward_to_gateway(std::string_view method, const Json& params, Level level,
                                std::stop_token stop) const {
  const auto address = link_->address();
  if (!address) {
    const auto error = link_->error();
    return std::unexpected(
        failure("unavailable", error ? *error : "the Dasko gateway is not running"));
  }
  auto reply = call_gateway(*address, gateway_request(method, params, auth_->token()), stop);
  if (!reply) return std::unexpected(failure("unavailable", "gateway: " + reply.error()));
  Outcome outcome = Json();
  if (reply->is_object()) {
    if (const auto error = reply->find("error"); error != reply->end()) {
      return std::unexpected(*error);
    }
    if (const auto result = reply->find("result"); result != reply->end()) outcome = *result;
  }
  if (method == "uhp.capabilities") return describe_access(level, std::move(*outcome));
  return outcome;
}

}  // namespace korvo_agent::hub
