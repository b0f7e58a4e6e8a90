/*
 * Runs the mission calls against a scripted daemon and checks both the exact request lines sent
 * and the values built from the replies. One table of calls drives the success and the failure
 * test, so a call added there is covered by both. The snapshot tests skip the daemon and hand
 * parsed JSON straight to from_json. The detail tests script up to three replies per call and
 * compare the assembled panel, then vary one part at a time: schedule, policy, target or upcoming
 * runs. Expected records name only the fields that differ from their defaults, and the defaulted
 * equality compares the rest as well.
 */
#include "korvo_client/mission.h"

#include <functional>

#include <gtest/gtest.h>

#include "korvo_client/json.h"
#include "testing/json_line_server.h"
#include "testing/scripted_api.h"

namespace korvo_client::mission {
namespace {

using korvo_testing::Reply;

using korvo_testing::discard;
using korvo_testing::ScriptedApi;

using Call = std::function<std::expected<void, Error>(ControlClient&)>;

// Calls that return a value go through `discard`, so that every entry fits the one Call signature.
// The lines are compared as text, which makes the order of members part of the expectation.
const struct {
  const char* name;
  Call call;
  const char* line;  // the first request line the daemon receives
} kRequests[] = {
    {"agent_keys",
     [](ControlClient& c) {
       return agent_keys(c, "%2", {"up", "enter"});
     },
     R"({"id":"1","method":"agent.keys","params":{"target":"%2","keys":["up","enter"]}})"},
    {"agent_keys without keys", [](ControlClient& c) { return agent_keys(c, "%2", {}); },
     R"({"id":"1","method":"agent.keys","params":{"target":"%2","keys":[]}})"},
    {"fork_agent", [](ControlClient& c) { return fork_agent(c, "%2"); },
     R"({"id":"1","method":"agent.fork","params":{"target":"%2","focus":false}})"},
    {"read_agent", [](ControlClient& c) { return discard(read_agent(c, "%2", 8)); },
     R"({"id":"1","method":"agent.read","params":{"target":"%2","lines":8}})"},
    {"resume_agent", [](ControlClient& c) { return resume_agent(c, "s-1"); },
     R"({"id":"1","method":"agent.resume","params":{"session_id":"s-1"}})"},
    {"mission_budget", [](ControlClient& c) { return discard(mission_budget(c)); },
     R"({"id":"1","method":"config.get","params":{}})"},
    {"run_automation", [](ControlClient& c) { return run_automation(c, "a1"); },
     R"({"id":"1","method":"automation.run","params":{"id":"a1"}})"},
    {"mission_snapshot of all",
     [](ControlClient& c) { return discard(mission_snapshot(c, true, std::nullopt)); },
     R"({"id":"1","method":"mission.snapshot","params":{"scope":"all"}})"},
    {"mission_snapshot of a workspace",
     [](ControlClient& c) { return discard(mission_snapshot(c, false, "ws-1")); },
     R"({"id":"1","method":"mission.snapshot","params":{"scope":"workspace","workspace_id":"ws-1"}})"},
    {"mission_snapshot of all with a workspace",
     [](ControlClient& c) { return discard(mission_snapshot(c, true, "ws-1")); },
     R"({"id":"1","method":"mission.snapshot","params":{"scope":"all","workspace_id":"ws-1"}})"},
    {"mission_snapshot of no workspace",
     [](ControlClient& c) { return discard(mission_snapshot(c, false, std::nullopt)); },
     R"({"id":"1","method":"mission.snapshot","params":{"scope":"workspace"}})"},
    {"automation_detail", [](ControlClient& c) { return discard(automation_detail(c, "a1")); },
     R"({"id":"1","method":"automation.get","params":{"id":"a1"}})"},
    {"enable", [](ControlClient& c) { return set_automation_enabled(c, "a1", true); },
     R"({"id":"1","method":"automation.enable","params":{"id":"a1"}})"},
    {"disable", [](ControlClient& c) { return set_automation_enabled(c, "a1", false); },
     R"({"id":"1","method":"automation.disable","params":{"id":"a1"}})"},
};

TEST(Mission, ParamsAreWrittenInTheirListedOrder) {
  for (const auto& c : kRequests) {
    SCOPED_TRACE(c.name);
    // A new server and client per entry restart the request ids, which is why every expected line
    // carries id "1".
    ScriptedApi api;
    auto outcome = c.call(api.client);
    // No answer is scripted in this test, so it also relies on ScriptedApi replying with a success
    // to methods it was told nothing about.
    ASSERT_TRUE(outcome) << outcome.error().message();
    // Calling front() on an empty vector is undefined, so the test has to stop here if nothing was
    // sent.
    ASSERT_FALSE(api.lines().empty());
    // Only the first line is compared because automation_detail goes on to send its history
    // request.
    EXPECT_EQ(api.lines().front(), c.line);
  }
}

TEST(Mission, FailedRequestsComeBackUnchanged) {
  for (const auto& c : kRequests) {
    SCOPED_TRACE(c.name);
    ScriptedApi api;
    // Lists the first method of every entry in kRequests. A new entry with another method needs it
    // added here, otherwise its call would succeed and the test would stop. The history and
    // preview methods are not needed, since a failed get ends the detail call before them.
    for (const char* method :
         {"agent.keys", "agent.fork", "agent.read", "agent.resume", "config.get", "automation.run",
          "mission.snapshot", "automation.get", "automation.enable", "automation.disable"}) {
      api.answer(method, Reply::error("not_found", "no such thing"));
    }
    auto outcome = c.call(api.client);
    ASSERT_FALSE(outcome);
    EXPECT_TRUE(outcome.error().is<error::Control>());
    // Checks the prefix only, so text following the daemon's code and message does not matter.
    EXPECT_TRUE(
        outcome.error().message().starts_with("control API error: not_found: no such thing"))
        << outcome.error().message();
    EXPECT_EQ(api.lines().size(), 1u);  // nothing is retried, nothing follows
  }
}

// Each case pairs two unrelated replies, one for read_agent and one for mission_budget, to save a
// second table. The integer 3 is a valid budget, the string "3" is not, and a budget outside
// `config` is ignored.
TEST(Mission, SmallResultsAreReadLeniently) {
  const struct {
    const char* read_result;
    std::string text;
    const char* config_result;
    std::optional<double> budget;
  } kCases[] = {
      {R"({"text":"line 1\nline 2"})", "line 1\nline 2", R"({"config":{"mission_budget":12.5}})",
       12.5},
      {R"({"text":7})", "", R"({"config":{"mission_budget":3}})", 3.0},
      {"null", "", R"({"config":{"mission_budget":"3"}})", std::nullopt},
      {R"(["text"])", "", R"({"mission_budget":3})", std::nullopt},
      {"{}", "", R"({"config":[]})", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.read_result);
    ScriptedApi api;
    api.answer_result("agent.read", c.read_result);
    api.answer_result("config.get", c.config_result);
    // value() throws if the request failed, so these lines also assert that an odd reply is still
    // a success.
    EXPECT_EQ(read_agent(api.client, "%1", 8).value(), c.text);
    EXPECT_EQ(mission_budget(api.client).value(), c.budget);
  }
}

TEST(MissionSnapshot, ResultsWithoutMembersGiveDefaults) {
  // The first five are whole results with nothing to read in them. The last two have the right
  // member names with wrong types beneath, down to row items that are not objects, which
  // object_rows must leave out.
  for (const char* result :
       {"{}", "null", "[]", R"("snapshot")", "7", R"({"summary":[],"automation":"x","rows":{}})",
        R"({"automation":{"summary":null,"rows":[1,"a",null]}})"}) {
    SCOPED_TRACE(result);
    // Comparing with a default-constructed snapshot covers every field at once, including ones
    // added later.
    EXPECT_EQ(MissionSnapshot::from_json(korvo_client::parse_json_or_discarded(result)),
              MissionSnapshot{});
  }
}

// The first case holds the largest 64-bit and 32-bit values, which must survive intact. In the
// second every member is refused: 12.0 and 1e2 are floating-point in JSON even though they are
// whole, 4294967296 is one too large for 32 bits, and `refreshing` is 1 instead of true. In the
// third an integer is accepted where a double is wanted, and a next_run_at of 0 stays present.
TEST(MissionSnapshot, NumbersTakeOnlyTheirOwnKind) {
  const struct {
    const char* result;
    MissionSnapshot expected;
  } kCases[] = {
      {R"({"refreshing":true,"summary":{"tokens":18446744073709551615,"cost_usd":2,)"
       R"("burn_usd_per_hour":0.5},"automation":{"summary":{"definitions":4294967295,)"
       R"("enabled":1,"scheduled":2,"running":3,"review":4,"failed":5,"next_run_at":99}}})",
       {.refreshing = true,
        .tokens = 18446744073709551615u,
        .cost_usd = 2.0,
        .burn_usd_per_hour = 0.5,
        .definitions = 4294967295u,
        .enabled = 1,
        .scheduled = 2,
        .running = 3,
        .review = 4,
        .failed = 5,
        .next_run_at = 99}},
      {R"({"refreshing":1,"summary":{"tokens":12.0,"cost_usd":"2","burn_usd_per_hour":null},)"
       R"("automation":{"summary":{"definitions":4294967296,"enabled":-1,"scheduled":1e2,)"
       R"("next_run_at":-5}}})",
       {}},
      {R"({"summary":{"tokens":-3,"burn_usd_per_hour":3},"automation":{"summary":{"next_run_at":0}}})",
       {.burn_usd_per_hour = 3.0, .next_run_at = 0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.result);
    EXPECT_EQ(MissionSnapshot::from_json(korvo_client::parse_json_or_discarded(c.result)),
              c.expected);
  }
}

// Twelve items go in and nine rows come out: the item without an agent, the one whose agent is a
// number and the bare string are dropped. The tab texts "", "-1", "70000" and "+" each leave only
// the tab absent, while "65535" is the largest that fits.
TEST(MissionSnapshot, AgentRowsAreReadLeniently) {
  const Json result = korvo_client::parse_json_or_discarded(R"({"rows":[
    {"agent":"claude","state":"blocked","pane":"%3","workspace_id":"w1","workspace_name":"Main",
     "tab":"3","location":"src/","usage":{"model":"opus","tokens_in":10,"tokens_out":20,
     "cache_tokens":30,"context":0.25,"cost_usd":1}},
    {"state":"idle","pane":"%4"},
    {"agent":"codex","kind":"resumable","pane":"%5","tab":"+3","usage":{}},
    {"agent":"pi","kind":"live","pane":"%6","tab":3,"usage":[]},
    {"agent":"a","tab":""}, {"agent":"b","tab":"-1"}, {"agent":"c","tab":"70000"},
    {"agent":"d","tab":"+"}, {"agent":"e","tab":"65535","pane":7,"state":5},
    {"agent":7},
    "claude",
    {"agent":"f","usage":{"context":1e300,"tokens_in":-1,"cost_usd":"1"}}
  ]})");
  // Rows that name no state expect "unknown", the member's default; that includes "e", whose state
  // was the number 5. "codex" loses its pane for being resumable, whereas "pi" of kind "live"
  // keeps its own. An infinite context can be compared with ==, since infinity equals itself.
  const std::vector<MissionRow> expected = {
      {.agent = "claude",
       .state = "blocked",
       .pane = "%3",
       .workspace_id = "w1",
       .workspace_name = "Main",
       .tab = 3,
       .location = "src/",
       .usage = MissionUsage{.model = "opus",
                             .tokens_in = 10,
                             .tokens_out = 20,
                             .cache_tokens = 30,
                             .context = 0.25f,
                             .cost_usd = 1.0}},
      {.agent = "codex", .tab = 3, .usage = MissionUsage{}},
      {.agent = "pi", .pane = "%6"},
      {.agent = "a"},
      {.agent = "b"},
      {.agent = "c"},
      {.agent = "d"},
      {.agent = "e", .tab = 65535},
      {.agent = "f", .usage = MissionUsage{.context = std::numeric_limits<float>::infinity()}},
  };
  EXPECT_EQ(MissionSnapshot::from_json(result).rows, expected);
}

// Of eight items, three are dropped: one without a state, one without an id and one whose state is
// a number. In a4 the negative time and the numeric error are read as absent, yet the row stays.
TEST(MissionSnapshot, AutomationRowsNeedStateAndId) {
  const Json result = korvo_client::parse_json_or_discarded(R"({"automation":{"rows":[
    {"state":"scheduled","id":"a1","name":"Nightly","next_run_at":1700000000,
     "latest_error":"boom","agent_id":"claude"},
    {"state":"paused","id":"a2"},
    {"id":"a3"},
    {"state":"completed","id":"a4","next_run_at":-1,"latest_error":3},
    {"state":"Paused","id":"a5"},
    {"state":"running"},
    {"state":7,"id":"a6"},
    {"state":"","id":""}
  ]}})");
  // `active` is derived from the state text alone: "Paused" with a capital and the empty state
  // both count as active.
  const std::vector<AutomationRow> expected = {
      {.state = "scheduled",
       .id = "a1",
       .name = "Nightly",
       .active = true,
       .next_run_at = 1700000000,
       .latest_error = "boom",
       .agent_id = "claude"},
      {.state = "paused", .id = "a2", .active = false},
      {.state = "completed", .id = "a4", .active = false},
      {.state = "Paused", .id = "a5", .active = true},
      {.state = "", .id = "", .active = true},
  };
  EXPECT_EQ(MissionSnapshot::from_json(result).automations, expected);
}

// An automation as the daemon sends it, with every member the detail panel shows.
constexpr const char* kAutomation = R"({"automation":{
  "id":"a1","name":"Weekly review","enabled":true,
  "trigger":{"kind":"weekly","weekdays":[1,3,9,5],"second_of_day":34200,"timezone":"UTC"},
  "policy":{"misfire":"run_latest","overlap":"queue_one"},
  "target":{"kind":"existing_agent"},
  "task":{"title":"Review","prompt":"Look at the week","agent_id":"claude","mode":"worktree",
          "access":"write","paths":["src/",3,"docs/"],"gate":"make test"}}})";

// The runs are deliberately out of order. r9a and r9b share a time to show how ties come out, r0
// has no time and so counts as 0, and the run at 100 has no id, so it is dropped although it would
// be the newest.
constexpr const char* kHistory = R"({"runs":[
  {"id":"r5","status":"done","scheduled_at":5,"finished_at":6,"task_id":"t5"},
  {"id":"r9a","status":"failed","scheduled_at":9,"error":"boom"},
  {"id":"r0","status":"pending"},
  {"status":"lost","scheduled_at":100},
  {"id":"r9b","scheduled_at":9,"finished_at":-1}
]})";

TEST(AutomationDetail, ReadsTheAutomationItsRunsAndItsUpcomingRuns) {
  ScriptedApi api;
  api.answer_result("automation.get", kAutomation);
  api.answer_result("automation.history", kHistory);
  // Numbers and decimal texts are mixed. "x" and -3 are skipped without using up one of the five
  // places, so 1, 2, 4, 5 and 6 are taken and 7 is cut off.
  api.answer_result("automation.preview", R"({"occurrences_utc":[1,"x","+2",-3,"4",5,6,7]})");
  auto detail = automation_detail(api.client, "a1");
  ASSERT_TRUE(detail) << detail.error().message();

  // The ids fix the order of the three requests. The trigger is passed to the preview exactly as
  // the daemon sent it, including weekday 9, which the schedule text leaves out.
  EXPECT_EQ(
      api.lines(),
      (std::vector<std::string>{
          R"({"id":"1","method":"automation.get","params":{"id":"a1"}})",
          R"({"id":"2","method":"automation.history","params":{"id":"a1","limit":20}})",
          R"({"id":"3","method":"automation.preview","params":{"trigger":{"kind":"weekly","weekdays":[1,3,9,5],"second_of_day":34200,"timezone":"UTC"}}})",
      }));
  // The time is 34200 = 9 * 3600 + 30 * 60, hence 09:30. The non-text entry 3 is gone from the
  // paths. Runs are sorted by scheduled_at, highest first, and the tied r9a and r9b keep the order
  // of the reply.
  const AutomationDetail expected{
      .id = "a1",
      .name = "Weekly review",
      .enabled = true,
      .schedule = "Weekly on Mon, Wed, Fri at 09:30 (UTC)",
      .policy = "Run latest missed \u00b7 Queue one overlap",
      .target = "Active agent",
      .title = "Review",
      .prompt = "Look at the week",
      .agent_id = "claude",
      .mode = "worktree",
      .access = "write",
      .paths = {"src/", "docs/"},
      .gate = "make test",
      .runs = {{.id = "r9a", .status = "failed", .scheduled_at = 9, .error = "boom"},
               {.id = "r9b", .scheduled_at = 9},
               {.id = "r5", .status = "done", .scheduled_at = 5, .finished_at = 6, .task_id = "t5"},
               {.id = "r0", .status = "pending"}},
      .upcoming = {1, 2, 4, 5, 6},
  };
  EXPECT_EQ(*detail, expected);
}

TEST(AutomationDetail, WithoutATriggerNoPreviewIsAsked) {
  ScriptedApi api;
  // A bare automation, not wrapped in `automation`; the preview would answer if asked.
  api.answer_result("automation.get", R"({"id":"a2","name":"Bare"})");
  api.answer_result("automation.preview", R"({"occurrences_utc":[1]})");
  auto detail = automation_detail(api.client, "a2");
  ASSERT_TRUE(detail) << detail.error().message();
  // Two requests are the get and the history. The history is unscripted here and contributes no
  // runs.
  EXPECT_EQ(api.lines().size(), 2u);
  // A missing policy and target still produce texts, so the panel shows wording for them and never
  // a blank.
  EXPECT_EQ(*detail, (AutomationDetail{.id = "a2",
                                       .name = "Bare",
                                       .schedule = "Unknown schedule",
                                       .policy = "Skip missed runs \u00b7 Skip overlapping",
                                       .target = "New worker"}));
}

TEST(AutomationDetail, OnlyAFailedPreviewIsForgiven) {
  {
    ScriptedApi api;
    api.answer_result("automation.get", kAutomation);
    api.answer_result("automation.history", kHistory);
    api.answer("automation.preview", Reply::error("bad_trigger", "no"));
    auto detail = automation_detail(api.client, "a1");
    ASSERT_TRUE(detail) << detail.error().message();
    // Three requests prove that the preview was really asked, so the empty `upcoming` checked next
    // comes from its failure and not from a missing trigger.
    EXPECT_EQ(api.lines().size(), 3u);
    EXPECT_TRUE(detail->upcoming.empty());
    // kHistory holds five runs, one of them without an id.
    EXPECT_EQ(detail->runs.size(), 4u);
  }
  for (const char* failing : {"automation.get", "automation.history"}) {
    SCOPED_TRACE(failing);
    ScriptedApi api;
    api.answer_result("automation.get", kAutomation);
    api.answer_result("automation.history", kHistory);
    // This replaces the good answer scripted just above for the same method, while the other one
    // keeps succeeding.
    api.answer(failing, Reply::error("not_found", "no automation a1"));
    auto detail = automation_detail(api.client, "a1");
    ASSERT_FALSE(detail);
    EXPECT_TRUE(
        detail.error().message().starts_with("control API error: not_found: no automation a1"))
        << detail.error().message();
  }
}

// The detail of an automation whose get result is `automation`, with an empty history.
AutomationDetail detail_of(const Json& automation) {
  // Only the get is scripted, because the texts under test are built from its result. The
  // automation is passed bare, without the `automation` wrapper, which automation_detail accepts
  // as well.
  ScriptedApi api;
  api.answer("automation.get", Reply::result(automation));
  return automation_detail(api.client, "a").value();
}

// Times are hours and minutes with seconds dropped, and hours are not wrapped: 90000 s gives 25:00
// and 59 s gives 00:00. Weekdays 0 and 7 are both Sunday, repeats and order are kept, and -1, "2"
// and 2.0 are skipped. An interval uses the largest unit that divides it: 7200 s is 2h, 5400 s is
// no whole number of hours and becomes 90m, 45 s stays in seconds. Zero, negative and missing
// intervals all read "Every 0s".
TEST(AutomationDetail, ScheduleTexts) {
  const struct {
    const char* trigger;
    const char* text;
  } kCases[] = {
      {R"({"kind":"once","second_of_day":60})", "Once"},
      {R"({"kind":"daily","second_of_day":34200})", "Daily at 09:30"},
      {R"({"kind":"daily","second_of_day":90000,"timezone":"Europe/Oslo"})",
       "Daily at 25:00 (Europe/Oslo)"},
      {R"({"kind":"daily","second_of_day":59,"timezone":5})", "Daily at 00:00"},
      {R"({"kind":"daily"})", "Daily at 00:00"},
      {R"({"kind":"weekly","weekdays":[1,3,9,5],"second_of_day":34200,"timezone":"UTC"})",
       "Weekly on Mon, Wed, Fri at 09:30 (UTC)"},
      {R"({"kind":"weekly","weekdays":[7,7,0,-1,"2",2.0,6],"second_of_day":3660})",
       "Weekly on Sun, Sun, Sat at 01:01"},
      {R"({"kind":"weekly","second_of_day":34200})", "Weekly on  at 09:30"},
      {R"({"kind":"interval","every_seconds":3600})", "Hourly"},
      {R"({"kind":"interval","every_seconds":7200})", "Every 2h"},
      {R"({"kind":"interval","every_seconds":5400})", "Every 90m"},
      {R"({"kind":"interval","every_seconds":45})", "Every 45s"},
      {R"({"kind":"interval","every_seconds":0})", "Every 0s"},
      {R"({"kind":"interval","every_seconds":-60})", "Every 0s"},
      {R"({"kind":"interval"})", "Every 0s"},
      {R"({"kind":"Daily","second_of_day":34200})", "Unknown schedule"},
      {R"({"kind":3})", "Unknown schedule"},
      {R"({})", "Unknown schedule"},
      {R"("daily")", "Unknown schedule"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.trigger);
    // The braces build an object because each inner list is a pair starting with a string; with
    // another first element they would build an array.
    Json automation = {{"id", "a"}, {"trigger", korvo_client::parse_json_or_discarded(c.trigger)}};
    EXPECT_EQ(detail_of(automation).schedule, c.text);
  }
}

// Kinds are matched exactly, so "Run_Latest" and "Active_agent" fall back to the same texts as a
// missing member. Each half of the policy falls back on its own. "active_agent" gives the same
// target text as the "existing_agent" of kAutomation.
TEST(AutomationDetail, PolicyAndTargetTexts) {
  const struct {
    const char* automation;
    const char* policy;
    const char* target;
  } kCases[] = {
      {R"({"policy":{"misfire":"run_latest","overlap":"queue_one"},"target":{"kind":"active_agent"}})",
       "Run latest missed \u00b7 Queue one overlap", "Active agent"},
      {R"({"policy":{"misfire":"skip","overlap":"skip"},"target":{"kind":"new_worker"}})",
       "Skip missed runs \u00b7 Skip overlapping", "New worker"},
      {R"({"policy":{"misfire":"Run_Latest","overlap":"queue_one"},"target":{"kind":"Active_agent"}})",
       "Skip missed runs \u00b7 Queue one overlap", "New worker"},
      {R"({"policy":{"overlap":"queue_one"},"target":"existing_agent"})",
       "Skip missed runs \u00b7 Queue one overlap", "New worker"},
      {R"({"policy":"run_latest","target":{}})", "Skip missed runs \u00b7 Skip overlapping",
       "New worker"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.automation);
    AutomationDetail detail = detail_of(korvo_client::parse_json_or_discarded(c.automation));
    EXPECT_EQ(detail.policy, c.policy);
    EXPECT_EQ(detail.target, c.target);
  }
}

// In the second case the largest 64-bit value is accepted and the text one above it is refused.
// One leading plus is allowed, but a lone "+", "++1", a leading space and fractions are not. "007"
// is read as decimal 7. A reply that is a bare array, or whose list is a string, gives no runs.
TEST(AutomationDetail, UpcomingRunsTakeOnlyUnsignedValues) {
  const struct {
    const char* preview;
    std::vector<std::uint64_t> upcoming;
  } kCases[] = {
      {R"({"occurrences_utc":[1,"x","+2",-3,"4",5,6,7]})", {1, 2, 4, 5, 6}},
      {R"({"occurrences_utc":["18446744073709551615","18446744073709551616","","+","++1",)"
       R"("-1"," 1","1.0",1.5,null,"007"]})",
       {18446744073709551615u, 7}},
      {R"({"occurrences_utc":"1"})", {}},
      {R"([1,2])", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.preview);
    ScriptedApi api;
    // The trigger has to be there, whatever its kind, since without one the preview is not
    // requested and every case would come out empty.
    api.answer_result("automation.get", R"({"trigger":{"kind":"once"}})");
    api.answer_result("automation.preview", c.preview);
    EXPECT_EQ(automation_detail(api.client, "a").value().upcoming, c.upcoming);
  }
}

}  // namespace
}  // namespace korvo_client::mission
