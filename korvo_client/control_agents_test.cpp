/*
 * Runs the agent, theme, status-bar, task and automation calls against a scripted daemon and
 * checks both directions of each exchange. One table of calls with their expected request lines
 * serves two tests: the first compares what was sent, the second replays the same calls against
 * failing replies. The remaining tests script a successful result and compare the decoded records,
 * with most cases aimed at missing or mistyped members. Where an api object is shared between
 * cases, each case sets its answer before calling, since that answer serves the requests that
 * follow it.
 */
#include "korvo_client/control_agents.h"

#include <functional>

#include <gtest/gtest.h>

#include "testing/json_line_server.h"
#include "testing/scripted_api.h"

namespace korvo_client::control {
namespace {

using korvo_testing::Reply;
using tasks::Task;

using korvo_testing::discard;
using korvo_testing::ScriptedApi;

// A method call reduced to whether it succeeded and, when it failed, the error's text.
using Call = std::function<std::expected<void, Error>(ControlClient&)>;

// Both the request test and the failure test walk this table, so a row added here is checked for
// its exact line and for passing errors through. The id is 1 in each line because each row runs on
// a new ScriptedApi and makes a single request; a call that made two requests would not match.
const struct {
  const char* name;
  // The lambdas capture nothing and take the client as an argument, so the same entry can be run
  // again on another connection. Calls that return a value go through discard to fit this one
  // signature.
  Call call;
  // Compared as a whole string, so member order, spacing and escaping all count. In these raw
  // literals a backslash is an ordinary character: prompt_agent is given a real quote and newline,
  // and the line must hold them as two-character JSON escapes.
  const char* line;  // the request line the daemon receives
} kAgentRequests[] = {
    {"agents", [](ControlClient& c) { return discard(agents(c)); },
     R"({"id":"1","method":"agent.list","params":{}})"},
    {"agent_sessions", [](ControlClient& c) { return discard(agent_sessions(c)); },
     R"({"id":"1","method":"agent.sessions","params":{}})"},
    {"start_agent with pane",
     [](ControlClient& c) {
       // The pane is the last member written, after args. In the next entry it is left out
       // altogether rather than sent as null, while the empty name and the empty args list are
       // still sent.
       return start_agent(c, "fixer", "claude", {"--model", "opus"}, "%4");
     },
     R"({"id":"1","method":"agent.start","params":{"name":"fixer","kind":"claude","args":["--model","opus"],"pane":"%4"}})"},
    {"start_agent without pane", [](ControlClient& c) { return start_agent(c, "", "codex", {}); },
     R"({"id":"1","method":"agent.start","params":{"name":"","kind":"codex","args":[]}})"},
    {"prompt_agent", [](ControlClient& c) { return prompt_agent(c, "%2", "fix \"it\"\n"); },
     R"({"id":"1","method":"agent.prompt","params":{"target":"%2","text":"fix \"it\"\n"}})"},
    {"interrupt_agent", [](ControlClient& c) { return interrupt_agent(c, "%2"); },
     R"({"id":"1","method":"agent.keys","params":{"target":"%2","keys":["escape"]}})"},
    {"name_agent", [](ControlClient& c) { return name_agent(c, "%2", "reviewer"); },
     R"({"id":"1","method":"agent.name","params":{"pane":"%2","name":"reviewer"}})"},
    {"clear_agent_name", [](ControlClient& c) { return clear_agent_name(c, "%2"); },
     R"({"id":"1","method":"agent.name","params":{"pane":"%2","clear":true}})"},
    {"appearance", [](ControlClient& c) { return discard(appearance(c)); },
     R"({"id":"1","method":"theme.list","params":{}})"},
    {"select_theme", [](ControlClient& c) { return select_theme(c, "nord"); },
     R"({"id":"1","method":"theme.use","params":{"id":"nord"}})"},
    {"bar_widgets", [](ControlClient& c) { return discard(bar_widgets(c)); },
     R"({"id":"1","method":"ui.bar.list","params":{}})"},
    {"task_summary", [](ControlClient& c) { return discard(task_summary(c)); },
     R"({"id":"1","method":"task.list","params":{}})"},
    {"add_task with everything",
     [](ControlClient& c) {
       // The draft's own order is not the order on the wire: workspace_id, a separate argument, is
       // written second, between title and prompt.
       return discard(add_task(c,
                               TaskDraft{.title = "T",
                                         .prompt = "P",
                                         .paths = {"src/", "docs/"},
                                         .deps = {"t1"},
                                         .gate = "make test"},
                               "ws-1"));
     },
     R"({"id":"1","method":"task.add","params":{"title":"T","workspace_id":"ws-1","prompt":"P","paths":["src/","docs/"],"deps":["t1"],"gate":"make test"}})"},
    {"add_task with only a title",
     [](ControlClient& c) { return discard(add_task(c, TaskDraft{.title = "T"}, "ws-1")); },
     R"({"id":"1","method":"task.add","params":{"title":"T","workspace_id":"ws-1"}})"},
    {"add_task with an empty title",
     [](ControlClient& c) { return discard(add_task(c, TaskDraft{}, "")); },
     R"({"id":"1","method":"task.add","params":{"title":"","workspace_id":""}})"},
    {"add_task with deps and gate only",
     [](ControlClient& c) {
       // Omitted members leave no gap: with prompt and paths empty, deps directly follows
       // workspace_id. Title and workspace_id are written even when empty, as the entry before
       // this one shows.
       return discard(add_task(c, TaskDraft{.title = "T", .deps = {"a", "b"}, .gate = "g"}, "w"));
     },
     R"({"id":"1","method":"task.add","params":{"title":"T","workspace_id":"w","deps":["a","b"],"gate":"g"}})"},
    {"start_task with agent",
     [](ControlClient& c) { return start_task(c, "t1", "claude", "worktree", "ws-1"); },
     R"({"id":"1","method":"task.start","params":{"id":"t1","mode":"worktree","focus":false,"workspace_id":"ws-1","agent":"claude"}})"},
    {"start_task without agent",
     [](ControlClient& c) { return start_task(c, "t1", std::nullopt, "here", "ws-1"); },
     R"({"id":"1","method":"task.start","params":{"id":"t1","mode":"here","focus":false,"workspace_id":"ws-1"}})"},
    {"task_action Done", [](ControlClient& c) { return task_action(c, TaskAction::Done, "t1"); },
     R"({"id":"1","method":"task.done","params":{"id":"t1"}})"},
    {"task_action Merge", [](ControlClient& c) { return task_action(c, TaskAction::Merge, "t1"); },
     R"({"id":"1","method":"task.merge","params":{"id":"t1"}})"},
    {"task_action Retry", [](ControlClient& c) { return task_action(c, TaskAction::Retry, "t1"); },
     R"({"id":"1","method":"task.retry","params":{"id":"t1"}})"},
    {"task_action Release",
     [](ControlClient& c) { return task_action(c, TaskAction::Release, "t1"); },
     R"({"id":"1","method":"task.release","params":{"id":"t1"}})"},
    {"task_action Delete",
     [](ControlClient& c) { return task_action(c, TaskAction::Delete, "t1"); },
     R"({"id":"1","method":"task.delete","params":{"id":"t1"}})"},
    {"set_task_deps",
     [](ControlClient& c) {
       // An update replaces the whole list, so the empty list in the next entry must still be sent
       // as []. This differs from add_task, where empty deps are left out.
       return set_task_deps(c, "t3", {"t1", "t2"});
     },
     R"({"id":"1","method":"task.update","params":{"id":"t3","deps":["t1","t2"]}})"},
    {"set_task_deps to none", [](ControlClient& c) { return set_task_deps(c, "t3", {}); },
     R"({"id":"1","method":"task.update","params":{"id":"t3","deps":[]}})"},
    {"automation_summary", [](ControlClient& c) { return discard(automation_summary(c)); },
     R"({"id":"1","method":"automation.list","params":{}})"},
};

// No answer is scripted here, so the rows rely on the ScriptedApi's default reply counting as
// success for each method, those that decode a result included.
TEST(ControlAgents, ParamsAreWrittenInTheirListedOrder) {
  for (const auto& c : kAgentRequests) {
    SCOPED_TRACE(c.name);
    // A new api per row restarts the request ids at 1 and keeps lines() down to this row's
    // request.
    ScriptedApi api;
    auto outcome = c.call(api.client);
    ASSERT_TRUE(outcome) << outcome.error().message();
    // Comparing the whole list, not just its first element, also proves that the call sent exactly
    // one request.
    EXPECT_EQ(api.lines(), std::vector<std::string>{c.line});
  }
}

// Crosses each failure with each row of the request table, so calls that ignore the result are
// held to the same error as those that decode it. The three replies are an error answered by the
// daemon, a connection that ends without a reply line, and a line whose JSON breaks off.
TEST(ControlAgents, FailedExchangesComeBackUnchanged) {
  const struct {
    Reply reply;
    // Only the start of the message is compared. The last entry ends in a colon and a space
    // because the detail that follows it is left unchecked.
    const char* message;
  } kFailures[] = {
      {Reply::error("not_found", "no pane %9"), "control API error: not_found: no pane %9"},
      {Reply::raw(""), "control API error: control socket closed"},
      {Reply::line("{\"result\":"), "control API error: bad control response: "},
  };
  for (const auto& failure : kFailures) {
    for (const auto& c : kAgentRequests) {
      SCOPED_TRACE(c.name);
      // Each pair gets its own connection, as the empty raw reply leaves the client with a closed
      // socket that a later case could not use.
      ScriptedApi api;
      api.answer(failure.reply);
      auto outcome = c.call(api.client);
      ASSERT_FALSE(outcome);
      EXPECT_TRUE(outcome.error().is<error::Control>());
      EXPECT_TRUE(outcome.error().message().starts_with(failure.message))
          << outcome.error().message();
    }
  }
}

// Results whose list is missing or of another type are empty lists, not failures.
TEST(ControlAgents, ResultsWithoutTheirListGiveEmptyOnes) {
  // Covers a result that is no object at all, an object without the lists, and an object that has
  // every list name but with a value that is not an array. The last two literals are joined into
  // one JSON object.
  for (const char* result : {"null", "[]", R"("agents")", "{}",
                             R"({"agents":{},"sessions":7,"themes":"x","widgets":null,)"
                             R"("tasks":{"id":"t"},"automations":true})"}) {
    SCOPED_TRACE(result);
    ScriptedApi api;
    api.answer_result(result);
    // One scripted answer serves all six calls below, each of which looks for its own list name in
    // the same result. Calling value() also asserts success, because it throws when the expected
    // holds an error.
    EXPECT_EQ(agents(api.client).value(), std::vector<AgentInfo>{});
    EXPECT_EQ(agent_sessions(api.client).value(), std::vector<AgentSession>{});
    EXPECT_EQ(appearance(api.client).value(), Appearance{});
    EXPECT_EQ(bar_widgets(api.client).value(), std::vector<BarWidget>{});
    EXPECT_EQ(task_summary(api.client).value(), TaskSummary{});
    EXPECT_EQ(automation_summary(api.client).value(), AutomationSummary{});
  }
}

// Builds the record expected for a row with just the two required members; the callback then sets
// what a case adds. A bare agent_row() therefore means that the odd member in the row was ignored
// and its default kept, such as status "idle" or tab 0.
AgentInfo agent_row(std::function<void(AgentInfo&)> change = [](AgentInfo&) {}) {
  AgentInfo info{.pane = "%1", .agent = "claude"};
  change(info);
  return info;
}

// The tab cases set the range: "+7" gives 7 and "65535" is the largest value of the 16-bit field,
// while "65536" gives 0 instead of wrapping, and a JSON number is not accepted at all. Empty
// strings differ by member: an empty status or branch is kept, but an empty session becomes
// nullopt. The session title is trimmed of the no-break space as well as ASCII blanks, and one
// that is blank throughout becomes nullopt.
TEST(ControlAgents, AgentRowsAreReadLeniently) {
  const struct {
    // JSON text of one element, wrapped into an "agents" array by the loop below. It need not be
    // an object: the last two cases are a string and null.
    std::string row;
    std::optional<AgentInfo> info;  // nullopt: the row is dropped
  } kCases[] = {
      {R"({"pane":"%1","agent":"claude"})", agent_row()},
      {R"({"pane":"%1","agent":"claude","tab":"3","name":"fixer","status":"working",)"
       R"("workspace_id":"ws-1","workspace_name":"app","cwd":"/src/app","branch":"main",)"
       R"("focused":true,"session":"s-9","agent_session_title":"Fix the build"})",
       agent_row([](AgentInfo& a) {
         a.tab = 3;
         a.name = "fixer";
         a.status = "working";
         a.workspace_id = "ws-1";
         a.workspace_name = "app";
         a.cwd = "/src/app";
         a.branch = "main";
         a.focused = true;
         a.session = "s-9";
         a.agent_session_title = "Fix the build";
       })},
      {R"({"pane":"%1","agent":"claude","tab":"+7"})", agent_row([](AgentInfo& a) { a.tab = 7; })},
      {R"({"pane":"%1","agent":"claude","tab":"65535"})",
       agent_row([](AgentInfo& a) { a.tab = 65535; })},
      {R"({"pane":"%1","agent":"claude","tab":"65536"})", agent_row()},
      {R"({"pane":"%1","agent":"claude","tab":"-1"})", agent_row()},
      {R"({"pane":"%1","agent":"claude","tab":"+"})", agent_row()},
      {R"({"pane":"%1","agent":"claude","tab":""})", agent_row()},
      {R"({"pane":"%1","agent":"claude","tab":"2a"})", agent_row()},
      {R"({"pane":"%1","agent":"claude","tab":"99999999999999999999"})", agent_row()},
      {R"({"pane":"%1","agent":"claude","tab":3})", agent_row()},
      {R"({"pane":"%1","agent":"claude","status":""})",
       agent_row([](AgentInfo& a) { a.status = ""; })},
      {R"({"pane":"%1","agent":"claude","status":1,"name":2,"cwd":[],"focused":"true"})",
       agent_row()},
      {R"({"pane":"%1","agent":"claude","branch":""})",
       agent_row([](AgentInfo& a) { a.branch = ""; })},
      {R"({"pane":"%1","agent":"claude","branch":5})", agent_row()},
      {R"({"pane":"%1","agent":"claude","title":"vim notes"})",
       agent_row([](AgentInfo& a) { a.title = "vim notes"; })},
      {R"({"pane":"%1","agent":"claude","title":7})", agent_row()},
      {R"({"pane":"%1","agent":"claude","session":""})", agent_row()},
      {R"({"pane":"%1","agent":"claude","session":3})", agent_row()},
      {R"({"pane":"%1","agent":"claude","agent_session_title":"  \t "})", agent_row()},
      {R"({"pane":"%1","agent":"claude","agent_session_title":"\u00a0 Fix it \n"})",
       agent_row([](AgentInfo& a) { a.agent_session_title = "Fix it"; })},
      {R"({"pane":"%1","agent":"claude","agent_session_title":1})", agent_row()},
      {R"({"pane":"%1"})", std::nullopt},
      {R"({"agent":"claude"})", std::nullopt},
      {R"({"pane":1,"agent":"claude"})", std::nullopt},
      {R"({"pane":"%1","agent":null})", std::nullopt},
      {R"("%1")", std::nullopt},
      {R"(null)", std::nullopt},
  };
  ScriptedApi api;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    // The concatenated string is a temporary that is destroyed at the end of this statement, so
    // the pointer passed here is valid only during the call.
    api.answer_result(("{\"agents\":[" + c.row + "]}").c_str());
    std::vector<AgentInfo> expected;
    // For a dropped row the expected list stays empty, so the call must still succeed and return
    // no rows.
    if (c.info) expected.push_back(*c.info);
    EXPECT_EQ(agents(api.client).value(), expected);
  }
}

// Three of the six elements are unusable: one lacks agent, one is a number and one lacks pane. The
// survivors' pane ids run %3, %1, %2, so sorting by pane would be noticed as well as a lost row.
TEST(ControlAgents, DroppedRowsLeaveTheOthersInOrder) {
  ScriptedApi api;
  api.answer_result(R"({"agents":[{"pane":"%3","agent":"a"},{"pane":"%4"},7,)"
                    R"({"pane":"%1","agent":"b"},{"agent":"c"},{"pane":"%2","agent":"d"}]})");
  auto rows = agents(api.client).value();
  std::vector<std::string> panes;
  // Joining pane and agent shows that each surviving row kept its own pair and took nothing from a
  // dropped neighbour.
  for (const auto& row : rows) panes.push_back(row.pane + "=" + row.agent);
  EXPECT_EQ(panes, (std::vector<std::string>{"%3=a", "%1=b", "%2=d"}));
}

// Required means present as a string, not non-empty: the row with an empty session_id is kept,
// while the one with the number 5 is dropped. A mistyped cwd only falls back to empty and does not
// cost the row.
TEST(ControlAgents, AgentSessionsNeedAgentAndSessionId) {
  ScriptedApi api;
  api.answer_result(
      R"({"sessions":[{"agent":"claude","session_id":"s1","cwd":"/a"},{"agent":"codex"},)"
      R"({"session_id":"s2"},{"agent":"pi","session_id":"s3","cwd":4},"s4",)"
      R"({"agent":"claude","session_id":5},{"agent":"opencode","session_id":""}]})");
  // These initializers are positional and follow the struct's order of agent, cwd, session_id, not
  // the order of the JSON members above. All three are strings, so swapping two would still
  // compile.
  EXPECT_EQ(agent_sessions(api.client).value(), (std::vector<AgentSession>{
                                                    {"claude", "/a", "s1"},
                                                    {"pi", "", "s3"},
                                                    {"opencode", "", ""},
                                                }));
}

// With b and c both active, current is "b" and both keep their flag. In the last case the active
// row has no id and is dropped before the search, and the text "yes" does not count as true, so
// current stays empty although one theme is listed.
TEST(ControlAgents, AppearanceNamesTheFirstActiveTheme) {
  const struct {
    const char* result;
    std::vector<ThemeInfo> themes;
    std::string current;
  } kCases[] = {
      {R"({"themes":[{"id":"nord"}]})", {{.id = "nord"}}, ""},
      {R"({"themes":[{"id":"paper","display_name":"Paper","description":"Light",)"
       R"("author":"me","appearance":"light","source":"user","active":true}]})",
       {{"paper", "Paper", "Light", "me", "light", "user", true}},
       "paper"},
      {R"({"themes":[{"id":"a"},{"id":"b","active":true},{"id":"c","active":true}]})",
       {{.id = "a"}, {.id = "b", .active = true}, {.id = "c", .active = true}},
       "b"},
      {R"({"themes":[{"display_name":"No id","active":true},{"id":"x","active":"yes",)"
       R"("appearance":3,"author":null},[],{"id":7}]})",
       {{.id = "x"}},
       ""},
  };
  ScriptedApi api;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.result);
    api.answer_result(c.result);
    EXPECT_EQ(appearance(api.client).value(), (Appearance{c.themes, c.current}));
  }
}

// The git widget sends seven items and must give seven segments, so positions are kept even for
// the number 7 and the empty object, which become default segments. The separator loses its "|"
// but keeps its tone, and a type of 5 is treated as ordinary text. A widget with an empty content
// array is kept even without key and region; a missing or non-array content drops it.
TEST(ControlAgents, BarWidgetsKeepEveryContentItem) {
  ScriptedApi api;
  api.answer_result(
      R"({"widgets":[)"
      R"({"key":"git","region":"left","content":[{"text":"main","tone":"accent"},)"
      R"({"type":"separator","text":"|","tone":"dim"},7,{"text":3},{"type":"label","text":"x"},)"
      R"({"type":5,"text":"y"},{}]},)"
      R"({"key":"dropped","content":{"text":"not an array"}},)"
      R"({"key":"also dropped"},)"
      R"({"content":[]},)"
      R"("not an object"]})");
  EXPECT_EQ(bar_widgets(api.client).value(), (std::vector<BarWidget>{
                                                 {"git",
                                                  "left",
                                                  {{"main", "accent", false},
                                                   {"", "dim", true},
                                                   {"", "normal", false},
                                                   {"", "normal", false},
                                                   {"x", "normal", false},
                                                   {"y", "normal", false},
                                                   {"", "normal", false}}},
                                                 {"", "", {}},
                                             }));
}

// Matching is case-sensitive, so "Done" is open and the first case counts 3 of 4. In the second,
// "failed" is the one status not taken as finished, giving 1 of 8. In the third, the item with
// status "done" is finished although it has no id, so 4 of 5 are open while only x can be read.
TEST(ControlAgents, TaskSummaryCountsOpenItemsExactly) {
  const struct {
    const char* result;
    std::uint32_t open;
    std::uint32_t total;
    // May be shorter than total, because counting looks at raw items and this list holds just the
    // tasks that could be decoded.
    std::vector<std::string> ids;  // of the readable tasks
  } kCases[] = {
      {R"({"tasks":[{"id":"a","status":"done"},{"id":"b","status":"working"},{"id":"c"},)"
       R"({"id":"d","status":"Done"}]})",
       3,
       4,
       {"a", "b", "c", "d"}},
      {R"({"tasks":[{"id":"1","status":"done"},{"id":"2","status":"merged"},)"
       R"({"id":"3","status":"complete"},{"id":"4","status":"completed"},)"
       R"({"id":"5","status":"canceled"},{"id":"6","status":"cancelled"},)"
       R"({"id":"7","status":"archived"},{"id":"8","status":"failed"}]})",
       1,
       8,
       {"1", "2", "3", "4", "5", "6", "7", "8"}},
      // Unreadable items still count: open unless their status says finished.
      {R"({"tasks":[7,{"status":"done"},{"id":5,"status":"queued"},{"id":"x","status":1},null]})",
       4,
       5,
       {"x"}},
      {R"({"tasks":[]})", 0, 0, {}},
  };
  ScriptedApi api;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.result);
    api.answer_result(c.result);
    auto summary = task_summary(api.client).value();
    EXPECT_EQ(summary.open, c.open);
    EXPECT_EQ(summary.total, c.total);
    // Only ids are compared here, which is enough to show which items were read and in what order;
    // the next test compares the other fields.
    std::vector<std::string> ids;
    for (const auto& task : summary.tasks) ids.push_back(task.id);
    EXPECT_EQ(ids, c.ids);
  }
}

// Comparing a whole Task also checks that members the reply left out keep their defaults. The
// nested project.root ends up in the flat root field, and the status text becomes an enum value.
TEST(ControlAgents, TaskSummaryReadsEachTaskRecord) {
  ScriptedApi api;
  api.answer_result(R"({"tasks":[{"id":"t1","title":"Fix","status":"review","attempt":2,)"
                    R"("deps":["t0"],"project":{"root":"/src"}}]})");
  auto summary = task_summary(api.client).value();
  // Has to be an ASSERT: with an empty list, indexing element 0 below would be undefined
  // behaviour.
  ASSERT_EQ(summary.tasks.size(), 1u);
  EXPECT_EQ(summary.tasks[0], (Task{.id = "t1",
                                    .title = "Fix",
                                    .status = tasks::TaskStatus::Review,
                                    .deps = {"t0"},
                                    .attempt = 2,
                                    .root = "/src"}));
}

TEST(ControlAgents, AddTaskReadsTheTaskMemberOrTheWholeResult) {
  const struct {
    const char* result;
    // nullopt stands for a successful call without a readable task, not for a failed one; the
    // daemon may have accepted the task all the same.
    std::optional<std::string> id;  // of the answered task
  } kCases[] = {
      {R"({"task":{"id":"t7","title":"x"}})", "t7"},
      {R"({"id":"t8","title":"x"})", "t8"},
      // A `task` member decides even when it holds no readable task.
      {R"({"task":5,"id":"t9"})", std::nullopt},
      {R"({"task":{"title":"no id"},"id":"t9"})", std::nullopt},
      {R"({"task":null,"id":"t9"})", std::nullopt},
      {R"({"ok":true})", std::nullopt},
      {"null", std::nullopt},
      {R"("t10")", std::nullopt},
  };
  ScriptedApi api;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.result);
    api.answer_result(c.result);
    auto added = add_task(api.client, TaskDraft{.title = "x"}, "ws");
    ASSERT_TRUE(added) << added.error().message();
    std::optional<std::string> id;
    // There are two layers to open: the expected tells whether the exchange succeeded, the
    // optional inside it whether a task was read. Testing added alone would be true for every case
    // here.
    if (*added) id = (*added)->id;
    EXPECT_EQ(id, c.id);
  }
}

// A boolean disabled wins over enabled in either direction, so false with enabled false still
// counts. A disabled of another type is passed over and enabled decides: "yes" with enabled false
// gives 0, whereas 1 with no enabled gives 1. Items that are not objects count as enabled.
TEST(ControlAgents, AutomationSummaryLetsDisabledDecide) {
  const struct {
    const char* item;
    std::uint32_t enabled;
  } kCases[] = {
      {R"({"disabled":false,"enabled":false})", 1},
      {R"({"disabled":true,"enabled":true})", 0},
      {R"({"enabled":false})", 0},
      {R"({"enabled":true})", 1},
      {R"({"disabled":"yes","enabled":false})", 0},
      {R"({"disabled":1})", 1},
      {R"({})", 1},
      {R"(7)", 1},
      {R"(null)", 1},
  };
  ScriptedApi api;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.item);
    api.answer_result((std::string(R"({"automations":[)") + c.item + "]}").c_str());
    // Each case is a list of one item, so total is 1 even where the item is a number or null.
    EXPECT_EQ(automation_summary(api.client).value(), (AutomationSummary{c.enabled, 1}));
  }
  // Mixed list to show the counts add up: the first and third items are off, the empty object and
  // the one with only a name are on, giving 2 of 4.
  api.answer_result(R"({"automations":[{"enabled":false},{},{"disabled":true},{"name":"x"}]})");
  EXPECT_EQ(automation_summary(api.client).value(), (AutomationSummary{2, 4}));
}

}  // namespace
}  // namespace korvo_client::control
