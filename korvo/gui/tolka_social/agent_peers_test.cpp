// The agent connections with this device's peer and fake tolka agents on 127.0.0.1, through the
// real poller thread: connecting, the refresh pace, refusals of single calls, the agents the peer
// speaks for, and one poller per process. The chat's clock is moved by hand; every wait is for a
// condition. The process keeps its first peer and poller, so the test needs a process of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "korvo/gui/session_view/person_chat.h"
#include "korvo/gui/session_view/person_test_support.h"
#include "korvo/gui/tolka_social/agent_connect.h"
#include "korvo/gui/tolka_social/agent_peers_test_support.h"
#include "testing/fake_tolka/fake_tolka.h"

namespace korvo::gui::tolka_social {
namespace {

using namespace std::chrono_literals;
using session_view::testing::eventually;
using testing::AgentPeerFixture;
using testing::step_clock;
namespace fake = korvo_testing::fake_tolka;

// Threads of this process with this name (what `ps -T` lists).
int threads_named(const std::string& name) {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    std::getline(comm, line);
    count += line == name ? 1 : 0;
  }
  return count;
}

std::size_t asked(const fake::FakeTolka& agent, std::string_view method) {
  std::size_t n = 0;
  for (const auto& r : agent.requests()) n += r.method == method ? 1 : 0;
  return n;
}

fake::Script script_without(std::initializer_list<std::string_view> methods) {
  fake::Script script = fake::demo_script();
  for (auto m : methods) script.methods.erase(std::string(m));
  return script;
}

TEST(AgentPeers, FollowedAgentsConnectRefreshAtTheirPaceAndOnlyListedOnesAreSpokenFor) {
  AgentPeerFixture f;
  if (f.peer_runs()) GTEST_SKIP() << "a peer already runs in this process";
  // "plain" knows neither its about record nor its work board.
  auto plain = fake::FakeTolka::start(script_without({"about", "work"}));
  ASSERT_TRUE(plain) << plain.error();
  auto broken = fake::demo_script();
  auto failing = fake::parse_script(
      R"({"sessions": {"error": {"code": "boom", "message": "sessions broke"}}})");
  ASSERT_TRUE(failing) << failing.error();
  broken.methods["sessions"] = failing->methods.at("sessions");
  auto no_sessions = fake::FakeTolka::start(broken);
  ASSERT_TRUE(no_sessions) << no_sessions.error();
  const std::string plain_id = (*plain)->id();
  const std::string broken_id = (*no_sessions)->id();

  tolka_panel::connect_agents(f.chat, {(*plain)->ticket(), "not a target"}, true);
  ASSERT_TRUE(eventually([&] { return f.row(plain_id).reach == AgentReach::Online; }))
      << f.row(plain_id).note.value_or("");
  EXPECT_TRUE(snapshot(*f.state)->online);
  EXPECT_EQ(snapshot(*f.state)->agents.size(), 1u);  // the unparsable text is skipped
  EXPECT_TRUE(f.row(plain_id).about_refused);
  EXPECT_TRUE(f.row(plain_id).work_refused);
  EXPECT_EQ(asked(**plain, "about"), 1u);
  EXPECT_EQ(asked(**plain, "work"), 1u);
  ASSERT_TRUE(eventually([&] { return f.spoken_for() == std::vector{plain_id}; }));

  // Online, it is refreshed every 3 s while active and every 15 s while not, never asked again
  // what it refused.
  const struct {
    bool active;
    Duration step;
  } paces[] = {{true, 3s}, {false, 15s}};
  Duration last_step = 3s;  // the pace the first connection's follow-up set
  // One refresh: the clock moves by `by` once the agent's last job ended; the fake logs a
  // connection.
  auto refresh_after = [&](Duration by) {
    ASSERT_TRUE(eventually([&] {
      std::scoped_lock lock(f.state->mu);
      return !f.state->watched[0].busy->load();
    }));
    const std::size_t before = asked(**plain, "health");
    step_clock(by);
    ASSERT_TRUE(eventually([&] { return asked(**plain, "health") > before; })) << by.count();
  };
  // The first poller round after the connection refreshes at once (the clock stands still).
  ASSERT_TRUE(eventually([&] { return asked(**plain, "health") >= 2; }));
  for (const auto& pace : paces) {
    f.active->store(pace.active);
    refresh_after(last_step);  // this job sets the new pace
    refresh_after(pace.step);
    refresh_after(pace.step);
    last_step = pace.step;
  }
  EXPECT_EQ(asked(**plain, "about"), 1u);
  EXPECT_EQ(asked(**plain, "work"), 1u);
  EXPECT_EQ(asked(**plain, "routines"), 1u);
  f.active->store(true);

  // An accepted agent pairing follows one more agent; the poller still runs once.
  f.chat->jobs->views->spawn_worker({.id = broken_id,
                                     .name = "b",
                                     .ticket = (*no_sessions)->ticket(),
                                     .added = 0,
                                     .daemon = true});
  ASSERT_TRUE(eventually([&] { return asked(**no_sessions, "sessions") > 0; }));
  ASSERT_TRUE(eventually([&] { return f.row(broken_id).note == "sessions broke"; }))
      << f.row(broken_id).note.value_or("");
  EXPECT_EQ(f.row(broken_id).reach, AgentReach::Trying);
  EXPECT_EQ(f.spoken_for(), std::vector{plain_id});
  // An agent that does not allow this device keeps the refusal, which names this device's ID.
  auto refusing_script = fake::parse_script(
      R"({"health": {"result": {"name": "tolka", "kind": "daemon", "version": "1", "api": 3,
                                "allowed": false}}})");
  ASSERT_TRUE(refusing_script) << refusing_script.error();
  auto refusing = fake::FakeTolka::start(*refusing_script);
  ASSERT_TRUE(refusing) << refusing.error();
  tolka_panel::connect_agents(f.chat, {(*refusing)->ticket()}, true);
  const std::string command = "npm run connect -- --device-id " + f.own_id();
  ASSERT_TRUE(eventually([&] {
    return f.row((*refusing)->id()).note.value_or("").find(command) != std::string::npos;
  })) << f.row((*refusing)->id()).note.value_or("");
  EXPECT_EQ(f.row((*refusing)->id()).reach, AgentReach::Trying);

  // Workers inherit the name of the thread that starts them: count once they ended.
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(120s));
  EXPECT_EQ(threads_named("korvo-tolka"), 1) << [] {
    std::string names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      std::ifstream comm(task.path() / "comm");
      std::string line;
      std::getline(comm, line);
      names += line + " ";
    }
    return names;
  }();
}

}  // namespace
}  // namespace korvo::gui::tolka_social
