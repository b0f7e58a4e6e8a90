// korvo_agent/p2p_serve.cpp — the start-up steps of the peer-to-peer service, its admission
// hook, and its ordered shutdown.
#include "korvo_agent/p2p_serve.h"

#include <atomic>
#include <cstdio>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "korvo_agent/admin.h"
#include "korvo_agent/auth_state.h"
#include "korvo_agent/control.h"
#include "korvo_agent/hub/hub.h"
#include "korvo_agent/internal/stop_signals.h"
#include "korvo_agent/machine_name.h"
#include "korvo_agent/push/hub_methods.h"
#include "korvo_agent/push/loops.h"
#include "korvo_agent/push/relay.h"
#include "korvo_agent/push/store.h"
#include "korvo_agent/state_folder.h"
#include "korvo_agent/supervisor.h"
#include "korvo_agent/uhp_bridge.h"
#include "korvo_p2p/endpoint.h"
#include "korvo_p2p/router.h"

namespace korvo_agent::p2p {
namespace {

void print_start_up(const korvo_p2p::Endpoint& endpoint, const enroll::AuthState& auth,
                    bool service) {
  fmt::print("endpoint id: {}\nticket:      {}\n", endpoint.id().to_string(), endpoint.ticket());
  std::fflush(stdout);
  if (service) return;
  if (auto code = auth.enrollment()) {
    fmt::print("enroll:      {}\n", code->code);
    std::fflush(stdout);
    fmt::print(stderr, "korvo-agent: the enrollment code expires at unix {}\n", code->expires_at);
  } else {
    fmt::print(stderr, "korvo-agent: enrollment is disabled by --allow\n");
  }
}

}  // namespace

korvo_p2p::Admission Gate::operator()(const korvo_p2p::EndpointId& remote,
                                      std::string_view alpn) const {
  if (alpn == enroll::kControlAlpn) return korvo_p2p::Admission::allow();
  if (auth->is_allowed(remote.to_string())) return korvo_p2p::Admission::allow();
  return korvo_p2p::Admission::refuse(kNotEnrolledCode, std::string(kNotEnrolledReason));
}

const std::vector<std::string>& served_alpns() {
  static const std::vector<std::string> alpns = {
      std::string(kUhpAlpn), std::string(hub::kHubAlpn), std::string(enroll::kControlAlpn)};
  return alpns;
}

std::expected<void, Error> serve(ServeConfig config) {
  // Authorization, identity, endpoint.
  auto auth = enroll::AuthState::load("", state_file(config.identity, kDevicesFile), config.allow,
                                      enroll::kCodeLifetime);
  if (!auth) return std::unexpected(auth.error());
  auto key = load_or_create_key(config.identity);
  if (!key) return std::unexpected(key.error());
  auto endpoint_config = configure_relays(config.relays, std::move(*key));
  if (!endpoint_config) return std::unexpected(endpoint_config.error());
  const bool relays_configured = !korvo_p2p::effective_relays(endpoint_config->relays).empty();
  endpoint_config->serve.alpns = served_alpns();
  endpoint_config->serve.admission = Gate{*auth};
  auto endpoint = korvo_p2p::Endpoint::bind(std::move(*endpoint_config));
  if (!endpoint) return std::unexpected(Error(error::P2p{endpoint.error().message()}));
  if (!relays_configured) {
    fmt::print(stderr, "{}\n", kDirectOnlyNotice);
  } else if (!(*endpoint)->wait_home_relay(std::chrono::steady_clock::now() + kHomeRelayWait)) {
    return std::unexpected(Error(error::Timeout{"the endpoint's start-up"}));
  }
  print_start_up(**endpoint, **auth, config.service);

  // The gateway supervisor.
  auto link = std::make_shared<supervisor::GatewayLink>();
  auto stop = std::make_shared<std::atomic<bool>>(false);
  std::thread supervisor_thread;
  try {
    supervisor_thread = supervisor::start_supervisor(supervisor::Inputs{
        .binary = config.binary,
        .access = config.access,
        .set_token = [auth = *auth](std::string token) { auth->set_token(std::move(token)); },
        .link = link,
        .stop = stop,
        .find_binary = supervisor::find_executable,
    });
  } catch (const std::system_error& e) {
    return std::unexpected(Error(korvo_client::IoError::from_errno(e.code().value())));
  }

  // The hub and, when a push relay is configured, the push registrations and the push task.
  const std::string label = machine_name();
  hub::Hub hub(link, label, *auth, config.access.session);
  std::unique_ptr<push::PushTask> push_task;
  if (auto push_url = push::relay_url()) {
    auto store = push::PushStore::load(state_file(config.identity, kPushFile));
    hub = hub::Hub::with_push(std::move(hub), std::make_shared<push::HubPushMethods>(store));
    push_task = std::make_unique<push::PushTask>(push::PushContext{
        .endpoint = *push_url,
        .session = config.access.session,
        .link = link,
        .auth = *auth,
        .store = store,
        .clock = &watch::steady_clock(),
        .pool = nullptr,
    });
  }

  // The protocols; from here on devices can connect.
  auto router = korvo_p2p::RouterBuilder(*endpoint)
                    .accept(std::string(kUhpAlpn), std::make_shared<Uhp>(link, *auth))
                    .accept(std::string(hub::kHubAlpn), std::make_shared<hub::Hub>(hub))
                    .accept(std::string(enroll::kControlAlpn),
                            std::make_shared<enroll::Control>(*auth, !config.service))
                    .spawn();
  if (!router) {
    stop->store(true);
    supervisor_thread.join();
    return std::unexpected(Error(error::P2p{router.error().message()}));
  }

  // Caught from before the admin socket exists, so that a stop sent as soon as it answers is
  // not lost to the default action.
  internal::StopSignals stop_signals;
  if (auto added = stop_signals.add(); !added) {
    // The process ends with the error; nothing is shut down in order.
    supervisor_thread.detach();
    return std::unexpected(added.error());
  }

  // The admin socket; the service goes on without it when it cannot be opened.
  const auto socket_path = state_file(config.identity, kAdminSocket);
  std::optional<admin::Listener> admin_listener;
  {
    admin::Admin admin{label, {(*endpoint)->id().to_string(), (*endpoint)->ticket()}, *auth, link};
    auto started = admin::Listener::start(socket_path, std::move(admin));
    if (started) {
      admin_listener.emplace(std::move(*started));
    } else {
      fmt::print(stderr, "korvo-agent: admin socket stopped: {}\n", started.error().message());
    }
  }

  stop_signals.wait();

  // Shutdown, in order.
  admin_listener.reset();
  push_task.reset();
  std::error_code ignored;
  std::filesystem::remove(socket_path, ignored);
  (*router)->shutdown();
  stop->store(true);
  supervisor_thread.join();
  return {};
}

}  // namespace korvo_agent::p2p
