// korvo/gui/jobs/pane_jobs_test.cpp — the pane job bodies against a scripted daemon on a real
// socket: the texts each job reports and the requests it sends, in order.
#include "korvo/gui/jobs/pane_jobs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "korvo/gui/jobs/job_texts_test_support.h"
#include "korvo_client/json.h"
#include "testing/scripted_api.h"

namespace korvo::gui::jobs {
namespace {

using korvo_testing::Reply;
using korvo_testing::ScriptedApi;
using test_support::text_of;

// The method of each request the daemon received, in order.
std::vector<std::string> methods(const ScriptedApi& api) {
  std::vector<std::string> out;
  // Requests are kept in arrival order, so comparing this list also checks the order of a job's
  // calls.
  for (const auto& line : api.lines())
    out.push_back(korvo_client::parse_json_or_discarded(line)["method"]);
  return out;
}

// Table test: each row runs one job against its own scripted daemon, so requests from one row
// can't show up in the next.
TEST(PaneJobs, ReportTheirTextsAndSendTheirRequests) {
  struct Case {
    const char* name;
    std::function<PaneMessage(ControlTarget)> job;
    // Empty for the focused-pane commands, which report only errors.
    std::string text;
    std::vector<std::string> requests;
  } cases[] = {
      {"close pane",
       [](ControlTarget t) { return close_pane(std::move(t), "%3", "build"); },
       "closed build",
       {"pane.close"}},
      {"rename alias",
       [](ControlTarget t) { return rename_pane_alias(std::move(t), "%3", "api"); },
       "renamed to api",
       {"agent.name"}},
      {"close workspace",
       [](ControlTarget t) { return close_workspace(std::move(t), "w1", "korvo"); },
       "closed korvo",
       {"workspace.close"}},
      {"new worktree",
       [](ControlTarget t) { return new_worktree(std::move(t), 2, "feat"); },
       "created a new worktree feat",
       {"worktree.create"}},
      {"zoom focused",
       [](ControlTarget t) { return zoom_focused_pane(std::move(t)); },
       "",
       {"pane.current", "pane.zoom"}},
      {"close focused",
       [](ControlTarget t) { return close_focused_pane(std::move(t)); },
       "",
       {"pane.current", "pane.close"}},
  };
  for (const auto& k : cases) {
    ScriptedApi api;
    // Set for every row, though only the focused rows ask for it; jobs given a pane or workspace
    // id must not send pane.current, and the request check below would catch it.
    api.answer_result("pane.current", R"({"pane":"%9"})");
    api.answer_result("pane.zoom", R"({"enabled":true})");
    EXPECT_EQ(text_of(k.job(api.client)), k.text) << k.name;
    // The whole lists are compared, so a missing, extra or swapped request fails the row named
    // here.
    EXPECT_EQ(methods(api), k.requests) << k.name;
  }
}

// Covers both outcomes of the first step: on success its pane id "%9" becomes the target of the
// second request, on failure the second request is never sent.
TEST(PaneJobs, FocusedPaneComesFirstAndItsFailureIsTheCommands) {
  ScriptedApi api;
  api.answer_result("pane.current", R"({"pane":"%9"})");
  ASSERT_EQ(text_of(fork_focused_agent(api.client)), "");
  // An ASSERT, because the next line indexes the second request and must not run when there is
  // none.
  ASSERT_EQ(api.lines().size(), 2u);
  EXPECT_EQ(korvo_client::parse_json_or_discarded(api.lines()[1])["params"]["target"], "%9");

  ScriptedApi failing;
  failing.answer("pane.current", Reply::error("no_pane", "nothing focused"));
  EXPECT_EQ(text_of(fork_focused_agent(failing.client)),
            "error: control API error: no_pane: nothing focused");
  // Just the lookup was sent: the fork stopped at the error instead of going on without a pane.
  EXPECT_EQ(methods(failing), std::vector<std::string>{"pane.current"});
}

TEST(PaneJobs, AnEmptyAliasClearsTheName) {
  ScriptedApi api;
  api.answer_result("pane.current", R"({"pane":"%2"})");
  // std::get throws if the job returned another kind of message, which fails the test too.
  auto named = std::get<PaneOutcome>(name_focused_agent(api.client, ""));
  EXPECT_FALSE(named.error);
  // Request 0 is the pane.current lookup, so the naming request is at index 1. Comparing all of
  // its params also rules out an empty alias sent beside "clear".
  EXPECT_EQ(korvo_client::parse_json_or_discarded(api.lines()[1])["params"],
            korvo_client::parse_json_or_discarded(R"({"pane":"%2","clear":true})"));
}

}  // namespace
}  // namespace korvo::gui::jobs
