// korvo/gui/jobs/spawn_test.cpp — the worker mechanism: a refused thread runs nothing, a closed
// window drops a late message, and quitting while a job waits on a daemon exits at once.
#include "korvo/gui/jobs/spawn.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "korvo/gui/jobs/pane_jobs.h"
#include "korvo/gui/jobs/task_jobs.h"
#include "korvo_client/thread_name.h"
#include "testing/scripted_api.h"

namespace korvo::gui::jobs {
namespace {

using namespace std::chrono_literals;
using korvo_testing::Reply;
using korvo_testing::ScriptedApi;

TEST(Spawn, ARefusedThreadRunsNothingAndTheNextStartWorks) {
  auto [tx, rx] = korvo_client::channel::unbounded<TasksMessage>();
  {
    RefuseThreadsForTesting refuse;
    auto started = start_job(tx, [] { return TasksMessage(ActionOutcome{false, "ran"}); });
    EXPECT_FALSE(started);
  }
  EXPECT_FALSE(rx.try_recv());
  ASSERT_TRUE(start_job(tx, [] { return TasksMessage(ActionOutcome{false, "ran"}); }));
  auto m = rx.recv_timeout(5s);
  ASSERT_TRUE(m);
  EXPECT_EQ(std::get<ActionOutcome>(*m).text, "ran");
}

// Linux gives a new thread its creator's name; a job must not show as the window that started it.
TEST(Spawn, AnUnnamedJobDoesNotCarryItsStartersName) {
  std::atomic<bool> done{false};
  std::string seen = "<not run>";
  std::thread starter([&] {
    korvo_client::thread_name::set_current("korvo-window-probe");
    ASSERT_TRUE(spawn_job([&] {
      char name[16] = {};
      ::pthread_getname_np(::pthread_self(), name, sizeof name);
      seen = name;
      done = true;
    }));
  });
  starter.join();
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(done);
  EXPECT_EQ(seen, "") << "grouped as a worker";
}

TEST(Spawn, AClosedWindowDropsTheLateMessage) {
  ScriptedApi api;
  api.answer("pane.close", Reply::silence());  // the daemon never answers
  auto [tx, rx] = korvo_client::channel::unbounded<PaneMessage>();
  const auto before = std::chrono::steady_clock::now();
  ASSERT_TRUE(start_job(tx, [client = api.client]() mutable {
    return close_pane(ControlTarget(client), "%1", "x");
  }));
  { auto gone = std::move(rx); }  // the window closes: its receiver goes
  EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
  // The job still waits on the daemon; its send later fails silently.
}

// Starts a job that waits on a daemon that never answers, then quits the process.
[[noreturn]] void quit_while_a_job_waits() {
  ScriptedApi api;
  api.answer("pane.close", Reply::silence());
  auto channel = korvo_client::channel::unbounded<PaneMessage>();
  (void)start_job(channel.first, [client = api.client]() mutable {
    return close_pane(ControlTarget(client), "%1", "x");
  });
  std::this_thread::sleep_for(100ms);  // the job is inside its request
  std::exit(0);
}

TEST(SpawnDeathTest, QuittingWhileAJobWaitsExitsAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EXIT(quit_while_a_job_waits(), testing::ExitedWithCode(0), "");
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
}

}  // namespace
}  // namespace korvo::gui::jobs
