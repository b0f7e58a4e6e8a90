// Tests of what the layout says of panes: terminal titles, tab labels, the command running in a
// pane, the idle pane, and the explanation of a worktree that cannot be removed.
#include "korvo_client/control_layout.h"

#include <gtest/gtest.h>

#include "korvo_client/control_test_support.h"
#include "korvo_client/json.h"
#include "testing/json_line_server.h"
#include "testing/scripted_api.h"

namespace korvo_client::control {
namespace {

using korvo_testing::Reply;
using korvo_testing::ScriptedApi;

TEST(TerminalTitles, KeepsTrimmedTitlesTheLastOneWinning) {
  const Json terminals = korvo_client::parse_json_or_discarded(R"([
      {"pane_id":"%1","terminal_title":"first"},
      {"pane_id":"%1","terminal_title":" second "},
      {"pane_id":"%1","terminal_title":"  "},
      {"pane_id":"%1","terminal_title":7},
      {"pane_id":"%2","terminal_title":"\u00a0\u3000"},
      {"pane_id":3,"terminal_title":"numbered"},
      {"terminal_title":"no pane"},
      "%4",
      {"pane_id":"%5","terminal_title":"\tmake test\n"}])");
  EXPECT_EQ(terminal_titles(terminals),
            (std::map<std::string, std::string>{{"%1", "second"}, {"%5", "make test"}}));
  EXPECT_EQ(terminal_titles(
                korvo_client::parse_json_or_discarded(R"({"pane_id":"%1","terminal_title":"x"})")),
            (std::map<std::string, std::string>{}));
}

TEST(TabLabel, NameThenKindThenNumber) {
  const struct {
    const char* name;
    const char* kind;
    std::uint16_t index;
    const char* label;
  } kCases[] = {
      {"build", "orch", 2, "build"},
      {"", "git", 2, "Git"},
      {"", "orch", 2, "Board"},
      {"", "mission", 2, "Mission"},
      {"", "panes", 4, "4"},
      {"", "Git", 4, "4"},
      {"", "", 0, "0"},
      {"", "editor", 65535, "65535"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    Tab tab;
    tab.name = c.name;
    tab.kind = c.kind;
    tab.index = c.index;
    EXPECT_EQ(tab.label(), c.label);
  }
}

TEST(RunningCommand, SeesCommandsButNotShellsAtTheirPrompt) {
  const struct {
    const char* title;
    const char* command;  // nullptr: nothing runs
  } kCases[] = {
      {"", nullptr},
      {"   ", nullptr},
      {"~/src/app", nullptr},
      {"/tmp", nullptr},
      {"zsh", nullptr},
      {"bash ~/code", nullptr},
      {"  fish   /srv/www  ", nullptr},
      {"nu\u00a0~/code", nullptr},  // split at non-ASCII white space too
      {"sh", nullptr},
      {"elvish ~", nullptr},
      {"bash ~/my code", "bash ~/my code"},
      {"zsh -l", "zsh -l"},
      {"bash code", "bash code"},
      {"vim notes.md", "vim notes.md"},
      {"/bin/zsh -l", "/bin/zsh -l"},
      {"/bin/zsh", nullptr},  // a bare path, though it names a shell
      {"zshrc", "zshrc"},
      {"Bash", "Bash"},
      {"~/src/app (main)", "~/src/app (main)"},
      {"  htop  ", "htop"},
      {"\u3000htop\u2003", "htop"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.title);
    auto command = running_command(c.title);
    if (c.command == nullptr) {
      EXPECT_EQ(command, std::nullopt);
    } else {
      EXPECT_EQ(command, std::string(c.command));
    }
  }
}

TEST(IdlePane, TheFocusedPaneWhenNoAgentAndNoCommandRunsInIt) {
  const struct {
    const char* name;
    const char* current;
    const char* agents;
    const char* inventory;  // nullptr: the inventory fails
    std::size_t requests;
    const char* idle;  // nullptr: none
  } kCases[] = {
      {"shell prompt", R"({"pane":"%1"})", R"({"agents":[{"pane":"%2","agent":"claude"}]})",
       kInventory, 3, "%1"},
      {"agent in the pane", R"({"pane":"%1"})", R"({"agents":[{"pane":"%1","agent":"claude"}]})",
       kInventory, 2, nullptr},
      {"agent row without a kind does not count", R"({"pane":"%1"})",
       R"({"agents":[{"pane":"%1"}]})", kInventory, 3, "%1"},
      {"command in the title", R"({"pane":"%2"})", R"({"agents":[]})", kInventory, 3, nullptr},
      {"blank title", R"({"pane":"%5"})", R"({"agents":[]})", kInventory, 3, "%5"},
      {"no title", R"({"pane":"%9"})", R"({"agents":[]})", kInventory, 3, "%9"},
      {"inventory fails", R"({"pane":"%2"})", R"({"agents":[]})", nullptr, 3, "%2"},
      {"no focused pane", R"({"pane":null})", R"({"agents":[]})", kInventory, 1, nullptr},
      {"no result", R"(null)", R"({"agents":[]})", kInventory, 1, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedApi api;
    api.answer_result("pane.current", c.current);
    api.answer_result("agent.list", c.agents);
    if (c.inventory != nullptr) {
      api.answer_result("terminal.backend.inventory", c.inventory);
    } else {
      api.answer("terminal.backend.inventory", Reply::error("unavailable", "no backend"));
    }
    auto idle = idle_pane(api.client);
    ASSERT_TRUE(idle.has_value()) << idle.error().message();
    if (c.idle == nullptr) {
      EXPECT_EQ(*idle, std::nullopt);
    } else {
      EXPECT_EQ(*idle, std::string(c.idle));
    }
    auto lines = api.lines();
    EXPECT_EQ(lines.size(), c.requests);
    const char* kLines[] = {
        R"({"id":"1","method":"pane.current","params":{}})",
        R"({"id":"2","method":"agent.list","params":{}})",
        R"({"id":"3","method":"terminal.backend.inventory","params":{}})",
    };
    for (std::size_t i = 0; i < lines.size() && i < 3; ++i) EXPECT_EQ(lines[i], kLines[i]);
  }
}

TEST(IdlePane, FailsWhenTheCurrentPaneOrTheAgentListFails) {
  {
    ScriptedApi api;
    api.answer("pane.current", Reply::error("busy", "current"));
    auto idle = idle_pane(api.client);
    ASSERT_FALSE(idle.has_value());
    EXPECT_EQ(control_text(idle.error()), "busy: current");
  }
  {
    ScriptedApi api;
    api.answer_result("pane.current", R"({"pane":"%1"})");
    api.answer("agent.list", Reply::error("busy", "agents"));
    auto idle = idle_pane(api.client);
    ASSERT_FALSE(idle.has_value());
    EXPECT_EQ(control_text(idle.error()), "busy: agents");
  }
}

TEST(WorktreeBlockers, ExplainsOnlyTheInUseRefusal) {
  ScriptedApi api;
  api.answer("worktree.remove",
             Reply::error("worktree_in_use", "2 panes still run in /w/fix: %3, %4"));
  auto removed = remove_worktree(api.client, "/w/fix", false);
  ASSERT_FALSE(removed.has_value());
  EXPECT_EQ(worktree_blockers(removed.error()), "2 panes still run in /w/fix: %3, %4");

  const struct {
    const char* name;
    Error error;
    std::optional<std::string> blockers;
  } kCases[] = {
      {"code alone", error::Control{"worktree_in_use"}, "it is still in use"},
      {"empty message", error::Control{"worktree_in_use: "}, "it is still in use"},
      {"colons and blanks", error::Control{"worktree_in_use:: \t "}, "it is still in use"},
      {"message without a blank", error::Control{"worktree_in_use:busy"}, "busy"},
      {"other code", error::Control{"not_found: worktree_in_use"}, std::nullopt},
      {"shorter than the code", error::Control{"worktree_in_us"}, std::nullopt},
      {"empty", error::Control{""}, std::nullopt},
      {"not a control error", error::Machine{"worktree_in_use: busy"}, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(worktree_blockers(c.error), c.blockers);
  }
}

}  // namespace
}  // namespace korvo_client::control
