// The home composer's send against the fake daemon: without a workspace, a new repository under
// the sessions folder runs the preferred agent.
#include "korvo/gui/home/home_prompt.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "korvo/gui/home/choices.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/home/home_test_support.h"
#include "korvo/gui/home/home_window_test_support.h"
#include "korvo/gui/jobs/pane_messages.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/jobs/workspace_messages.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/dialogs/dialogs.h"
#include "korvo/gui/window/root/home_neighbours.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo_client/surface.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using korvo_testing::TempDir;
using testing::has_toast;
using testing::home_agent;
using testing::home_key;
using testing::open_home_with;
using testing::ServedWindow;
using testing::set_home_prompt;

void press(korvo_ui::Entity<KorvoView>& view, const korvo_ui::KeyDownEvent& e) {
  view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    home::home_key_down(v, e, cx, *home_neighbours(v, cx));
  });
}

// Whether `wanted` occurs in `methods` in its order (the window's own reads come between).
bool in_order(const std::vector<std::string>& methods, const std::vector<std::string>& wanted) {
  std::size_t next = 0;
  for (const auto& m : methods) {
    if (next < wanted.size() && m == wanted[next]) ++next;
  }
  return next == wanted.size();
}

TEST(SendHomePrompt, WithoutAWorkspaceANewRepositoryUnderSessionsRunsThePreferredAgent) {
  ServedWindow s(R"({"pane.current": {"result": {"pane": "%7"}}})");
  ASSERT_TRUE(s.attached);
  KorvoView& v = *s.w.view;
  const auto sessions = s.f.shell().config_dir() / "sessions";
  std::filesystem::create_directories(sessions / "taken-name");
  v.lists.agents = {korvo_client::control::AgentInfo{.pane = "%1", .name = "busy-agent"}};
  open_home_with(v, {home_agent("claude", "Claude", {"Opus"}), home_agent("pi", "Pi", {"sol"})});
  set_home_prompt(v, "  write the tests  ");
  const std::vector<std::string> args = home::agent_launch_args(v);
  press(s.w.view, home_key("enter", "", true, true));  // Ctrl+Shift+Enter
  EXPECT_EQ(v.pages.get<HomeState>().notice, "starting pi…");
  press(s.w.view, home_key("enter", "", true, true));  // while it runs: nothing more starts
  ASSERT_TRUE(s.sent());

  EXPECT_TRUE(in_order(
      s.methods(), {"workspace.open", "pane.current", "agent.start", "pane.focus", "agent.prompt"}))
      << fmt::format("{}", fmt::join(s.methods(), " "));
  const auto start = s.f.log_lines_containing("\"method\":\"agent.start\"");
  ASSERT_EQ(start.size(), 1u);
  const auto name_at = start[0].find("\"name\":\"") + 8;
  const std::string name = start[0].substr(name_at, start[0].find('"', name_at) - name_at);
  EXPECT_NE(name, "taken-name");
  EXPECT_NE(name, "busy-agent");
  EXPECT_NE(start[0].find("\"kind\":\"pi\""), std::string::npos) << start[0];
  std::string quoted;
  for (const auto& a : args) quoted += (quoted.empty() ? "\"" : ",\"") + a + "\"";
  EXPECT_NE(start[0].find("\"args\":[" + quoted + "]"), std::string::npos) << start[0];
  const auto open = s.f.log_lines_containing("\"method\":\"workspace.open\"");
  EXPECT_NE(open.at(0).find((sessions / name).string()), std::string::npos) << open[0];
  const auto prompt = s.f.log_lines_containing("\"method\":\"agent.prompt\"");
  EXPECT_NE(prompt.at(0).find("write the tests\""), std::string::npos) << prompt[0];
  EXPECT_EQ(std::system(fmt::format("git -C '{}' rev-parse --git-dir >/dev/null 2>&1",
                                    (sessions / name).string())
                            .c_str()),
            0);
  EXPECT_TRUE(has_toast(v, fmt::format("started pi as {}", name)));
  EXPECT_EQ(v.pages.get<HomeState>().notice, "");
}

}  // namespace
}  // namespace korvo::gui
