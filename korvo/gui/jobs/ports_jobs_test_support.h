// korvo/gui/jobs/ports_jobs_test_support.h — the port jobs' tests' machine: a real sshd on
// 127.0.0.1 whose "remote" machine runs `python3 -m http.server` on a free port, a `korvo ctl`
// test host whose handler keeps the slot of each request (slot_host_test_support.h), and the
// Ports topic's channel. Compiled once (ports_jobs_test_support.cpp).
//   serve([this](auto slot) { agent_list_ports(sshd_->target(), "box", {}, slot); });
//   const auto reply = ask(R"({"cmd":"ports_list"})");
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korvo/ctl/reply.h"
#include "korvo/gui/jobs/ports_messages.h"
#include "korvo/gui/jobs/slot_host_test_support.h"
#include "korvo_client/channel.h"
#include "testing/scoped_env.h"
#include "testing/sshd_server.h"
#include "testing/temp_dir.h"

namespace korvo::gui::jobs::testing {

// A TCP port nothing holds right now on 127.0.0.1.
std::uint16_t unused_port();
// Whether something accepts connections on the port of 127.0.0.1.
bool answers(std::uint16_t port);

// `python3 -m http.server --bind 127.0.0.1 port` serving `root`; killed and reaped on drop.
class WebServer {
 public:
  WebServer(const std::filesystem::path& root, std::uint16_t port);
  ~WebServer();
  pid_t pid() const { return pid_; }
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

 private:
  pid_t pid_ = -1;
};

class AgentPorts : public ::testing::Test {
 protected:
  AgentPorts();
  ~AgentPorts() override;
  void SetUp() override;

  // Serves every request with `job` on the kept slot, answering nothing itself.
  void serve(std::function<void(std::shared_ptr<korvo::ctl::ReplySlot>)> job);
  // The one reply line to `request`; fails the test when the host wrote another count of lines.
  korvo::ctl::Reply ask(const std::string& request);
  // What the jobs posted on the topic so far.
  std::vector<PortsMessage> posted();

  korvo_testing::TempDir dir_;
  korvo_testing::ScopedEnv env_{};
  std::unique_ptr<korvo_testing::SshdServer> sshd_;
  SlotHost host_{dir_.path() / "ctl" / "korvo.sock"};
  std::uint16_t port_ = 0;
  std::unique_ptr<WebServer> web_;
  std::optional<korvo_client::channel::Sender<PortsMessage>> tx_;
  std::optional<korvo_client::channel::Receiver<PortsMessage>> rx_;
};

}  // namespace korvo::gui::jobs::testing
