/*
 * Builds a complete hub in one process and talks to it as its enrolled devices would. The
 * constructor writes the daemon script and the device list, loads the authorization state from
 * that list, puts the hub behind a router, and then connects each device with the key it was
 * enrolled under. After that, a test sends bytes through `ask`, which opens a new stream on the
 * device's existing connection and returns the reply or a text naming the step that failed.
 * Scripts can be replaced while the hub runs, and the hub's clock moves only when the test
 * advances it.
 */
#include "korvo_agent/hub/hub_test_support.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <utility>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/hub/handover.h"
#include "korvo_agent/hub/hub.h"
#include "korvo_agent/supervisor.h"
#include "korvo_p2p/mem_transport.h"
#include "korvo_p2p/p2p_test_support.h"
#include "korvo_p2p/router.h"
#include "testing/json_line_server.h"

namespace korvo_agent::hub::testing_support {
namespace {

// A fixed base for the hub's clock: real time passing in a test changes nothing the hub measures
// with it.
const std::chrono::steady_clock::time_point kClockStart = std::chrono::steady_clock::now();

}  // namespace

void write_script(const fs::path& path, const std::string& body) {
  // The temporary file is in the target's own folder, so the rename stays within one filesystem
  // and replaces the script in one step.
  const fs::path temporary = path.string() + ".new";
  korvo_testing::write_file(temporary, "#!/bin/sh\n" + body + "\n");
  ::chmod(temporary.c_str(), 0755);
  // Renamed into place, so that a command starting now runs the old script or the new one.
  fs::rename(temporary, path);
}

HubNet::HubNet(std::vector<Enrolled> enrolled, Options options)
    : link(std::make_shared<supervisor::GatewayLink>()),
      network_(korvo_p2p::MemNetwork::create()),
      devices_(enrolled.size()) {
  fs::create_directories(home());
  // The daemon reports no saved machines, whatever its arguments, until a test replaces the
  // script.
  write_daemon(R"(echo '{"machines": []}')");
  std::vector<korvo_p2p::SecretKey> keys;
  Json list = Json::array();
  for (std::size_t i = 0; i < enrolled.size(); ++i) {
    // The same index ties together `enrolled`, `keys` and `devices_`. The id written to the list
    // comes from the key that the device binds with below; a different key there would make it a
    // stranger to the hub.
    keys.push_back(korvo_p2p::SecretKey::generate());
    devices_[i].id = keys[i].public_id().to_string();
    list.push_back({{"endpoint_id", devices_[i].id},
                    {"label", enrolled[i].label},
                    {"level", enroll::level_word(enrolled[i].level)}});
  }
  korvo_testing::write_file(dir_.path() / "devices.json", Json{{"devices", list}}.dump());
  auto loaded = enroll::AuthState::load(std::string(kToken), dir_.path() / "devices.json", {},
                                        enroll::kCodeLifetime);
  // GoogleTest's ASSERT macros cannot be used in a constructor, so the failure is recorded and the
  // constructor returns by hand, leaving `router_` null.
  EXPECT_TRUE(loaded) << loaded.error().message();
  if (!loaded) return;
  auth = *loaded;

  // The clock captures `this`, so no copy of the hub may outlive this object. `clock_ms_` is
  // declared before `router_` and is therefore destroyed after it.
  Hub hub(link, "studio", auth, std::nullopt,
          [this] { return kClockStart + std::chrono::milliseconds(clock_ms_.load()); });
  // Both additions must come before the hub is moved into the router, which serves it as it is at
  // that point.
  if (options.live) hub = Hub::with_live_streams(std::move(hub), options.live);
  if (options.push) hub = Hub::with_push(std::move(hub), options.push);

  korvo_p2p::ServeOptions serve;
  serve.alpns = {std::string(kHubAlpn)};
  agent_ = network_->bind(korvo_p2p::SecretKey::generate(), std::move(serve));
  auto router = korvo_p2p::RouterBuilder(agent_)
                    .accept(std::string(kHubAlpn), std::make_shared<Hub>(std::move(hub)))
                    .spawn();
  EXPECT_TRUE(router);
  if (router) router_ = std::move(*router);
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    HubDevice& device = devices_[i];
    device.name = auth->device_name(device.id);
    device.endpoint = network_->bind(keys[i], {});
    auto connection =
        device.endpoint->connect(agent_->addr(), kHubAlpn, korvo_p2p::in(korvo_p2p::kGenerous));
    EXPECT_TRUE(connection) << connection.error().message();
    if (connection) device.connection = *connection;
  }
}

HubNet::~HubNet() {
  devices_.clear();
  // Null when the constructor stopped early.
  if (router_) router_->shutdown();
}

void HubNet::write_daemon(const std::string& body) const {
  // `$*` joins the arguments into one line, and `>>` keeps the log of earlier runs when the script
  // is replaced.
  write_script(dir_.path() / "dasko", "echo \"$*\" >> '" + daemon_calls().string() + "'\n" + body);
}

void HubNet::save_machines(const Json& machines) const {
  // The JSON stands between single quotes in the shell script, so `machines` must contain no
  // apostrophe.
  write_daemon("echo '" + Json{{"machines", machines}}.dump() + "'");
}

void HubNet::gateway_up(const korvo_testing::JsonLineServer& gateway,
                        std::vector<std::string> allowed) {
  link->mark_up("127.0.0.1:" + std::to_string(gateway.port()), std::move(allowed));
}

std::string HubNet::ask(std::size_t i, std::string_view bytes, bool finish) const {
  return ask(i, bytes, finish, korvo_p2p::kGenerous);
}

std::string HubNet::ask(std::size_t i, std::string_view bytes, bool finish,
                        std::chrono::seconds wait) const {
  // `wait` starts afresh for opening, writing and reading, so a call can take up to about three
  // times as long.
  auto stream = devices_[i].connection->open_bi(korvo_p2p::in(wait));
  if (!stream) return "open failed: " + stream.error().message();
  if (!bytes.empty()) {
    // A hub that answers without reading (a revoked device) stops the stream: the reply still
    // comes.
    auto sent = stream->send->write_all(korvo_p2p::bytes(bytes), korvo_p2p::in(wait));
    if (!sent && !sent.error().is<korvo_p2p::Error::Reset>()) {
      return "write failed: " + sent.error().message();
    }
  }
  // Without this the hub sees no end of input, which is how a test plays a silent device. The
  // result is ignored because a reply may still be readable on a stream the hub has stopped.
  if (finish) (void)stream->send->finish();
  auto reply = stream->recv->read_to_end(64u << 20, korvo_p2p::in(wait));
  if (!reply) return "read failed: " + reply.error().message();
  return std::string(reply->begin(), reply->end());
}

}  // namespace korvo_agent::hub::testing_support
