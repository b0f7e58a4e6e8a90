// korvo_agent/hub/hub_test_support.h — what the hub's tests share: a hub serving "dasko/hub/1"
// on an in-process network with enrolled devices at chosen levels, a daemon home of its own
// (DASKO_HOME) with a scripted daemon binary (DASKO_BIN) and a scripted `ssh` (DASKO_SSH), a
// hand-set clock, and recording stand-ins for the live-update service and the push methods.
//   HubNet net({{"phone", Level::View}});
//   korvo_testing::JsonLineServer gateway([](const auto&) { return Reply::result(1); });
//   net.gateway_up(gateway, {"agent.list"});
//   EXPECT_EQ(net.ask(0, R"({"id":1,"method":"agent.list"})"), R"({"id":1,"result":1})" "\n");
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/hub/handover.h"
#include "korvo_agent/hub/hub.h"
#include "korvo_agent/supervisor.h"
#include "korvo_client/json.h"
#include "korvo_p2p/mem_transport.h"
#include "korvo_p2p/p2p_test_support.h"
#include "testing/json_line_server.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_agent::hub::testing_support {

namespace fs = std::filesystem;
using korvo_client::Json;

inline constexpr std::string_view kToken = "gateway-token-5f2c";

// Writes an executable shell script.
inline void write_script(const fs::path& path, const std::string& body) {
  const fs::path temporary = path.string() + ".new";
  korvo_testing::write_file(temporary, "#!/bin/sh\n" + body + "\n");
  ::chmod(temporary.c_str(), 0755);
  // Renamed into place, so that a command starting now runs the old script or the new one.
  fs::rename(temporary, path);
}

// Records every "hub.watch" hand-over and writes one line on the stream.
class RecordingLive final : public LiveStreams {
 public:
  struct Watch {
    Json request;
    std::string device;
    std::string name;
  };
  void watch(const Hub&, const Json& request, std::string_view device, std::string_view name,
             korvo_p2p::SendStream& send) override {
    {
      std::scoped_lock lock(mu_);
      watches_.push_back({request, std::string(device), std::string(name)});
    }
    (void)send.write_all(korvo_p2p::bytes("watching\n"));
  }
  std::vector<Watch> watches() const {
    std::scoped_lock lock(mu_);
    return watches_;
  }

 private:
  mutable std::mutex mu_;
  std::vector<Watch> watches_;
};

// Records every "hub.push." request and answers {"id":…,"result":"pushed"}.
class RecordingPush final : public PushMethods {
 public:
  Json handle(const Json& request, std::string_view device, std::string_view name) override {
    std::scoped_lock lock(mu_);
    seen_.push_back({request, std::string(device), std::string(name)});
    return Json{{"id", request.value("id", Json())}, {"result", "pushed"}};
  }
  std::vector<RecordingLive::Watch> seen() const {
    std::scoped_lock lock(mu_);
    return seen_;
  }

 private:
  mutable std::mutex mu_;
  std::vector<RecordingLive::Watch> seen_;
};

struct HubDevice {
  korvo_p2p::SecretKey key = korvo_p2p::SecretKey::generate();
  std::string id = key.public_id().to_string();
  std::shared_ptr<korvo_p2p::MemEndpoint> endpoint;
  std::shared_ptr<korvo_p2p::Connection> connection;
  // What the hub calls this device in its lines: "label (first 8 of the id)".
  std::string name;
};

struct Enrolled {
  std::string label;
  Level level;
};

class HubNet {
 public:
  struct Options {
    std::shared_ptr<LiveStreams> live;
    std::shared_ptr<PushMethods> push;
  };

  explicit HubNet(std::vector<Enrolled> enrolled, Options options = {})
      : devices_(enrolled.size()) {
    fs::create_directories(home());
    write_daemon(R"(echo '{"machines": []}')");
    Json list = Json::array();
    for (std::size_t i = 0; i < enrolled.size(); ++i) {
      list.push_back({{"endpoint_id", devices_[i].id},
                      {"label", enrolled[i].label},
                      {"level", enroll::level_word(enrolled[i].level)}});
    }
    korvo_testing::write_file(dir_.path() / "devices.json", Json{{"devices", list}}.dump());
    auto loaded = enroll::AuthState::load(std::string(kToken), dir_.path() / "devices.json", {},
                                          enroll::kCodeLifetime);
    EXPECT_TRUE(loaded) << loaded.error().message();
    if (!loaded) return;
    auth = *loaded;

    Hub built(link, "studio", auth, std::nullopt,
              [this] { return kClockStart + std::chrono::milliseconds(clock_ms_.load()); });
    if (options.live) built = Hub::with_live_streams(std::move(built), options.live);
    if (options.push) built = Hub::with_push(std::move(built), options.push);
    hub.emplace(std::move(built));

    korvo_p2p::ServeOptions serve;
    serve.alpns = {std::string(kHubAlpn)};
    agent_ = network_->bind(korvo_p2p::SecretKey::generate(), std::move(serve));
    auto router = korvo_p2p::RouterBuilder(agent_)
                      .accept(std::string(kHubAlpn), std::make_shared<Hub>(*hub))
                      .spawn();
    EXPECT_TRUE(router);
    if (router) router_ = std::move(*router);
    for (auto& device : devices_) {
      device.name = auth->device_name(device.id);
      device.endpoint = network_->bind(device.key, {});
      auto connection =
          device.endpoint->connect(agent_->addr(), kHubAlpn, korvo_p2p::in(korvo_p2p::kGenerous));
      EXPECT_TRUE(connection) << connection.error().message();
      if (connection) device.connection = *connection;
    }
  }
  HubNet(const HubNet&) = delete;
  HubNet& operator=(const HubNet&) = delete;
  ~HubNet() {
    devices_.clear();
    if (router_) router_->shutdown();
  }

  const HubDevice& device(std::size_t i) const { return devices_[i]; }
  const fs::path& dir() const { return dir_.path(); }
  fs::path home() const { return dir_.path() / "home"; }
  // Where the daemon binary stand-in logs each run, one line of its arguments per run.
  fs::path daemon_calls() const { return dir_.path() / "daemon-calls"; }

  // The daemon binary stand-in: logs its arguments, then runs `body`.
  void write_daemon(const std::string& body) const {
    write_script(dir_.path() / "dasko",
                 "echo \"$*\" >> '" + daemon_calls().string() + "'\n" + body);
  }
  // The `ssh` stand-in, run for every machine-road call.
  void write_ssh(const std::string& body) const { write_script(dir_.path() / "ssh", body); }

  // The daemon's `machine list --json` answer.
  void save_machines(const Json& machines) const {
    write_daemon("echo '" + Json{{"machines", machines}}.dump() + "'");
  }

  void gateway_up(const korvo_testing::JsonLineServer& gateway, std::vector<std::string> allowed) {
    link->mark_up("127.0.0.1:" + std::to_string(gateway.port()), std::move(allowed));
  }

  void advance_clock(std::chrono::milliseconds by) { clock_ms_ += by.count(); }

  // `bytes` on a new stream of device `i`'s connection, finished unless asked not to; everything
  // the hub writes back until it finishes.
  std::string ask(std::size_t i, std::string_view bytes, bool finish = true,
                  std::chrono::seconds wait = korvo_p2p::kGenerous) const {
    auto stream = devices_[i].connection->open_bi(korvo_p2p::in(wait));
    if (!stream) return "open failed: " + stream.error().message();
    if (!bytes.empty()) {
      // A hub that answers without reading (a revoked device) stops the stream: the reply
      // still comes.
      auto sent = stream->send->write_all(korvo_p2p::bytes(bytes), korvo_p2p::in(wait));
      if (!sent && !sent.error().is<korvo_p2p::Error::Reset>()) {
        return "write failed: " + sent.error().message();
      }
    }
    if (finish) (void)stream->send->finish();
    auto reply = stream->recv->read_to_end(64u << 20, korvo_p2p::in(wait));
    if (!reply) return "read failed: " + reply.error().message();
    return std::string(reply->begin(), reply->end());
  }

 private:
  static inline const std::chrono::steady_clock::time_point kClockStart =
      std::chrono::steady_clock::now();

  // Declared first, so that every thread that reads the environment has ended before it is
  // put back, and the folder outlives every file the hub uses.
  korvo_testing::TempDir dir_;
  korvo_testing::ScopedEnv env_{{"DASKO_HOME", (dir_.path() / "home").string()},
                                {"DASKO_BIN", (dir_.path() / "dasko").string()},
                                {"DASKO_SSH", (dir_.path() / "ssh").string()},
                                {"DASKO_SESSION", std::nullopt}};
  std::atomic<long long> clock_ms_{0};

 public:
  std::shared_ptr<supervisor::GatewayLink> link = std::make_shared<supervisor::GatewayLink>();
  std::shared_ptr<enroll::AuthState> auth;
  std::optional<Hub> hub;

 private:
  std::shared_ptr<korvo_p2p::MemNetwork> network_ = korvo_p2p::MemNetwork::create();
  std::shared_ptr<korvo_p2p::MemEndpoint> agent_;
  std::unique_ptr<korvo_p2p::Router> router_;
  std::vector<HubDevice> devices_;
};

}  // namespace korvo_agent::hub::testing_support
