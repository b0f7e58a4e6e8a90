#include "korvo/gui/window/session/command_workers.h"

#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/updater/test_release.h"
#include "korvo/gui/window/session/dasko_command.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "testing/scoped_env.h"
#include "testing/scripted_api.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using korvo_testing::Reply;
using korvo_testing::ScopedEnv;
using korvo_testing::ScriptedApi;
using korvo_testing::TempDir;
using updater::write_stand_in;

TEST(RunDaskoCommand, TurnsWhatTheCommandPrintedIntoOneText) {
  const struct {
    std::string_view body;
    DaskoCommandResult expected;
  } kCases[] = {
      {"exit 0", {false, "Done."}},
      {"exit 1", {true, "The command failed."}},
      {"printf 'a\\n'; printf ' b \\n' >&2", {false, "a\nb"}},
      {"echo b >&2; exit 3", {true, "b"}},
      {"echo \"$*|$DASKO_HOME|$DASKO_SESSION\"", {false, "--session work server restart|/h|"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.body);
    TempDir dir;
    ScopedEnv env({{"DASKO_BIN", write_stand_in(dir.path() / "dasko", c.body).string()},
                   {"DASKO_SESSION", "x"}});
    EXPECT_EQ(run_dasko_command("/h", "work", {"server", "restart"}), c.expected);
  }
}

TEST(RunDaskoCommand, WithoutADaemonBinaryNothingStarts) {
  TempDir empty;
  ScopedEnv env({{"DASKO_BIN", std::nullopt},
                 {"PATH", empty.path().string()},
                 {"HOME", empty.path().string()}});
  EXPECT_EQ(run_dasko_command("/h", std::nullopt, {"server", "stop"}),
            (DaskoCommandResult{true, "dasko binary not found on PATH"}));
}

// The requests of `api` whose method is `method`.
std::vector<std::string> requests(const ScriptedApi& api, std::string_view method) {
  std::vector<std::string> out;
  for (const auto& line : api.lines()) {
    if (line.find(fmt::format("\"method\":\"{}\"", method)) != std::string::npos) {
      out.push_back(line);
    }
  }
  return out;
}

TEST(RunAgentCommand, PromptsAnIdleFocusedPaneByIdElseTheNewAgentByName) {
  for (const bool idle : {true, false}) {
    SCOPED_TRACE(idle);
    ScriptedApi api;
    api.answer_result("{}");
    api.answer_result("agent.list", R"({"agents": []})");
    if (idle) {
      api.answer_result("pane.current", R"({"pane": "%3"})");
    } else {
      api.answer("pane.current", Reply::error("not_found", "no focused pane"));
    }
    const AgentLaunch launched =
        run_agent_command(api.client, "/src/app", "fox", "claude", {"--model", "m"}, "go");
    const auto expected_pane = idle ? std::optional<std::string>("%3") : std::nullopt;
    EXPECT_EQ(launched, AgentLaunch(AgentStarted{"started claude as fox", expected_pane}));
    const auto prompts = requests(api, "agent.prompt");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].find(idle ? R"("target":"%3")" : R"("target":"fox")"), std::string::npos)
        << prompts[0];
    EXPECT_EQ(requests(api, "pane.focus").size(), idle ? 1u : 0u);
  }
}

TEST(RunAgentCommand, AFailedStepEndsWithItsText) {
  ScriptedApi api;
  api.answer_result("{}");
  api.answer("workspace.open", Reply::error("bad_path", "no such folder"));
  EXPECT_EQ(run_agent_command(api.client, "/nope", "fox", "pi", {}, "go"),
            AgentLaunch(std::string("control API error: bad_path: no such folder")));
  EXPECT_TRUE(requests(api, "agent.start").empty());
}

TEST(OpenSavedWorkspace, RefusesAnotherSessionsOrAnUnsavedMachinesWorkspace) {
  testing::AttachFixture f;
  auto view = f.open_window();
  const struct {
    settings::SavedWorkspace workspace;
    std::string toast;
  } kCases[] = {
      {{"other", "local", "/src/app", "  Proj "}, "Proj belongs to another session"},
      {{std::nullopt, "gone", "/src/app/", ""}, "app is on a machine that is no longer saved"},
      // A blank name and a path of slashes alone read as the root folder.
      {{"other", "local", "///", " "}, "/ belongs to another session"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.toast);
    view->status_text = "before";
    view.update(
        [&](KorvoView& v, korvo_ui::Context& cx) { open_saved_workspace(v, cx, c.workspace); });
    ASSERT_FALSE(view->toasts.entries().empty());
    EXPECT_EQ(view->toasts.entries().back().message, c.toast);
    EXPECT_EQ(view->status_text, "before") << "nothing opens";
  }
  view.update([](KorvoView& v, korvo_ui::Context& cx) {
    open_saved_workspace(v, cx, {std::nullopt, "local", "~/src/app", ""});
  });
  EXPECT_EQ(view->status_text, "opening app…");
}

}  // namespace
}  // namespace korvo::gui
