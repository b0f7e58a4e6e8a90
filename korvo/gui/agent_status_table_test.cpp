/*
 * Feeds AgentStatusTable hand-made agent lists at fixed instants and checks the events it returns
 * and the since-instants it keeps. Most tests build lists with listed_agent, pass them through
 * track_list and compare the result as one line of text from event_summary, where "" means no
 * event. The table carries state from list to list, so the order of the calls within a test is
 * part of what it checks. The last test covers agent_label alone, without a table.
 */
#include "korvo/gui/agent_status_table.h"

#include <gtest/gtest.h>

#include <utility>

namespace korvo::gui {
namespace {

using korvo_client::control::AgentInfo;

// A fixed base rather than the real clock, so expected instants can be compared exactly. It is not
// the clock's zero, so a default-made Instant cannot pass for the first list.
const Instant kFirstList = Instant(std::chrono::hours(3));

Instant list_at(int seconds) { return kFirstList + std::chrono::seconds(seconds); }

// Only the pane id and the status vary between rows. No session title is set, so the label of such
// an agent is "fixer on app" unless the test changes the row.
AgentInfo listed_agent(std::string pane, std::string status) {
  return AgentInfo{.pane = std::move(pane),
                   .agent = "claude",
                   .name = "fixer",
                   .status = std::move(status),
                   .workspace_name = "app"};
}

// One list of `endpoint`'s agents, tracked at `now`.
std::vector<AgentStatusEvent> track_list(AgentStatusTable& table, std::string_view endpoint,
                                         const std::vector<AgentInfo>& agents, Instant now) {
  return table.track(endpoint, agents, now);
}

// "Blocked <id>" or "Cleared <id>" per event, joined by ", ".
std::string event_summary(const std::vector<AgentStatusEvent>& events) {
  // Keeps the order of the events, so a comparison of the text also checks that they follow the
  // list. A separator is added only once something has been written, which leaves the text of no
  // events empty.
  std::string out;
  for (const auto& e : events) {
    if (!out.empty()) out += ", ";
    out += e.kind == AgentStatusEvent::Kind::Blocked ? "Blocked " : "Cleared ";
    out += e.notification_id;
  }
  return out;
}

TEST(AgentStatusTable, FirstListOfAnEndpointPostsNoBlockedNotice) {
  AgentStatusTable table;
  EXPECT_EQ(event_summary(track_list(table, "local", {listed_agent("%1", "blocked")}, list_at(0))),
            "");
  // %1 was stored as "blocked" by the silent first list, so it has not changed here. %2 is unknown
  // in an endpoint already seen, so it alone posts.
  EXPECT_EQ(event_summary(track_list(table, "local",
                                     {listed_agent("%1", "blocked"), listed_agent("%2", "blocked")},
                                     list_at(1))),
            "Blocked korvo-blocked-local-%2");

  // An endpoint whose first list is empty has still been seen.
  EXPECT_EQ(event_summary(track_list(table, "mini", {}, list_at(0))), "");
  EXPECT_EQ(event_summary(track_list(table, "mini", {listed_agent("%1", "blocked")}, list_at(1))),
            "Blocked korvo-blocked-mini-%1");
}

TEST(AgentStatusTable, ResetMakesTheNextListAFirstList) {
  AgentStatusTable table;
  track_list(table, "local", {listed_agent("%1", "working")}, list_at(0));
  track_list(table, "local", {listed_agent("%1", "blocked")}, list_at(1));

  // %1 is "blocked" at this point. Had its status outlived the reset, the "working" row of the
  // next list would give a Cleared event instead of "".
  table.reset();
  EXPECT_EQ(table.agent_status_since("local", "%1"), std::nullopt);
  EXPECT_EQ(event_summary(track_list(table, "local", {listed_agent("%1", "working")}, list_at(2))),
            "");
  // The second reset checks the other half: if the endpoint still counted as seen, going from
  // "working" to "blocked" would post a notice.
  table.reset();
  EXPECT_EQ(event_summary(track_list(table, "local", {listed_agent("%1", "blocked")}, list_at(3))),
            "");
}

TEST(AgentStatusTable, NoticesFollowTheBlockedStatusOfEachAgent) {
  const struct {
    const char* what;
    // Must be as long as `events`, because the loop below uses one index for both.
    std::vector<std::string> statuses;  // agent %1's status in each successive list
    std::vector<std::string> events;    // the event summary of each list
  } kCases[] = {
      {"blocked, working, blocked again",
       {"working", "blocked", "working", "blocked"},
       {"", "Blocked korvo-blocked-local-%1", "Cleared korvo-blocked-local-%1",
        "Blocked korvo-blocked-local-%1"}},
      {"staying blocked posts once",
       {"idle", "blocked", "blocked"},
       {"", "Blocked korvo-blocked-local-%1", ""}},
      {"blocked at start, then done", {"blocked", "done"}, {"", "Cleared korvo-blocked-local-%1"}},
      {"other words never notify", {"idle", "working", "done", "idle"}, {"", "", "", ""}},
      {"the word is exact", {"idle", "Blocked", "blocked "}, {"", "", ""}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new table for each case, so its first status is again an endpoint's first list and can
    // give no Blocked event.
    AgentStatusTable table;
    for (std::size_t i = 0; i < c.statuses.size(); ++i) {
      SCOPED_TRACE(i);
      const auto events = track_list(table, "local", {listed_agent("%1", c.statuses[i])},
                                     list_at(static_cast<int>(i)));
      EXPECT_EQ(event_summary(events), c.events[i]);
    }
  }
}

TEST(AgentStatusTable, EndpointsKeepEqualAgentIdsApart) {
  AgentStatusTable table;
  track_list(table, "local", {listed_agent("%1", "working")}, list_at(0));
  track_list(table, "mini", {listed_agent("%1", "working")}, list_at(0));

  // The titled agent stands before %1 in the list, so the expected events check list order, not id
  // order, and both forms of the label in one go.
  auto titled = listed_agent("%2", "blocked");
  titled.agent_session_title = "Fix the build";
  const auto events =
      track_list(table, "mini", {titled, listed_agent("%1", "blocked")}, list_at(1));
  // Compares whole events field by field, which covers the endpoint, the names and the label that
  // event_summary leaves out.
  EXPECT_EQ(events, (std::vector<AgentStatusEvent>{
                        {AgentStatusEvent::Kind::Blocked, "korvo-blocked-mini-%2", "mini", "%2",
                         "fixer", "Fix the build"},
                        {AgentStatusEvent::Kind::Blocked, "korvo-blocked-mini-%1", "mini", "%1",
                         "fixer", "fixer on app"},
                    }));
  // The change of %1 on "mini" at second 1 must not move the instant of the %1 on "local".
  EXPECT_EQ(table.agent_status_since("local", "%1"), list_at(0));

  // "local" still remembers its own %1 as "working", so this is a change there although "mini" has
  // already reported the same pane id as blocked.
  EXPECT_EQ(event_summary(track_list(table, "local", {listed_agent("%1", "blocked")}, list_at(2))),
            "Blocked korvo-blocked-local-%1");
}

TEST(AgentStatusTable, RepeatedPaneInOneListCountsOnce) {
  AgentStatusTable table;
  track_list(table, "local", {listed_agent("%1", "working")}, list_at(0));
  EXPECT_EQ(event_summary(track_list(table, "local",
                                     {listed_agent("%1", "blocked"), listed_agent("%1", "blocked")},
                                     list_at(1))),
            "Blocked korvo-blocked-local-%1");
  // The first row says "blocked", as before, so nothing changed. If the second row counted too,
  // "working" would give a Cleared event.
  EXPECT_EQ(event_summary(track_list(table, "local",
                                     {listed_agent("%1", "blocked"), listed_agent("%1", "working")},
                                     list_at(2))),
            "");
  // Still the instant of the second list: neither the repeated row nor the third list restarted
  // it.
  EXPECT_EQ(table.agent_status_since("local", "%1"), list_at(1));
}

TEST(AgentStatusTable, SinceKeepsTheFirstInstantOfAStatus) {
  AgentStatusTable table;
  track_list(table, "local", {listed_agent("%1", "working"), listed_agent("%2", "idle")},
             list_at(0));
  track_list(table, "local", {listed_agent("%1", "working"), listed_agent("%2", "idle")},
             list_at(1));
  // The list at second 1 repeated the status, so the instant stays at second 0 and does not become
  // that of the latest list.
  EXPECT_EQ(table.agent_status_since("local", "%1"), list_at(0));

  track_list(table, "local", {listed_agent("%1", "blocked"), listed_agent("%2", "idle")},
             list_at(2));
  EXPECT_EQ(table.agent_status_since("local", "%1"), list_at(2));
  // %2 was "idle" in three lists running. The change of %1 in the last of them leaves its instant
  // alone.
  EXPECT_EQ(table.agent_status_since("local", "%2"), list_at(0));

  // Two ways to be unknown: a pane id missing from a known endpoint, and an endpoint that was
  // never listed. Both give no instant.
  EXPECT_EQ(table.agent_status_since("local", "%9"), std::nullopt);
  EXPECT_EQ(table.agent_status_since("mini", "%1"), std::nullopt);
}

TEST(AgentStatusTable, DroppedAgentComesBackAsNew) {
  AgentStatusTable table;
  track_list(table, "local", {listed_agent("%1", "working")}, list_at(0));
  track_list(table, "local", {listed_agent("%1", "blocked")}, list_at(1));

  // A blocked agent that vanishes gives no Cleared event, unlike one whose status changes.
  EXPECT_EQ(event_summary(track_list(table, "local", {}, list_at(2))), "");
  EXPECT_EQ(table.agent_status_since("local", "%1"), std::nullopt);

  // The endpoint has been seen but the agent is forgotten, so the same status as two lists ago
  // posts again, with a new instant at second 3 instead of the old one at second 1.
  EXPECT_EQ(event_summary(track_list(table, "local", {listed_agent("%1", "blocked")}, list_at(3))),
            "Blocked korvo-blocked-local-%1");
  EXPECT_EQ(table.agent_status_since("local", "%1"), list_at(3));
}

TEST(AgentLabel, TitleElseNameOnPlaceElseName) {
  const struct {
    std::optional<std::string> title;
    std::string place;
    std::string label;
  } kCases[] = {
      {"Fix the build", "app", "Fix the build"},
      {"Fix the build", "", "Fix the build"},
      {"   ", "app", "fixer on app"},
      {"\t\u00a0\u2003", "app", "fixer on app"},  // Unicode white space, not only ASCII
      {std::nullopt, "app", "fixer on app"},
      {"", "", "fixer"},
      {std::nullopt, "", "fixer"},
  };
  for (const auto& c : kCases) {
    // "(none)" keeps a missing title apart from an empty one in the failure message, since both
    // are cases here.
    SCOPED_TRACE(c.title.value_or("(none)") + "|" + c.place);
    AgentInfo agent{.pane = "%1", .name = "fixer", .workspace_name = c.place};
    agent.agent_session_title = c.title;
    EXPECT_EQ(agent_label(agent), c.label);
  }
}

}  // namespace
}  // namespace korvo::gui
