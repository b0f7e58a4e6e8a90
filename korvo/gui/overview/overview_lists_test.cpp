// korvo/gui/overview/overview_lists_test.cpp — what the overview derives on every render: its
// heading and summary, the GitHub gate, which workspaces show, the newest chat line and the open
// work's order.
#include "korvo/gui/overview/overview_lists.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/github_repos.h"
#include "korvo/gui/session_view/chat_summary.h"

namespace korvo::gui::overview {
namespace {

using settings::SavedWorkspace;
using tolka_chat::ChatThread;

// White space inside the name has to survive: "Ana Lee" keeps its space, while the tab and newline
// around "Ana" go.
TEST(OverviewHeading, TrimsTheChatNameAndDropsTheCommaWithoutOne) {
  const struct {
    std::string_view name, heading;
  } kCases[] = {{"", "Welcome back"},
                {"   ", "Welcome back"},
                {"\t Ana \n", "Welcome back, Ana"},
                {"Ana Lee", "Welcome back, Ana Lee"}};
  for (const auto& c : kCases) {
    // Names the failing row of the table, since every case shares the one EXPECT line.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(overview_heading(c.name), c.heading);
  }
}

// Covers each part alone, both together and neither. An absent count and a count of 0 must give
// the same line, and 1 and 2 or more pick different word forms.
TEST(OverviewSummary, CountsWorkingAgentsAndOpenPullRequestsOnlyPastTheGate) {
  const struct {
    std::size_t working;
    std::optional<std::size_t> pulls;
    std::string_view line;
  } kCases[] = {
      {1, std::nullopt, "1 agent working"},
      {0, std::nullopt, "All quiet. Open a workspace to start something."},
      {0, 0, "All quiet. Open a workspace to start something."},
      {1, 1, "1 agent working · 1 open pull request"},
      {3, 2, "3 agents working · 2 open pull requests"},
      {0, 4, "4 open pull requests"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(overview_summary(c.working, c.pulls), c.line);
  }
}

TEST(OverviewSummary, TheGitHubGateClosesOnlyWhenGhIsMissingOrASettingIsOff) {
  GithubState ready;
  ready.status = GithubAccountStatus::SignedIn;
  GithubState advice;
  advice.status = GithubAccountStatus::Advice;
  advice.advice = "Run gh auth login";
  // Copied from `advice`, so the two states differ only in the flag and the flag alone must
  // explain the different result.
  GithubState missing = advice;
  missing.gh_missing = true;
  EXPECT_TRUE(github_gate(true, true, ready));
  EXPECT_TRUE(github_gate(true, true, advice)) << "signed out still shows why";
  EXPECT_TRUE(github_gate(true, true, GithubState{})) << "still checking";
  EXPECT_FALSE(github_gate(true, true, missing));
  // Each setting is switched off on its own with a ready account, so neither can stand in for the
  // other.
  EXPECT_FALSE(github_gate(false, true, ready));
  EXPECT_FALSE(github_gate(true, false, ready));
}

TEST(OverviewWorkspaces, OnlyThisMachinesPinsAndRecentsThatAreNotPinned) {
  // The m1 pin sits between the two local ones, which shows that filtering closes the gap and
  // keeps the order: app is 0 and web is 1.
  const std::vector<SavedWorkspace> pinned = {{std::nullopt, "local", "/srv/app", "app"},
                                              {std::nullopt, "m1", "/srv/db", "db"},
                                              {std::nullopt, "local", "/srv/web", ""}};
  const auto pins = shown_pins(pinned, "local");
  ASSERT_EQ(pins.size(), 2u);
  EXPECT_EQ(pins[0].path, "/srv/app");
  EXPECT_EQ(pins[1].path, "/srv/web");
  EXPECT_EQ(shown_pins(pinned, "m1").size(), 1u);

  // Each entry meets a different outcome: the first matches a pin in spite of its slash, the
  // second is not pinned, the third has a pinned path but another session, and the last is on
  // another endpoint.
  const std::vector<SavedWorkspace> recent = {{std::nullopt, "local", "/srv/app/", ""},
                                              {std::nullopt, "local", "/srv/tool", ""},
                                              {"work", "local", "/srv/web", ""},
                                              {std::nullopt, "m1", "/srv/other", ""}};
  const auto recents = shown_recents(recent, pinned, "local");
  ASSERT_EQ(recents.size(), 2u) << "the pin with a trailing slash is left out";
  EXPECT_EQ(recents[0].path, "/srv/tool");
  EXPECT_EQ(recents[1].session, "work") << "another session's entry is not that pin";
  // A span over the first entry alone proves that this is the one left out, not just that two
  // entries remain.
  EXPECT_TRUE(shown_recents({recent.data(), 1}, pinned, "local").empty());
}

korvo_client::tolka::Agent agent_named(std::string id) {
  korvo_client::tolka::Agent agent;
  agent.id = std::move(id);
  agent.name = "main";
  return agent;
}

// `open` has three meaningful values: absent leaves the board unread, an empty vector is a board
// read with nothing open, and a filled one gives items. The agent's id is derived from the row's,
// so "d1" gets "a-d1".
chat_rows::AgentRow agent_row(std::string id, std::string name,
                              std::optional<std::vector<korvo_client::tolka::WorkItem>> open,
                              bool has_conversation = true) {
  chat_rows::AgentRow row;
  row.id = std::move(id);
  row.name = std::move(name);
  // Reads `row.id` because `id` has already been moved from.
  if (has_conversation) row.agents = {agent_named("a-" + row.id)};
  if (open) row.work = korvo_client::tolka::WorkBoard{std::move(*open), {}};
  return row;
}

korvo_client::tolka::WorkItem item(std::string title, std::string state) {
  korvo_client::tolka::WorkItem w;
  w.title = std::move(title);
  w.state = std::move(state);
  return w;
}

// Reduces the entries to their titles, so one comparison checks both which items were kept and
// their order.
std::vector<std::string> titles(const std::vector<OpenWorkEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.title);
  return out;
}

TEST(OverviewOpenWork, WaitingAndBlockedComeFirstInCollectedOrder) {
  ChatSocial social;
  // Collected in order the items are a, b, c, d, e, f, g. The partition lifts b, e and g to the
  // front and leaves a, c, d, f behind them. Item x is waiting and would come first too, but its
  // row has no agent.
  social.agents = {
      agent_row("d1", "Studio",
                std::vector{item("a", "doing"), item("b", "blocked"), item("c", "todo")}),
      agent_row("d2", "Lab", std::vector{item("d", "doing"), item("e", "blocked")}),
      agent_row("d3", "Unread", std::nullopt),
      agent_row("d4", "Mute", std::vector{item("x", "waiting")}, false),
      agent_row("d5", "Last", std::vector{item("f", "done"), item("g", "waiting")})};
  const auto entries = collect_open_work(social);
  ASSERT_TRUE(entries);
  EXPECT_EQ(titles(*entries), (std::vector<std::string>{"b", "e", "g", "a", "c", "d", "f"}))
      << "a board not read and a row without a conversation add nothing";
  EXPECT_EQ((*entries)[0].agent, "Studio");
  // The thread pairs the row's id with the id of its first agent.
  EXPECT_EQ((*entries)[0].thread, (ChatThread{ChatThread::Kind::Agent, "d1", "a-d1"}));
}

TEST(OverviewOpenWork, TheDetailIsWaitingOnElseNextElseTheOwner) {
  // All items share the state "doing", so the partition leaves them in place and the details come
  // back in the order given.
  auto with = [](std::string waiting_on, std::string next, std::string owner) {
    auto w = item("t", "doing");
    w.waiting_on = std::move(waiting_on);
    w.next = std::move(next);
    w.owner = std::move(owner);
    return w;
  };
  ChatSocial social;
  // The items lose one field at a time from the front of the fallback, down to the last with none,
  // whose detail is empty.
  social.agents = {agent_row("d1", "Studio",
                             std::vector{with("review", "merge", "ana"), with("", "merge", "ana"),
                                         with("", "", "ana"), with("", "", "")})};
  const auto entries = collect_open_work(social);
  ASSERT_TRUE(entries);
  std::vector<std::string> details;
  for (const auto& e : *entries) details.push_back(e.detail);
  EXPECT_EQ(details, (std::vector<std::string>{"review", "merge", "ana", ""}));
}

// Steps from no rows, through a row with an unread board, to a row with a read but empty board.
// Only the last gives a value, and that value is an empty list.
TEST(OverviewOpenWork, NoContributingRowHidesTheSectionAnEmptyBoardDoesNot) {
  ChatSocial social;
  EXPECT_FALSE(collect_open_work(social));
  social.agents = {agent_row("d1", "Studio", std::nullopt)};
  EXPECT_FALSE(collect_open_work(social));
  social.agents = {agent_row("d1", "Studio", std::vector<korvo_client::tolka::WorkItem>{})};
  const auto entries = collect_open_work(social);
  ASSERT_TRUE(entries);
  EXPECT_TRUE(entries->empty());
}

TEST(OverviewChat, TheBlockNeedsTheChatOnAndOneRowAndTheNewestLineCarriesItsUnreadCount) {
  EXPECT_FALSE(chat_block_shown(nullptr));
  ChatSocial social;
  social.ready = true;
  EXPECT_FALSE(chat_block_shown(&social)) << "no rows";
  chat_rows::ChannelRow ops;
  ops.channel.id = "c1";
  ops.unread = 3;
  social.channel_rows = {ops};
  EXPECT_TRUE(chat_block_shown(&social));
  // The row is still there, so the flag alone must hide the block. The latest_line call below does
  // not read this flag and still finds the unread count.
  social.ready = false;
  EXPECT_FALSE(chat_block_shown(&social));

  using Kind = session_view::ChatSummary::Kind;
  // The newest entry, at 9, is in the middle, so picking the first or the last one would fail.
  const std::vector<session_view::ChatSummary> summaries = {
      {Kind::Person, "p1", {}, "Ann", "you", "hi", 5},
      {Kind::Channel, "c1", {}, "#ops", "bot", "deployed", 9},
      {Kind::Person, "p2", {}, "Bo", "Bo", "later", 7}};
  const auto line = latest_line(summaries, social);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->thread, (ChatThread{ChatThread::Kind::Channel, "c1", {}}));
  EXPECT_EQ(line->name, "#ops");
  EXPECT_EQ(line->sender, "bot");
  EXPECT_EQ(line->at, 9u);
  // The 3 comes from the `ops` row, found through the channel id "c1" that the summary and the row
  // share.
  EXPECT_EQ(line->unread, 3u);
  EXPECT_FALSE(latest_line({}, social));
}

}  // namespace
}  // namespace korvo::gui::overview
