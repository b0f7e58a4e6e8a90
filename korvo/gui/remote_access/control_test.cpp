/*
 * Drives the remote-access control against a scripted agent program, a scripted socket and a clock
 * that moves only when a test moves it. A test calls an operation, waits for its worker with
 * wait_idle or for its command to show in the agent's call log, then steps the clock so the poll
 * makes a pass. A step returns once the clock has a sleeper ahead again, so the released pass has
 * stored its result before the snapshot or the request log is read. Install and uninstall run in
 * real time on workers, so they need a wait and not a step.
 */
#include "korvo/gui/remote_access/control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/remote_access/test_support.h"

namespace korvo::gui::remote_access {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using korvo_client::agent_service::Level;
using korvo_client::agent_service::NewCode;
using test_support::AgentSocket;
using test_support::ManualClock;
using test_support::StandInAgent;
using test_support::status_reply;
using test_support::wait_until;

using Calls = std::vector<std::string>;

// The member order matters: the socket needs the agent's home, and the control, declared last, is
// destroyed first, while the flag its callback reads through `this` still exists.
class RemoteAccessControl : public ::testing::Test {
 protected:
  StandInAgent agent;
  AgentSocket socket{agent.home()};
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  // Atomic because the poll thread reads it before each sleep while a test writes it.
  std::atomic<bool> active{true};
  Control control{clock, [this] { return active.load(std::memory_order_acquire); }};

  // The commands run on worker threads, so the log is polled until it matches the whole list,
  // order included.
  bool calls_are(const Calls& expected) {
    return wait_until([&] { return agent.calls() == expected; });
  }
  // Switched on, the install done and the connector answering after one pass.
  void running() {
    control.turn_on(false);
    ASSERT_TRUE(calls_are({"service install"}));
    socket.set_status(status_reply());
    // The pass stores its status before it sleeps again, which is what lets the next line read the
    // phase without waiting.
    ASSERT_TRUE(clock->step(2s));
    ASSERT_EQ(control.snapshot().phase, ConnectorPhase::Running);
  }
  std::string log_in_home() const { return (agent.home() / "agent" / "agent.log").string(); }
};

TEST_F(RemoteAccessControl, TurnOnStartsAtOnceAndRunsOnceTheSocketAnswers) {
  control.turn_on(false);
  EXPECT_EQ(control.snapshot().phase, ConnectorPhase::Starting);
  ASSERT_TRUE(calls_are({"service install"}));
  // With no status set the socket answers with an error. The pass takes that as silence and leaves
  // the phase at Starting.
  ASSERT_TRUE(clock->step(2s));
  EXPECT_EQ(control.snapshot().phase, ConnectorPhase::Starting);
  EXPECT_EQ(control.snapshot().status, std::nullopt);

  socket.set_status(status_reply());
  ASSERT_TRUE(clock->step(2s));
  const auto now = control.snapshot();
  EXPECT_EQ(now.phase, ConnectorPhase::Running);
  ASSERT_TRUE(now.status);
  EXPECT_EQ(now.status->endpoint_id, "e1");
  EXPECT_TRUE(now.status->up);
  EXPECT_EQ(now.error, std::nullopt);
}

// The interval is chosen before a sleep begins, so a change of `active` shows only after the sleep
// under way. Counting from the end of running(): passes at 2 s and 4 s, then at 14 s and 24 s
// after ten-second sleeps, then at 26 s.
TEST_F(RemoteAccessControl, PollsEveryTwoSecondsWhileActiveAndEveryTenWhileNot) {
  running();
  const std::size_t before = socket.count("status");
  ASSERT_TRUE(clock->step(2s));
  EXPECT_EQ(socket.count("status"), before + 1);
  active = false;
  ASSERT_TRUE(clock->step(2s));  // this sleep began while the application was active
  EXPECT_EQ(socket.count("status"), before + 2);
  // 9 s into a 10 s sleep: the same sleeper is still ahead, so the step succeeds without a pass.
  ASSERT_TRUE(clock->step(9s));
  EXPECT_EQ(socket.count("status"), before + 2);
  ASSERT_TRUE(clock->step(1s));
  EXPECT_EQ(socket.count("status"), before + 3);
  active = true;
  ASSERT_TRUE(clock->step(10s));  // the inactive sleep ends, then two seconds again
  ASSERT_TRUE(clock->step(2s));
  EXPECT_EQ(socket.count("status"), before + 5);
}

TEST_F(RemoteAccessControl, FailedInstallPutsEverythingBackToOffWithItsText) {
  running();
  // Puts a code on show, so that the failed install has something to take away besides the status.
  control.new_code(Level::Control);
  ASSERT_TRUE(wait_until([&] { return control.snapshot().pairing_code.has_value(); }));

  // The program reads its script when it starts, so the failure has to be in place before turn_on.
  agent.script("install", {.fail = "Error: no systemd"});
  control.turn_on(false);
  ASSERT_TRUE(control.wait_idle(10s));
  const auto now = control.snapshot();
  EXPECT_EQ(now.phase, ConnectorPhase::Off);
  EXPECT_EQ(now.error, "connector error: no systemd");
  EXPECT_EQ(now.status, std::nullopt);
  EXPECT_EQ(now.pairing_code, std::nullopt);
  EXPECT_FALSE(now.minting);
  // Off: the poll no longer asks.
  const std::size_t asked = socket.requests().size();
  // A switched-off poll goes on sleeping and merely skips its requests, which is why the step
  // still finds a sleeper.
  ASSERT_TRUE(clock->step(2s));
  EXPECT_EQ(socket.requests().size(), asked);
}

TEST_F(RemoteAccessControl, RestartNeededRestartsOnceEachTimeItTurnsTrue) {
  running();
  socket.set_status(status_reply(true));
  // The first pass restarts and the next two see the flag still up, so three passes give one
  // restart. The poll thread runs the restart itself, so the call log is complete when the step
  // returns.
  for (int pass = 0; pass < 3; ++pass) ASSERT_TRUE(clock->step(2s));
  EXPECT_EQ(agent.calls(), (Calls{"service install", "service restart"}));

  // A pass that sees the flag down re-arms the restart; without it the next true would count as
  // the same one.
  socket.set_status(status_reply(false));
  ASSERT_TRUE(clock->step(2s));
  socket.set_status(status_reply(true));
  ASSERT_TRUE(clock->step(2s));
  ASSERT_TRUE(clock->step(2s));
  EXPECT_EQ(agent.calls(), (Calls{"service install", "service restart", "service restart"}));
  EXPECT_EQ(control.snapshot().error, std::nullopt);

  // Scripted before the flag rises again, since the restart runs within the very pass that sees
  // it.
  agent.script("restart", {.fail = "Error: unit is masked"});
  socket.set_status(status_reply(false));
  ASSERT_TRUE(clock->step(2s));
  socket.set_status(status_reply(true));
  ASSERT_TRUE(clock->step(2s));
  EXPECT_EQ(control.snapshot().error,
            "Could not restart after an update: connector error: unit is masked");
}

TEST_F(RemoteAccessControl, RestartFailureHasItsOwnWords) {
  running();
  agent.script("restart", {.fail = "Error: not installed"});
  control.restart();
  // Read before waiting for the worker: the phase has to change within restart() itself.
  EXPECT_EQ(control.snapshot().phase, ConnectorPhase::Starting);
  ASSERT_TRUE(control.wait_idle(10s));
  EXPECT_EQ(control.snapshot().error,
            "Could not restart the service: connector error: not installed");
}

TEST_F(RemoteAccessControl, SilenceOfMoreThanTwentySecondsSaysTheConnectorDidNotStart) {
  control.turn_on(false);
  for (int pass = 0; pass < 10; ++pass) ASSERT_TRUE(clock->step(2s));  // 20 s: not yet
  EXPECT_EQ(control.snapshot().error, std::nullopt);
  // The eleventh pass finds 22 s of silence. The tenth found exactly 20 s, and the comparison is
  // strictly greater.
  ASSERT_TRUE(clock->step(2s));
  EXPECT_EQ(control.snapshot().error, "The connector did not start. See " + log_in_home());
  EXPECT_EQ(control.snapshot().phase, ConnectorPhase::Starting);

  // An answer removes the error only when it begins with the not-started prefix, as this one does.
  socket.set_status(status_reply());
  ASSERT_TRUE(clock->step(2s));
  EXPECT_EQ(control.snapshot().error, std::nullopt);
  EXPECT_EQ(control.snapshot().phase, ConnectorPhase::Running);
}

TEST_F(RemoteAccessControl, SilenceNeverCoversAnotherMessage) {
  control.turn_on(false);
  ASSERT_TRUE(control.wait_idle(10s));
  agent.script("restart", {.fail = "Error: boom"});
  control.restart();
  ASSERT_TRUE(control.wait_idle(10s));
  // 24 s of silence is past the grace period, but the poll writes its message only where no error
  // stands.
  for (int pass = 0; pass < 12; ++pass) ASSERT_TRUE(clock->step(2s));
  EXPECT_EQ(control.snapshot().error, "Could not restart the service: connector error: boom");
}

TEST(RemoteAccessControlWithoutHome, TheLogPathIsRelative) {
  StandInAgent agent;
  // Comes after the agent, whose constructor sets KORVO_HOME; in the other order that variable
  // would be set again and the path would be absolute.
  korvo_testing::ScopedEnv env({{"KORVO_HOME", std::nullopt}, {"HOME", std::nullopt}});
  auto clock = std::make_shared<ManualClock>();
  Control control(clock, [] { return true; });
  control.turn_on(false);
  // 22 s, the first pass beyond the grace period. No socket exists here, so no status can arrive.
  for (int pass = 0; pass < 11; ++pass) ASSERT_TRUE(clock->step(2s));
  EXPECT_EQ(control.snapshot().error, "The connector did not start. See .korvo/agent/agent.log");
}

TEST_F(RemoteAccessControl, OneCodeRequestAtATimeAndExpiredCodesGo) {
  running();
  // Holding the reply keeps the first request open. Otherwise it could finish before the second
  // call, which would then rightly send a request of its own.
  socket.hold_codes();
  control.new_code(Level::Operate);
  control.new_code(Level::Operate);
  EXPECT_TRUE(control.snapshot().minting);
  socket.release_codes();
  ASSERT_TRUE(control.wait_idle(10s));
  EXPECT_EQ(socket.count("new_code"), 1u);
  EXPECT_FALSE(control.snapshot().minting);
  // The level is the one in the reply, Control, and not the Operate that was asked for.
  EXPECT_EQ(control.snapshot().pairing_code,
            (NewCode{"C0DE", "korvo://pair/x", 1700000600, Level::Control}));

  // Starts with a comma so that it can be appended to the reply's other members; the empty case
  // then still leaves valid JSON. A code goes once its expiry is at or below the clock: 3 is above
  // 2 at the first pass and below 4 at the second.
  const std::string in_three_seconds =
      R"(,"expires_at":)" + std::to_string(clock->unix_seconds() + 3);
  const struct {
    std::string expiry;  // the reply's member, or none
    int passes_kept;     // passes of 2 s the code outlives
  } kCases[] = {
      {in_three_seconds, 1},  // the second pass, 4 s on, finds it reached
      {"", 0},                // no expiry reads as 0: gone at the next pass
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expiry);
    socket.set_code(R"({"type":"code","code":"K","link":"korvo://pair/k")" + c.expiry + "}");
    control.clear_code();
    EXPECT_EQ(control.snapshot().pairing_code, std::nullopt);
    control.new_code(Level::View);
    ASSERT_TRUE(control.wait_idle(10s));
    ASSERT_TRUE(control.snapshot().pairing_code);
    for (int pass = 0; pass < c.passes_kept; ++pass) {
      ASSERT_TRUE(clock->step(2s));
      EXPECT_TRUE(control.snapshot().pairing_code);
    }
    ASSERT_TRUE(clock->step(2s));
    EXPECT_EQ(control.snapshot().pairing_code, std::nullopt);
  }
}

// Remote access is never switched on here, so the code request and its error do not depend on the
// poll.
TEST_F(RemoteAccessControl, CodeFailureShowsItsTextAndClearsMinting) {
  socket.set_code(R"({"type":"error","message":"strict device list"})");
  control.new_code(Level::Control);
  ASSERT_TRUE(control.wait_idle(10s));
  EXPECT_FALSE(control.snapshot().minting);
  EXPECT_EQ(control.snapshot().error, "connector error: strict device list");
}

// The clock stands still throughout, so no poll pass can slip a request in, and the last two lines
// are the change and the status that follows it.
TEST_F(RemoteAccessControl, DeviceChangesAreFollowedByAFreshStatus) {
  socket.set_status(R"({"type":"status","label":"fresh","gateway":{"up":true}})");
  const struct {
    std::function<void()> change;
    std::string request;
  } kCases[] = {
      {[&] { control.lower_level("d1", Level::View); },
       R"({"type":"set_level","endpoint_id":"d1","level":"view"})"},
      {[&] { control.revoke("d2"); }, R"({"type":"revoke","endpoint_id":"d2"})"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.request);
    control.clear_code();
    c.change();
    ASSERT_TRUE(control.wait_idle(10s));
    const auto lines = socket.requests();
    // Guards the index below: with fewer than two lines, size() - 2 would wrap around.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], c.request);
    EXPECT_EQ(lines.back(), R"({"type":"status"})");
    ASSERT_TRUE(control.snapshot().status);
    EXPECT_EQ(control.snapshot().status->label, "fresh");
  }
}

TEST_F(RemoteAccessControl, TurnOffDuringAnInstallUninstallsAfterIt) {
  agent.script("install", {.seconds = 3, .fail = ""});
  control.turn_on(false);
  // Real time, because the scripted delay is a real sleep in the program. One second lets the
  // install start and leaves about two before it ends.
  std::this_thread::sleep_for(1s);
  control.turn_off();
  // Off shows at once, while the install is still running and the uninstall waits for its turn.
  EXPECT_EQ(control.snapshot().phase, ConnectorPhase::Off);
  ASSERT_TRUE(control.wait_idle(10s));
  EXPECT_EQ(agent.calls(), (Calls{"service install", "service uninstall"}));
  EXPECT_EQ(control.snapshot().phase, ConnectorPhase::Off);
  EXPECT_EQ(control.snapshot().error, std::nullopt);
}

// No turn_off is called, so the uninstall can only come from the poll being switched off while the
// install runs. The one-second delay keeps the install open until then.
TEST_F(RemoteAccessControl, PollSwitchedOffDuringAnInstallRemovesWhatItStarted) {
  agent.script("install", {.seconds = 1, .fail = ""});
  control.turn_on(false);
  control.start_poll(false);
  ASSERT_TRUE(control.wait_idle(10s));
  EXPECT_EQ(agent.calls(), (Calls{"service install", "service uninstall"}));
}

// The switch count goes 1, 2, 3. The first install fails holding 1 while 3 is current, so its
// error and its reset to Off must not reach the record.
TEST_F(RemoteAccessControl, AnInstallFailingAfterALaterSwitchLeavesThatSwitchAlone) {
  agent.script("install", {.seconds = 1, .fail = "Error: first one failed"});
  control.turn_on(false);
  control.turn_off();
  control.turn_on(false);
  // The program reads its script before it logs the run, so from here a new script can affect only
  // the second install.
  ASSERT_TRUE(calls_are({"service install"}));
  agent.script("install", {});  // for the second install only
  ASSERT_TRUE(control.wait_idle(10s));
  EXPECT_EQ(agent.calls(), (Calls{"service install", "service uninstall", "service install"}));
  const auto now = control.snapshot();
  EXPECT_EQ(now.phase, ConnectorPhase::Starting);
  EXPECT_EQ(now.error, std::nullopt);
}

TEST_F(RemoteAccessControl, StartPollWithFalseOnlyStopsThePolling) {
  running();
  socket.set_code(R"({"type":"error","message":"no"})");
  control.new_code(Level::Control);
  ASSERT_TRUE(control.wait_idle(10s));
  control.start_poll(false);
  const auto before = control.snapshot();
  EXPECT_EQ(before.phase, ConnectorPhase::Running);
  EXPECT_EQ(before.error, "connector error: no");
  const std::size_t asked = socket.requests().size();
  for (int pass = 0; pass < 3; ++pass) ASSERT_TRUE(clock->step(2s));
  // Compares the whole record: the passes must neither clear the error nor turn Running back into
  // Starting for want of a status.
  EXPECT_EQ(control.snapshot(), before);
  EXPECT_EQ(socket.requests().size(), asked);
}

// The clock is never advanced: the first status request is answered, so the check decides without
// sleeping. Each case builds its own agent because the call log only grows.
TEST(RemoteAccessStartPoll, WithTrueRestartsWhenTheFirstStatusAsks) {
  const struct {
    std::optional<std::string> status;
    Calls calls;
  } kCases[] = {
      {status_reply(true), {"service install", "service restart"}},
      {status_reply(false), {"service install"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.calls.size());
    StandInAgent fresh_agent;
    AgentSocket fresh_socket{fresh_agent.home()};
    fresh_socket.set_status(c.status);
    auto fresh_clock = std::make_shared<ManualClock>();
    Control fresh(fresh_clock, [] { return true; });
    fresh.start_poll(true);
    ASSERT_TRUE(fresh.wait_idle(10s));
    EXPECT_EQ(fresh_agent.calls(), c.calls);
  }
}

TEST_F(RemoteAccessControl, TheRestartCheckGivesUpAfterTenSilentSeconds) {
  const auto started = clock->now();
  control.start_poll(true);
  ASSERT_TRUE(calls_are({"service install"}));
  // The poll and the check both sleep on the clock; half-second steps wake the check each time.
  for (int step = 0; step < 200 && !control.wait_idle(20ms); ++step) clock->advance(500ms);
  EXPECT_TRUE(control.wait_idle(1s));
  // The deadline is set when the check begins, after `started`, so a check that kept to its window
  // cannot end before 10 s have passed.
  EXPECT_GE(clock->now() - started, 10s);  // it kept asking for the whole window
  EXPECT_EQ(agent.calls(), (Calls{"service install"}));
}

TEST_F(RemoteAccessControl, ARefusedWorkerUndoesItsOperation) {
  running();
  const auto before = control.snapshot();
  // Created after running(), which needs its own threads, and in force until the test ends.
  jobs::RefuseThreadsForTesting refuse;
  const struct {
    const char* name;
    std::function<void()> operation;
  } kCases[] = {
      {"new_code", [&] { control.new_code(Level::Control); }},
      {"turn_off", [&] { control.turn_off(); }},
      {"turn_on", [&] { control.turn_on(false); }},
      {"restart", [&] { control.restart(); }},
      {"retry", [&] { control.retry(); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    c.operation();
    auto now = control.snapshot();
    EXPECT_EQ(now.error, "failed to spawn thread");
    EXPECT_FALSE(now.minting);
    // The error is the one permitted difference; with it removed, phase, status and code must
    // equal the record from before the operation.
    now.error.reset();
    EXPECT_EQ(now, before);
  }
  EXPECT_EQ(agent.calls(), (Calls{"service install"}));
}

// The names of this process's threads as the kernel keeps them.
std::vector<std::string> thread_names() {
  std::vector<std::string> names;
  // The kernel lists one directory per thread here, with the thread's name in its `comm` file. A
  // thread that ends during the walk gives an empty name.
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream in(task.path() / "comm");
    std::string name;
    std::getline(in, name);
    names.push_back(name);
  }
  return names;
}

TEST_F(RemoteAccessControl, ManyCallersAtOnceWhileThePollRuns) {
  socket.set_status(status_reply());
  const auto poll_threads = [] {
    const auto names = thread_names();
    // The kernel keeps 15 characters of a thread name, so "korvo-remote-access" appears cut to
    // this.
    return std::count(names.begin(), names.end(), "korvo-remote-ac");
  };
  // Ten switches in a row must still leave a single poll thread.
  for (int i = 0; i < 10; ++i) control.turn_on(false);
  // The thread names itself once it runs.
  EXPECT_TRUE(wait_until([&] { return poll_threads() > 0; }));
  EXPECT_EQ(poll_threads(), 1);

  std::atomic<bool> done{false};
  // Keeps the poll making passes while the callers run. Up to the joins the test uses EXPECT and
  // not ASSERT: an early return would destroy a joinable thread and end the process.
  std::thread ticker([&] {
    while (!done) {
      clock->advance(1s);
      std::this_thread::sleep_for(1ms);
    }
  });
  std::vector<std::thread> callers;
  for (int t = 0; t < 8; ++t) {
    callers.emplace_back([&, t] {
      for (int i = 0; i < 12; ++i) {
        // Thread t starts at a different operation, so the kinds overlap. In 12 rounds each caller
        // makes three calls of each kind; t = 1 begins with turn_on, turn_off, new_code, snapshot.
        switch ((t + i) % 4) {
          case 0: (void)control.snapshot(); break;
          case 1: control.turn_on(false); break;
          case 2: control.turn_off(); break;
          default: control.new_code(Level::Control); break;
        }
      }
    });
  }
  for (auto& c : callers) c.join();
  EXPECT_EQ(poll_threads(), 1);
  // Asked for after every caller has been joined, so this is the last switch, and its outcome must
  // be the final one whatever order the callers ran in.
  control.turn_off();
  EXPECT_TRUE(control.wait_idle(60s));
  done = true;
  ticker.join();
  const auto calls = agent.calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "service uninstall");
  EXPECT_EQ(control.snapshot().phase, ConnectorPhase::Off);
}

}  // namespace
}  // namespace korvo::gui::remote_access
