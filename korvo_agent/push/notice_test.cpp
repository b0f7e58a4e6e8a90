// Tests of the watch of agent states: which changes give a notice, the notice's texts and
// collapse id, the feed events that concern agents, and the poll interval.
#include "korvo_agent/push/notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo_client/json.h"

namespace korvo_agent::push {
namespace {

using korvo_client::Json;
using namespace std::chrono_literals;

// The pane is a Json value so that a test can pass a number as well as a text.
Json agent(Json pane, std::string_view status, std::string_view kind = "claude",
           Json extra = Json::object()) {
  Json a = {{"pane", std::move(pane)}, {"status", status}, {"agent", kind}};
  // Entries of `extra` are set last, so they add members and can also overwrite the three above.
  for (auto& [key, value] : extra.items()) a[key] = value;
  return a;
}

// list({}) is a proper answer with an empty "agents" array, unlike Json(), which is no agent list
// at all.
Json list(std::vector<Json> agents) { return Json{{"agents", std::move(agents)}}; }

// Each case plays its lists through a new watch and checks what the last one gives; the earlier
// ones set up the memory. In "staying blocked" the empty list primes the watch, the second list
// gives a notice that is not compared, and the third must give none.
TEST(AttentionWatch, ObserveGivesNoticesForFinishingAndNewlyWaitingAgentsOnly) {
  // Number 12 must work as a key across two lists and appear as "12" in the collapse id. The empty
  // kind gives the title "An agent finished".
  const Json numeric_pane = agent(12, "working", "");
  const struct {
    std::string_view name;
    std::vector<Json> lists;      // observed in order by one new watch
    std::vector<Notice> notices;  // what the last list gives
  } kCases[] = {
      {"the first list only records", {list({agent("p1", "blocked")})}, {}},
      {"working to done",
       {list({agent("p1", "working")}), list({agent("p1", "done", "claude", {{"name", "fix"}})})},
       {{"korvo-done-local-p1", "Claude finished", "fix"}}},
      {"blocked to done", {list({agent("p1", "blocked")}), list({agent("p1", "done")})}, {}},
      {"a new pane already blocked",
       {list({agent("p1", "working")}),
        list({agent("p1", "working"), agent("p2", "blocked", "pi")})},
       {{"korvo-blocked-local-p2", "Pi is waiting your input", ""}}},
      {"staying blocked",
       {list({}), list({agent("p1", "blocked")}), list({agent("p1", "blocked")})},
       {}},
      {"blocked, working, blocked again",
       {list({agent("p1", "blocked")}), list({agent("p1", "working")}),
        list({agent("p1", "blocked")})},
       {{"korvo-blocked-local-p1", "Claude is waiting your input", ""}}},
      {"an empty agent kind",
       {list({agent("p1", "working", "")}), list({agent("p1", "done", "")})},
       {{"korvo-done-local-p1", "An agent finished", ""}}},
      {"a numeric pane",
       {list({numeric_pane}), list({agent(12, "done", "")})},
       {{"korvo-done-local-12", "An agent finished", ""}}},
      {"a vanished pane is forgotten",
       {list({agent("p1", "blocked")}), list({}), list({agent("p1", "blocked")})},
       {{"korvo-blocked-local-p1", "Claude is waiting your input", ""}}},
      {"an agent without a pane is skipped",
       {list({agent("", "working")}), list({agent("", "done")})},
       {}},
      {"not an agent list counts as none",
       {list({agent("p1", "blocked")}), Json("agents"), list({agent("p1", "blocked")})},
       {{"korvo-blocked-local-p1", "Claude is waiting your input", ""}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    AttentionWatch watch("local");
    std::vector<Notice> last;
    // Overwritten by each list, so a notice from an earlier one does not reach the comparison.
    for (const Json& l : c.lists) last = watch.observe(l);
    EXPECT_EQ(last, c.notices);
    // Holds after a single list too, even though that one gave no notices.
    EXPECT_TRUE(watch.primed);
  }
}

// The same working-to-done change that gives a notice in the table above must give none once the
// memory is cleared in between.
TEST(AttentionWatch, AClearedWatchOnlyRecordsAgain) {
  AttentionWatch watch("local");
  watch.observe(list({agent("p1", "working")}));
  watch.clear();
  // This list is the first after the clear, so it primes the watch again and records p1 as "done".
  EXPECT_TRUE(watch.observe(list({agent("p1", "done")})).empty());
  // Now "done" to "blocked" is a change against a known state, which shows that the watch resumes
  // after one list.
  EXPECT_EQ(watch.observe(list({agent("p1", "blocked")})).size(), 1u);
}

// The cases cover the fallbacks: an empty session title gives way to the name, a name that is
// `true` reads as empty and gives way to the workspace, the number 3 is used as "3", and an array
// in place of an agent leaves just the default title.
TEST(Notice, TextsComeFromTheKindLabelAndTheFirstNonEmptyName) {
  const struct {
    Json agent;
    std::string title, body;
  } kCases[] = {
      {{{"agent", "omp"}, {"agent_session_title", "Tidy"}, {"name", "n"}},
       "Oh My Pi finished",
       "Tidy"},
      {{{"agent", "zed"}, {"agent_session_title", ""}, {"name", "n"}}, "Zed finished", "n"},
      {{{"agent", "Claude"}, {"name", true}, {"workspace_name", "ws"}}, "Claude finished", "ws"},
      {{{"agent", "codex"}, {"name", 3}, {"workspace_name", "ws"}}, "Codex finished", "3"},
      {{{"agent", 7}}, "7 finished", ""},
      {Json::array(), "An agent finished", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.agent.dump());
    const Notice n = notice(NoticeKind::Finished, "local", "p", c.agent);
    EXPECT_EQ(n.title, c.title);
    EXPECT_EQ(n.body, c.body);
  }
}

TEST(Notice, ALongCollapseIdIsCutTo64BytesOnACharacterBoundary) {
  // "korvo-done-" is 11 bytes; the machine id puts a two-byte "é" across byte 64.
  const std::string machine = std::string(52, 'm') + "\xc3\xa9" + std::string(16, 'x');
  // 52 letters, 2 bytes for the accented one and 16 more letters make 70, so the id is over the
  // limit even before the pane is added.
  ASSERT_EQ(machine.size(), 70u);
  const Notice n = notice(NoticeKind::Finished, machine, "p1", Json::object());
  // The prefix and the 52 letters fill 63 bytes. The accented letter would take bytes 63 and 64
  // counted from zero, so a plain cut at 64 would keep half of it; it is dropped whole.
  EXPECT_EQ(n.collapse_id, "korvo-done-" + std::string(52, 'm'));
  EXPECT_EQ(n.collapse_id.size(), 63u);

  // The other side of the limit: 14 bytes of prefix, 47 letters, a dash and "p1" make exactly 64,
  // which must stay uncut.
  const Notice whole = notice(NoticeKind::Waiting, std::string(47, 'm'), "p1", Json::object());
  EXPECT_EQ(whole.collapse_id.size(), 64u);
  EXPECT_EQ(whole.collapse_id, "korvo-blocked-" + std::string(47, 'm') + "-p1");
}

// The first line ends in a newline, which the check has to trim. Among those that must not match
// are an "event" nested inside "data", one that is a number, an array, and bare text that is not
// JSON.
TEST(ConcernsAgents, PaneAndAgentEventsAndResyncsOnly) {
  const struct {
    std::string_view line;
    bool concerns;
  } kCases[] = {
      {"{\"event\":\"agent.status_changed\"}\n", true},
      {R"({"event":"pane.closed","data":{}})", true},
      {R"({"event":"session.resync_required"})", true},
      {R"({"event":"terminal.output_ready"})", false},
      {R"({"event":"task.updated"})", false},
      {R"({"event":"agents"})", false},
      {R"({"event":7})", false},
      {R"({"data":{"event":"agent.x"}})", false},
      {R"(["agent.x"])", false},
      {"agent.started", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(concerns_agents(c.line), c.concerns);
  }
}

TEST(NextPoll, TenSecondsWhileAnAgentWorksOrWaits) {
  // The working agent comes second, so the search must not stop at the finished one.
  EXPECT_EQ(next_poll(list({agent("a", "done"), agent("b", "working")})), 10s);
  EXPECT_EQ(next_poll(list({agent("a", "blocked")})), 10s);
  EXPECT_EQ(next_poll(list({agent("a", "done"), agent("b", "idle")})), 30s);
  EXPECT_EQ(next_poll(list({})), 30s);
  // A null value has no agents and falls back to the idle interval, so a malformed answer does not
  // speed up polling.
  EXPECT_EQ(next_poll(Json()), 30s);
}

}  // namespace
}  // namespace korvo_agent::push
