// testing/fake_dasko/live/live_program_test.cpp — the live daemon as the client library runs the
// real one: a session the window starts (by name or the default one) through the daemon binary
// and attaches to, and a remote machine added to the catalog, checked and attached over ssh (the
// project's fake-ssh, with a home of its own for the host), where a second live daemon serves,
// and one of whose ports is forwarded.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "korvo_client/autostart.h"
#include "korvo_client/connection.h"
#include "korvo_client/control.h"
#include "korvo_client/control_layout.h"
#include "korvo_client/machines.h"
#include "korvo_client/ports.h"
#include "korvo_client/unique_fd.h"
#include "testing/fake_dasko/program_test_support.h"
#include "testing/scoped_env.h"

namespace korvo_testing::fake_dasko {
namespace {

namespace fs = std::filesystem;
namespace sm = korvo_client::server_message;

class LiveProgram : public FakeDaskoProgram {
 protected:
  LiveProgram() {
    fs::create_directories(home_ / "h");
    fs::create_directories(home_ / "hosts" / "box");
    fs::create_directories(home_ / "bin");
    // The daemon binary as the demo gives it to the window: the fake daemon, live.
    std::ofstream(home_ / "bin" / "dasko")
        << "#!/bin/sh\nexec '" << FAKE_DASKO_PATH << "' --live \"$@\"\n";
    fs::permissions(home_ / "bin" / "dasko", fs::perms::owner_all);
  }

  void TearDown() override {
    FakeDaskoProgram::TearDown();
    // The daemon that ssh started on the host, if any is still there.
    korvo_client::Command stop(FAKE_DASKO_PATH);
    stop.arg("session").arg("stop").arg("default");
    stop.env("DASKO_HOME", (home_ / "hosts" / "box" / ".dasko").string());
    run_fake_dasko(stop);
  }

  ScopedEnv env_{{{"DASKO_BIN", (home_ / "bin" / "dasko").string()},
                  {"DASKO_HOME", home_.string()},
                  {"HOME", (home_ / "h").string()},
                  {"DASKO_SSH", FAKE_SSH_PATH},
                  {"FAKE_SSH_HOMES", (home_ / "hosts").string()}}};
};

// The first workspace list the connection gets.
std::vector<korvo_client::ShellWorkspace> workspaces_of(const korvo_client::Connection& c) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  while (std::chrono::steady_clock::now() < deadline) {
    auto batch = c.recv_timeout(std::chrono::milliseconds(200));
    if (!batch) return {};
    for (auto& event : *batch) {
      if (auto* msg = std::get_if<korvo_client::ServerMessage>(&event)) {
        if (auto* list = std::get_if<sm::Workspaces>(msg)) return list->workspaces;
      }
    }
  }
  return {};
}

TEST_F(LiveProgram, ANewSessionAndTheDefaultOneStartThroughTheDaemonBinary) {
  ASSERT_TRUE(korvo_client::autostart::ensure_server_for(home_, "witty-kite"));
  auto named = korvo_client::Connection::open(
      korvo_client::ConnectTarget{std::string("witty-kite"), std::nullopt}, 120, 40);
  ASSERT_TRUE(named) << named.error().message();
  EXPECT_EQ(named->session(), "witty-kite");
  const auto workspaces = workspaces_of(*named);
  ASSERT_EQ(workspaces.size(), 1u);
  EXPECT_EQ(workspaces[0].cwd, (home_ / "h").string()) << "a fresh session opens at home";

  ASSERT_TRUE(korvo_client::autostart::ensure_server_for(home_, std::nullopt));
  auto fallback = korvo_client::Connection::open(
      korvo_client::ConnectTarget{std::nullopt, std::nullopt}, 120, 40);
  ASSERT_TRUE(fallback) << fallback.error().message();
  EXPECT_EQ(fallback->session(), "default");
  ASSERT_TRUE(korvo_client::autostart::run_session_command(home_, "stop", "default"));
  EXPECT_FALSE(fs::exists(home_ / "dasko-client.sock"));
}

TEST_F(LiveProgram, AMachineIsAddedOverSshAndItsOwnDaemonServesIt) {
  const Finished added =
      run({"machine", "add", "box", "--host", "box", "--label", "Build box", "--install"});
  ASSERT_EQ(added.status, 0) << added.err;
  const auto machines = korvo_client::machines::list_machines(home_, std::nullopt);
  ASSERT_EQ(machines.size(), 1u);
  const auto& box = machines[0];
  EXPECT_EQ(box.id, "box");
  EXPECT_EQ(box.label, "Build box");
  EXPECT_TRUE(box.enabled);
  EXPECT_TRUE(box.remote_binary.starts_with((home_ / "hosts" / "box").string() +
                                            "/.local/share/dasko/remote/v"))
      << box.remote_binary;
  const auto status = korvo_client::machines::machine_status(home_, std::nullopt, "box");
  EXPECT_TRUE(status.online);
  EXPECT_EQ(status.version, "0.1.0");

  // The window's attach: the bridge starts the host's own daemon, at the host's home.
  auto attached = korvo_client::machines::connect_machine(box, 120, 40);
  ASSERT_TRUE(attached) << attached.error().message();
  const auto workspaces = workspaces_of(*attached);
  ASSERT_EQ(workspaces.size(), 1u);
  EXPECT_EQ(workspaces[0].cwd, (home_ / "hosts" / "box").string());
  // Its request API through the request proxy over ssh.
  korvo_client::control::ControlClient api(
      korvo_client::control::Endpoint(korvo_client::control::SshEndpoint{*box.ssh_target()}));
  auto tabs = korvo_client::control::tabs(api);
  ASSERT_TRUE(tabs) << tabs.error().message();
  EXPECT_EQ(tabs->size(), 1u);
  EXPECT_TRUE(fs::exists(home_ / "hosts" / "box" / ".dasko" / "dasko-client.sock"));
  EXPECT_FALSE(fs::exists(home_ / "dasko-client.sock")) << "the local daemon was not started";

  // A port of the host forwarded to this machine, as the Ports tab forwards it.
  korvo_client::UniqueFd service(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  ASSERT_EQ(::bind(service.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(service.get(), 1), 0);
  ::getsockname(service.get(), reinterpret_cast<sockaddr*>(&addr), &length);
  const auto local = korvo_client::ports::free_local_port(0);
  ASSERT_TRUE(local);
  auto forward = korvo_client::ports::PortForward::start(*box.ssh_target(), *local, "127.0.0.1",
                                                         ntohs(addr.sin_port));
  ASSERT_TRUE(forward) << forward.error();
  korvo_client::UniqueFd client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in to = addr;
  to.sin_port = htons(*local);
  ASSERT_EQ(::connect(client.get(), reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  korvo_client::UniqueFd served(::accept(service.get(), nullptr, nullptr));
  ASSERT_GE(served.get(), 0);
  ASSERT_EQ(::write(client.get(), "hello", 5), 5);
  char got[5] = {};
  ASSERT_EQ(::recv(served.get(), got, sizeof got, MSG_WAITALL), 5);
  EXPECT_EQ(std::string_view(got, 5), "hello");

  EXPECT_TRUE(korvo_client::machines::stop_remote(box));
  EXPECT_FALSE(fs::exists(home_ / "hosts" / "box" / ".dasko" / "dasko-client.sock"));

  // The catalog's other commands, and what it refuses.
  EXPECT_EQ(run({"machine", "disable", "box"}).status, 0);
  EXPECT_FALSE(korvo_client::machines::list_machines(home_, std::nullopt)[0].enabled);
  EXPECT_EQ(run({"machine", "enable", "box"}).status, 0);
  const Finished twice = run({"machine", "add", "box", "--host", "box"});
  EXPECT_EQ(twice.status, 1);
  EXPECT_EQ(twice.err, "machine `box` already exists");
  const Finished option = run({"machine", "add", "x", "--host", "-oProxyCommand=touch /tmp/x"});
  EXPECT_EQ(option.err, "invalid host `-oProxyCommand=touch /tmp/x`");
  const Finished missing = run({"machine", "add", "y", "--host", "nowhere"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(run({"machine", "remove", "box"}).status, 0);
  EXPECT_TRUE(korvo_client::machines::list_machines(home_, std::nullopt).empty());
}

}  // namespace
}  // namespace korvo_testing::fake_dasko
