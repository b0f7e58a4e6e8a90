// Tests of `korvo-agent serve --p2p` as a program on 127.0.0.1: a korvo-relay, the fake daemon as
// --binary, and p2p-peer as the paired device. The start-up output in each mode, the start-up
// failures, admission and the three protocols, the bridge while the daemon is missing, and the
// shutdown on SIGTERM with a device connected.
#include "korvo_agent/p2p_serve.h"

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "korvo_agent/p2p_serve_test_support.h"
#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "korvo_client/json.h"
#include "korvo_p2p/ticket.h"
#include "testing/regex_match.h"
#include "testing/temp_dir.h"

namespace korvo_agent::p2p {
namespace {

namespace fs = std::filesystem;
using korvo_testing::TempDir;
using korvo_testing::write_file;
using testing_support::admin_request;
using testing_support::Agent;
using testing_support::Background;
using testing_support::Clock;
using testing_support::kPatience;
using testing_support::peer;
using testing_support::Relay;
using testing_support::stand_in;

TEST(ServeP2p, StartUpOutputInEachMode) {
  TempDir dir;
  Relay relay(dir.path());
  const std::string id_re = "endpoint id: [0-9a-f]{64}\nticket:      endpoint[a-z2-7]+\n";
  {
    TempDir home;
    Agent agent(home.path(), {"--relay", relay.url});
    agent.status();
    EXPECT_TRUE(korvo_testing::regex_matches(agent.process.out(),
                                             id_re + "enroll:      [0-9A-F]{4}(-[0-9A-F]{4}){3}\n"))
        << agent.process.out();
    EXPECT_TRUE(korvo_testing::regex_finds(
        agent.process.err(), "korvo-agent: the enrollment code expires at unix [0-9]+\n"));
    EXPECT_EQ(agent.process.err().find("no relay configured"), std::string::npos);
    EXPECT_EQ(agent.process.stop(), 0);
  }
  {
    // As the service, no code reaches either stream, also one minted and used afterwards.
    TempDir home;
    Agent agent(home.path(), {"--relay", relay.url, "--service"});
    agent.status();
    EXPECT_TRUE(korvo_testing::regex_matches(agent.process.out(), id_re)) << agent.process.out();
    const auto minted = admin_request(agent.state() / "agent.sock", R"({"type":"new_code"})");
    const std::string code = minted.value("code", "");
    ASSERT_FALSE(code.empty());
    const auto enrolled = peer(home.path() / "peer.key", agent.ticket(), "dasko/agent/1",
                               {R"({"type":"enroll","code":")" + code + R"(","label":"p"})"});
    EXPECT_NE(enrolled.out.find(R"("type":"enrolled")"), std::string::npos) << enrolled.err;
    EXPECT_EQ(agent.process.stop(), 0);
    EXPECT_EQ((agent.process.out() + agent.process.err()).find(code), std::string::npos);
    EXPECT_TRUE(korvo_testing::regex_matches(agent.process.out(), id_re)) << agent.process.out();
  }
  {
    TempDir home;
    Agent agent(home.path(), {"--relay", relay.url, "--allow", std::string(64, 'a')});
    agent.status();
    EXPECT_TRUE(korvo_testing::regex_matches(agent.process.out(), id_re)) << agent.process.out();
    EXPECT_NE(agent.process.err().find("korvo-agent: enrollment is disabled by --allow\n"),
              std::string::npos);
    EXPECT_EQ(agent.process.stop(), 0);
  }
}

TEST(ServeP2p, WithoutRelayStartsDirectOnlyAndDevicesReachTheDirectAddress) {
  TempDir home;
  // With KORVO_PUSH_URL empty push is off: a push.json that would block whoever opens it (a pipe
  // with no writer) must not hold the start-up up.
  fs::create_directories(home.path() / ".korvo" / "agent");
  ASSERT_EQ(::mkfifo((home.path() / ".korvo" / "agent" / "push.json").c_str(), 0600), 0);
  Agent agent(home.path(), {});
  agent.status();
  EXPECT_NE(agent.process.err().find(std::string(kDirectOnlyNotice) + "\n"), std::string::npos);
  const auto status =
      peer(home.path() / "peer.key", agent.ticket(), "dasko/agent/1", {R"({"type":"status"})"});
  EXPECT_EQ(status.out, "{\"type\":\"status\",\"devices\":0}\n") << status.err;
  EXPECT_EQ(agent.process.stop(), 0);
}

TEST(ServeP2p, CommandLineRelayReplacesTheSettingsRelay) {
  TempDir dir;
  Relay relay(dir.path());
  TempDir home;
  // The settings name a relay that is not running: using it would time the start-up out.
  write_file(home.path() / ".korvo" / "settings.json", R"({"relay":{"url":"http://127.0.0.1:9"}})");
  Agent agent(home.path(), {"--relay", relay.url});
  agent.status();
  auto addr = korvo_p2p::parse_ticket(agent.ticket());
  ASSERT_TRUE(addr);
  ASSERT_TRUE(addr->relay);
  EXPECT_EQ(addr->relay->text(), relay.url + "/");
  EXPECT_EQ(agent.process.stop(), 0);
}

TEST(ServeP2p, StartUpFailures) {
  TempDir dir;
  // A port that was free a moment ago: a relay that is down.
  std::string down;
  {
    Relay gone(dir.path());
    down = gone.url;
    gone.process.stop(SIGKILL);
  }
  const struct {
    std::vector<std::string> words;
    std::string err;
    std::chrono::seconds at_least;
  } kCases[] = {
      {{"--relay", down}, "Error: the endpoint's start-up timed out\n", std::chrono::seconds(4)},
      {{"--relay", "ftp://x"},
       "Error: peer-to-peer transport error: invalid relay `ftp://x`: ",
       std::chrono::seconds(0)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.err);
    TempDir home;
    const auto started = Clock::now();
    korvo_client::Command command(KORVO_AGENT_PATH);
    for (const auto& w : Agent::argv(c.words)) {
      if (w != KORVO_AGENT_PATH) command.arg(w);
    }
    command.env("HOME", home.path().string());
    auto done = korvo_client::child_process::run(command);
    ASSERT_TRUE(done);
    EXPECT_TRUE(WIFEXITED(done->wait_status) && WEXITSTATUS(done->wait_status) == 1);
    EXPECT_TRUE(done->stderr_bytes.starts_with(c.err)) << done->stderr_bytes;
    EXPECT_GE(Clock::now() - started, c.at_least);
    EXPECT_EQ(done->stdout_bytes, "");
  }
}

TEST(ServeP2p, AdmissionEnrollmentAndTheThreeProtocols) {
  TempDir dir;
  Relay relay(dir.path());
  TempDir home;
  // A failing hostnamectl and a hostname printing blanks leave the name "this machine".
  const fs::path bin = home.path() / "bin";
  stand_in(bin, "hostnamectl", "exit 1");
  stand_in(bin, "hostname", "echo '   '");
  const std::string path = bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  Agent agent(home.path(), {"--relay", relay.url}, {{"PATH", path}});
  EXPECT_EQ(agent.status().value("label", ""), "this machine");
  const std::string ticket = agent.ticket();
  const std::string code = agent.process.await("enroll:      ([0-9A-F-]+)\n");
  const fs::path key = home.path() / "phone.key";

  for (std::string_view alpn : {"dasko/hub/1", "dasko/uhp/1"}) {
    SCOPED_TRACE(alpn);
    const auto refused = peer(key, ticket, alpn, {R"({"id":1,"method":"hub.machines"})"});
    EXPECT_EQ(refused.status, 3);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("closed by peer: 403 device not enrolled"), std::string::npos)
        << refused.err;
  }
  EXPECT_EQ(peer(key, ticket, "dasko/agent/1", {R"({"type":"status"})"}).out,
            "{\"type\":\"status\",\"devices\":0}\n");
  const auto enrolled = peer(key, ticket, "dasko/agent/1",
                             {R"({"type":"enroll","code":")" + code + R"(","label":"phone"})"});
  EXPECT_NE(enrolled.out.find(R"("type":"enrolled")"), std::string::npos) << enrolled.err;
  agent.process.await("gateway is up", true);
  const auto token = peer(key, ticket, "dasko/agent/1", {R"({"type":"token"})"});
  EXPECT_TRUE(korvo_testing::regex_matches(token.out, R"(\{"type":"token","token":"[^"]+"\}\n)"))
      << token.out << token.err;
  const auto machines = peer(key, ticket, "dasko/hub/1", {R"({"id":1,"method":"hub.machines"})"});
  EXPECT_NE(machines.out.find(R"("id":"local")"), std::string::npos) << machines.err;
  EXPECT_NE(machines.out.find(R"("label":"this machine")"), std::string::npos) << machines.out;

  // Three streams on one connection, all written before any is read, echoed by the gateway.
  const auto echoed =
      peer(key, ticket, "dasko/uhp/1",
           {R"({"id":1,"method":"a"})", R"({"id":2,"method":"b"})", R"({"id":3,"method":"c"})"});
  EXPECT_EQ(echoed.out,
            "{\"id\":1,\"result\":{\"method\":\"a\",\"params\":null}}\n"
            "{\"id\":2,\"result\":{\"method\":\"b\",\"params\":null}}\n"
            "{\"id\":3,\"result\":{\"method\":\"c\",\"params\":null}}\n")
      << echoed.err;

  // A device enrolled at view reads the forbidden line on "dasko/uhp/1".
  const auto view =
      admin_request(agent.state() / "agent.sock", R"({"type":"new_code","level":"view"})");
  const fs::path view_key = home.path() / "viewer.key";
  peer(view_key, ticket, "dasko/agent/1",
       {R"({"type":"enroll","code":")" + view.value("code", "") + R"(","label":"v"})"});
  EXPECT_EQ(
      peer(view_key, ticket, "dasko/uhp/1", {"{}"}).out,
      R"({"error":{"code":"forbidden","message":"a view device cannot open terminal streams"}})"
      "\n");
  EXPECT_EQ(agent.process.stop(), 0);

  // The same devices against an agent whose daemon binary is missing.
  Agent missing(home.path(), {"--relay", relay.url, "--binary", (home.path() / "nope").string()});
  for (auto end = Clock::now() + kPatience;
       missing.status()["gateway"]["error"].is_null() && Clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(peer(key, missing.ticket(), "dasko/uhp/1", {"{}"}).out,
            R"({"error":{"code":"unavailable","message":"could not find the `dasko` binary"}})"
            "\n");
  EXPECT_EQ(missing.process.stop(), 0);
}

// A daemon binary in `dir` that adds each gateway's pid to `pids`, then becomes the fake daemon.
fs::path pid_recording_daemon(const fs::path& dir, const fs::path& pids) {
  const fs::path wrapper = dir / "dasko";
  write_file(wrapper, "#!/bin/sh\necho $$ >> '" + pids.string() + "'\nexec '" + FAKE_DASKO_PATH +
                          "' \"$@\"\n");
  fs::permissions(wrapper, fs::perms::owner_all);
  return wrapper;
}

TEST(ServeP2p, SigtermWithADeviceConnectedShutsDownInOrder) {
  TempDir dir;
  Relay relay(dir.path());
  TempDir home;
  const fs::path pid_file = home.path() / "gateway.pid";
  const fs::path wrapper = pid_recording_daemon(home.path(), pid_file);
  Agent agent(home.path(), {"--relay", relay.url, "--binary", wrapper.string()});
  agent.status();
  agent.process.await("gateway is up", true);
  const std::string code = agent.process.await("enroll:      ([0-9A-F-]+)\n");
  const fs::path key = home.path() / "phone.key";
  peer(key, agent.ticket(), "dasko/agent/1",
       {R"({"type":"enroll","code":")" + code + R"(","label":"phone"})"});
  Background held(home.path(), "held",
                  {P2P_PEER_PATH, "--key", key.string(), "--ticket", agent.ticket(), "--alpn",
                   "dasko/hub/1", "--hold"},
                  {});
  held.await("connected", true);

  EXPECT_EQ(agent.process.stop(), 0);
  EXPECT_FALSE(fs::exists(agent.state() / "agent.sock"));
  // The device sees its connection end (how the close is reported is the transport's).
  EXPECT_EQ(held.wait_exit(), 3) << held.err();
  pid_t gateway = 0;
  std::ifstream(pid_file) >> gateway;
  ASSERT_GT(gateway, 0);
  EXPECT_NE(::kill(gateway, 0), 0);
}

// Whether `pid` is a process that still runs (a zombie waiting for its reaper does not).
bool running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  const std::size_t state = text.rfind(')');
  return state != std::string::npos && state + 2 < text.size() && text[state + 2] != 'Z' &&
         text[state + 2] != 'X';
}

TEST(ServeP2p, AgentKilledWithSigkillTakesItsGatewayWithIt) {
  TempDir home;
  const fs::path pids = home.path() / "gateway.pids";
  const fs::path wrapper = pid_recording_daemon(home.path(), pids);
  // Twice: the agent that starts after a kill finds no gateway of the killed one left either,
  // so nothing goes on listening with a dead agent's token.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    Agent agent(home.path(), {"--binary", wrapper.string()});
    agent.process.await("gateway is up", true);
    pid_t gateway = 0;
    {
      std::ifstream listed(pids);
      for (int i = 0; i < run; ++i) listed >> gateway;
    }
    ASSERT_TRUE(running(gateway));

    EXPECT_EQ(agent.process.stop(SIGKILL), -1);
    const auto deadline = Clock::now() + kPatience;
    while (running(gateway) && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(running(gateway));
  }
}

}  // namespace
}  // namespace korvo_agent::p2p
