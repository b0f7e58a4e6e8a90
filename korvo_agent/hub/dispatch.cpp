// korvo_agent/hub/dispatch.cpp — one request from reading its members to its reply: the hub's
// own methods with the level each needs and its time limit, everything else checked against
// the gateway's list and passed on, and the audit lines of both.
#include "korvo_agent/hub/hub.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <variant>

#include "korvo_agent/hub/access.h"
#include "korvo_agent/hub/audit.h"
#include "korvo_agent/hub/host_methods.h"
#include "korvo_agent/hub/hub_state.h"
#include "korvo_agent/internal/time_limit.h"
#include "korvo_client/json.h"

namespace korvo_agent::hub {
namespace {

using namespace std::chrono_literals;

// The members of a request that the hub reads; the rest are ignored.
struct Call {
  Json id;              // null when missing
  std::string method;   // "" when missing or not text
  Json params;          // {} when missing
  std::string machine;  // "local" when missing, empty or not text
  std::string device{};  // the endpoint id of the device that asks
};

Call read_call(const Json& request) {
  Call call{Json(), "", Json::object(), "local"};
  if (!request.is_object()) return call;
  if (const auto it = request.find("id"); it != request.end()) call.id = *it;
  if (const auto it = request.find("method"); it != request.end() && it->is_string()) {
    call.method = it->get<std::string>();
  }
  if (const auto it = request.find("params"); it != request.end()) call.params = *it;
  if (const auto it = request.find("machine");
      it != request.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
    call.machine = it->get<std::string>();
  }
  return call;
}

// A hub method's handler: runs on a blocking worker; `stop` fires when its time limit passes.
using Handler = Outcome (*)(const Hub& hub, const Call& call, std::string_view name,
                            std::stop_token stop);

// A host method on the request's params and target machine.
template <HostMethod method>
Outcome host_method(const Hub& hub, const Call& call, std::string_view, std::stop_token stop) {
  return method(hub, call.params, call.machine, stop);
}

// A GitHub method, which reads its own name to know which of the nine it is.
Outcome gh_method(const Hub& hub, const Call& call, std::string_view, std::stop_token stop) {
  return gh_request(hub, call.method, call.params, call.machine, stop);
}

// "hub.run": shared with the asking device's own repeats, so keyed by its endpoint id.
Outcome launch_request(const Hub& hub, const Call& call, std::string_view, std::stop_token stop) {
  return hub.operate(call.machine, call.params, call.device, stop);
}

Json unknown_method(std::string_view method) {
  return failure("unsupported", fmt::format("unknown method {}", method));
}

struct HubMethod {
  std::string_view name;
  Level needs;
  std::chrono::seconds limit;
  bool github;   // a time-out reads "GitHub did not answer in time"
  bool audited;  // every outcome is audited (a level refusal too, unless `github`)
  Handler handler;
};

constexpr std::array<HubMethod, 15> kHubMethods = {{
    {"hub.sessions", Level::Control, 25s, false, false, host_method<sessions_request>},
    {"hub.transcript", Level::Control, 25s, false, false, host_method<transcript_request>},
    {"hub.git.show", Level::Control, 25s, false, false, host_method<git_show_request>},
    {"hub.run", Level::Operate, 120s, false, true, launch_request},
    {"hub.folders", Level::Operate, 25s, false, false, host_method<folders_request>},
    {"hub.agents", Level::Operate, 25s, false, false, host_method<agents_request>},
    {"hub.gh.pull_create", Level::Operate, 120s, true, true, gh_method},
    {"hub.gh.issue_comment", Level::Operate, 25s, true, true, gh_method},
    {"hub.gh.pull_comment", Level::Operate, 25s, true, true, gh_method},
    {"hub.gh.status", Level::Control, 25s, true, false, gh_method},
    {"hub.gh.issues", Level::Control, 25s, true, false, gh_method},
    {"hub.gh.issue", Level::Control, 25s, true, false, gh_method},
    {"hub.gh.pulls", Level::Control, 25s, true, false, gh_method},
    {"hub.gh.pull", Level::Control, 25s, true, false, gh_method},
    {"hub.gh.pull_draft", Level::Control, 25s, true, false, gh_method},
}};

const HubMethod* hub_method(std::string_view name) {
  const auto it = std::find_if(kHubMethods.begin(), kHubMethods.end(),
                               [&](const HubMethod& m) { return m.name == name; });
  return it == kHubMethods.end() ? nullptr : &*it;
}

}  // namespace

Json Hub::dispatch(const Json& request, std::string_view device, std::string_view name,
                   Level level) const {
  Call call = read_call(request);
  call.device = device;
  const auto answer = [&](Outcome outcome) { return reply(call.id, std::move(outcome)); };
  const auto audit = [&](std::string_view outcome) {
    write_audit(name, level, call.machine, call.method, outcome);
  };

  if (call.method == "hub.machines") return answer(machines());

  // The handler under its limit, on a worker: when the limit passes the request is answered at
  // once, and the worker runs on to its end with whatever it holds.
  const auto run_limited = [&](std::chrono::seconds limit, bool github, auto work) -> Outcome {
    auto done = internal::with_time_limit(state_->pool, limit, std::move(work));
    if (done) return std::move(*done);
    if (std::holds_alternative<internal::Elapsed>(done.error())) {
      return std::unexpected(failure("timeout", github ? "GitHub did not answer in time"
                                                       : "the machine did not answer in time"));
    }
    return std::unexpected(
        failure("internal", std::get<internal::WorkerFailed>(done.error()).text));
  };

  if (const HubMethod* method = hub_method(call.method)) {
    if (level < method->needs) {
      Outcome refused = std::unexpected(not_allowed(call.method, level));
      if (method->audited && !method->github) audit(audit_outcome(refused));
      return answer(std::move(refused));
    }
    Outcome outcome =
        run_limited(method->limit, method->github,
                    [hub = *this, call, name = std::string(name), handler = method->handler](
                        std::stop_token stop) { return handler(hub, call, name, stop); });
    if (method->audited) audit(audit_outcome(outcome));
    return answer(std::move(outcome));
  }
  if (call.method.starts_with("hub.gh.")) {
    return answer(std::unexpected(unknown_method(call.method)));
  }

  if (auto refused = refusal(level, call.method)) {
    if (!is_read(call.method)) audit("refused");
    return answer(std::unexpected(std::move(*refused)));
  }
  Outcome outcome =
      run_limited(kForwardLimit, false, [hub = *this, call, level](std::stop_token stop) {
        return hub.forward(call.method, call.params, call.machine, level, stop);
      });
  if (!is_read(call.method)) audit(audit_outcome(outcome));
  return answer(std::move(outcome));
}

}  // namespace korvo_agent::hub
