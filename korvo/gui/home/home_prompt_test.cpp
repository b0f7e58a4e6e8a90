#include "korvo/gui/home/home_prompt.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/home/home_state.h"
#include "korvo/gui/home/home_test_support.h"
#include "korvo/gui/home/home_window_state.h"
#include "korvo/gui/home/home_window_test_support.h"
#include "korvo/gui/jobs/pane_messages.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/jobs/workspace_messages.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using korvo_client::agents::AgentConfig;
using testing::home_agent;
using testing::home_workspace;
using testing::HomeWindow;
using testing::open_home_with;
using testing::ServedWindow;
using testing::set_home_prompt;

TEST(SendHomePrompt, RefusalsOnlySetTheStatusLine) {
  HomeWindow h;
  KorvoView& v = *h.w.view;
  korvo_client::machines::MachineInfo box;
  box.id = "box";  // saved without an SSH profile: no control connection
  const struct {
    const char* name;
    std::string prompt;
    std::vector<AgentConfig> configs;
    bool on_box;
    std::string notice;
  } kCases[] = {
      {"blank", " \n\t ", {home_agent("claude", "Claude")}, false, "Write a prompt to send."},
      {"no agent", "fix it", {}, false, "Pick an installed agent."},
      {"no control", "fix it", {home_agent("pi", "Pi")}, true, "No control connection for `w`."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    v.machines = c.on_box ? std::vector{box} : std::vector<korvo_client::machines::MachineInfo>{};
    v.current_machine = c.on_box ? std::optional(box) : std::nullopt;
    v.endpoint = c.on_box ? std::optional<std::string>("box") : std::nullopt;
    v.screen.emplace();
    if (c.on_box) v.screen->workspaces = {home_workspace("w", "/srv/w")};
    open_home_with(v, c.configs);
    set_home_prompt(v, c.prompt);
    h.w.view.update([](KorvoView& v, korvo_ui::Context& cx) { home::send_home_prompt(v, cx); });
    EXPECT_EQ(v.pages.get<HomeState>().notice, c.notice);
    EXPECT_FALSE(v.pages.get<HomeState>().sending);
    EXPECT_FALSE(v.results->workspace_start.rx.try_recv()) << "nothing started";
  }
}

TEST(SendHomePrompt, AWorkerThatCannotStartLeavesTheFlagClear) {
  HomeWindow h;
  open_home_with(*h.w.view, {home_agent("claude", "Claude")});
  set_home_prompt(*h.w.view, "go");
  jobs::RefuseThreadsForTesting refuse;
  h.w.view.update([](KorvoView& v, korvo_ui::Context& cx) { home::send_home_prompt(v, cx); });
  EXPECT_FALSE(h.w.view->pages.get<HomeState>().sending);
  EXPECT_EQ(h.w.view->pages.get<HomeState>().notice,
            "couldn't start the agent: failed to spawn thread");
}

TEST(SendHomePrompt, AFailedStartKeepsTheTextAndPickersAndSaysWhy) {
  ServedWindow s(R"({"agent.start": {"error": {"code": "busy", "message": "no room"}}})");
  ASSERT_TRUE(s.attached);
  KorvoView& v = *s.w.view;
  open_home_with(v, {home_agent("claude", "Claude", {"Opus", "Sonnet"})});
  v.pages.get<HomeState>().models.selected = 1;
  set_home_prompt(v, "go");
  s.w.view.update([](KorvoView& v, korvo_ui::Context& cx) { home::send_home_prompt(v, cx); });
  ASSERT_TRUE(s.sent());
  EXPECT_EQ(v.pages.get<HomeState>().notice.rfind("couldn't start the agent: ", 0), 0u)
      << v.pages.get<HomeState>().notice;
  EXPECT_NE(v.pages.get<HomeState>().notice.find("no room"), std::string::npos);
  EXPECT_EQ(v.pages.get<home::HomeWindow>().home_prompt->shared_text->text(), "go");
  EXPECT_EQ(*v.pages.get<HomeState>().models.selected_text(), "Sonnet");
}

}  // namespace
}  // namespace korvo::gui
