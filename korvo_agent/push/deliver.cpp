// korvo_agent/push/deliver.cpp — one look at this computer's agents, and the delivery of the
// notices a look finds.
#include <unistd.h>

#include <exception>

#include <fmt/format.h>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/hub/gateway_call.h"
#include "korvo_agent/internal/net.h"
#include "korvo_agent/internal/time_limit.h"
#include "korvo_agent/push/loops.h"
#include "korvo_agent/push/relay.h"
#include "korvo_agent/push/store.h"
#include "korvo_agent/supervisor.h"
#include "korvo_client/json.h"

namespace korvo_agent::push {
namespace {

// The post, with a throw turned into its text like any other failure.
PostOutcome post_guarded(const std::string& endpoint, const Registration& registration,
                         const Notice& notice, std::stop_token stop) {
  try {
    return post(endpoint, registration, notice, stop);
  } catch (const std::exception& e) {
    return PostOutcome::failed(std::string("the worker failed: ") + e.what());
  } catch (...) {
    return PostOutcome::failed("the worker failed");
  }
}

}  // namespace

void deliver(const PushContext& context, const std::vector<Notice>& notices, std::stop_token stop) {
  for (const Notice& notice : notices) {
    context.store->drop_unpaired(*context.auth);
    for (const Registration& registration : context.store->snapshot()) {
      if (stop.stop_requested()) return;
      const PostOutcome outcome = post_guarded(context.endpoint, registration, notice, stop);
      switch (outcome.kind) {
        case PostOutcome::Kind::Delivered:
          break;
        case PostOutcome::Kind::Gone:
          context.store->unregister(registration.device);
          break;
        case PostOutcome::Kind::Failed:
          // A post cut short because the task is stopping is no failure of the relay.
          if (stop.stop_requested()) return;
          (void)internal::write_all(STDERR_FILENO,
                                    fmt::format("korvo-agent: push to {} failed: {}\n",
                                                registration.device, outcome.failure));
          break;
      }
    }
  }
}

void check_agents(const PushContext& context, AttentionWatch& watch, std::stop_token stop) {
  const auto address = context.link->address();
  if (!address) return;
  std::string request = hub::gateway_request("agent.list", Json::object(), context.auth->token());
  auto answer = internal::with_time_limit(
      *context.pool, kAgentListWait,
      [address = *address, request = std::move(request)](std::stop_token limit) {
        return hub::call_gateway(address, request, limit);
      });
  if (!answer || !*answer) return;
  const Json& reply = **answer;
  if (!reply.is_object() || reply.contains("error")) return;
  const auto result = reply.find("result");
  if (result == reply.end()) return;
  deliver(context, watch.observe(*result), stop);
}

}  // namespace korvo_agent::push
