// korvo/gui/tasks/task_scope_test.cpp — the tasks page's machine scope through the stand-in ssh:
// the scope machine's list, refreshed at most every four seconds and never while one is in flight,
// and this computer's list once the machine goes.
#include "korvo/gui/tasks/task_scope.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/tasks_view.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"
#include "testing/scoped_env.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::AttachFixture;

// A machine "m1" reached through the fake ssh, whose daemon is a second fake server (session
// "m1", with a log of its own) on this computer.
struct RemoteScope {
  explicit RemoteScope(std::string_view m1_task_list) : view(start(f, m1_task_list)) {
    EXPECT_TRUE(f.tick_until(view, [](const KorvoView& v) { return v.lists.tasks_received; }));
    EXPECT_TRUE(f.settle_machine_lists(view));
    korvo_client::machines::MachineInfo m1;
    m1.id = "m1";
    m1.destination = "box";
    m1.remote_binary = FAKE_DASKO_PATH;
    m1.preferred_session = "m1";
    m1.enabled = true;
    view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      v.machines.push_back(m1);
      // Shown as the window's machine, so it counts as visible; the endpoint stays this one.
      v.current_machine = m1;
      v.pages.get<tasks::TasksPageState>().scope_machine = std::optional<std::string>("m1");
      tasks::open_tasks_page(v, cx, false);
    });
  }
  static korvo_ui::Entity<KorvoView> start(AttachFixture& f, std::string_view m1_task_list) {
    f.script(R"({"api": {"replies": {"task.list": {"result": {"tasks": [{"id": "here"}]}}}}})");
    f.start_server("default");
    {
      korvo_testing::ScopedEnv m1_env({{"FAKE_DASKO_LOG", m1_log(f).string()},
                                       {"FAKE_DASKO_SCRIPT", m1_script(f).string()}});
      std::ofstream(m1_script(f)) << fmt::format(
          R"({{"api": {{"replies": {{"task.list": {}}}}}}})", m1_task_list);
      f.start_server("m1");
    }
    return f.open_window();
  }
  static std::filesystem::path m1_log(const AttachFixture& f) {
    return f.session_dir("default") / "m1.log";
  }
  static std::filesystem::path m1_script(const AttachFixture& f) {
    return f.session_dir("default") / "m1.json";
  }
  std::size_t m1_lists() const {
    std::ifstream in(m1_log(f));
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) {
      n += line.find(R"("method":"task.list")") != std::string::npos;
    }
    return n;
  }
  void advance(std::chrono::milliseconds d) { f.shell().clock.advance(d); }

  korvo_testing::ScopedEnv ssh{{{"DASKO_SSH", (std::filesystem::path(FAKE_DASKO_PATH).parent_path() /
                                              "fake-ssh")
                                                 .string()}}};
  AttachFixture f;
  korvo_ui::Entity<KorvoView> view;
};

TEST(TasksView, TheScopeMachinesListComesAtMostEveryFourSeconds) {
  RemoteScope s(R"({"result": {"tasks": [{"id": "m7", "status": "running"}]}})");
  EXPECT_EQ(tasks::task_scope_endpoint(*s.view), "m1");
  EXPECT_TRUE(tasks::task_list_pending(*s.view)) << "the skeleton shows until m1 answers";
  ASSERT_TRUE(
      s.f.tick_until(s.view, [](const KorvoView& v) { return !tasks::task_list_pending(v); }));
  ASSERT_EQ(tasks::scope_task_list(*s.view).size(), 1u);
  EXPECT_EQ(tasks::scope_task_list(*s.view)[0].id, "m7");
  EXPECT_EQ(s.m1_lists(), 1u);
  s.f.tick_for(s.view, 100ms);
  const Instant fetched =
      *s.view->pages.get<tasks::TasksPageState>().endpoint_tasks.at("m1").last_fetch;
  EXPECT_EQ(tasks::scope_tasks_refresh_due(*s.view, fetched), fetched + 4s)
      << "the resting tick's wake";
  s.advance(3900ms);
  s.f.tick_for(s.view, 100ms);
  EXPECT_EQ(s.m1_lists(), 1u) << "not before 4 s";
  s.advance(100ms);
  ASSERT_TRUE(s.f.tick_until(s.view, [&](const KorvoView&) { return s.m1_lists() == 2; }));

  // m1 goes: the page shows this computer's list again.
  s.view.update([](KorvoView& v, korvo_ui::Context&) { v.current_machine.reset(); });
  EXPECT_EQ(tasks::task_scope_endpoint(*s.view), std::nullopt);
  ASSERT_EQ(tasks::scope_task_list(*s.view).size(), 1u);
  EXPECT_EQ(tasks::scope_task_list(*s.view)[0].id, "here");
}

TEST(TasksView, NoSecondListWhileOneIsInFlight) {
  RemoteScope s(R"({"silence": true})");
  ASSERT_TRUE(s.f.tick_until(s.view, [&](const KorvoView&) { return s.m1_lists() == 1; }));
  s.advance(10s);
  s.f.tick_for(s.view, 200ms);
  EXPECT_EQ(s.m1_lists(), 1u);
  EXPECT_TRUE(tasks::task_list_pending(*s.view));
}

}  // namespace
}  // namespace korvo::gui
