#include "korvo_client/control_layout.h"

#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "korvo_client/json.h"
#include "testing/json_line_server.h"
#include "testing/scripted_api.h"

namespace korvo_client::control {
namespace {

using korvo_testing::Reply;

using korvo_testing::discard;
using korvo_testing::ScriptedApi;

std::string control_text(const Error& error) {
  const auto* control = error.get_if<error::Control>();
  return control == nullptr ? "not a control error: " + error.message() : control->text;
}

using Call = std::function<std::expected<void, Error>(ControlClient&)>;

const struct {
  const char* name;
  Call call;
  const char* line;  // the request line the daemon receives
} kLayoutRequests[] = {
    {"focus_pane", [](ControlClient& c) { return focus_pane(c, "%1"); },
     R"({"id":"1","method":"pane.focus","params":{"pane":"%1"}})"},
    {"close_pane", [](ControlClient& c) { return close_pane(c, "%1"); },
     R"({"id":"1","method":"pane.close","params":{"pane":"%1"}})"},
    {"split_pane", [](ControlClient& c) { return split_pane(c, "right"); },
     R"({"id":"1","method":"pane.split","params":{"direction":"right"}})"},
    {"zoom_pane", [](ControlClient& c) { return discard(zoom_pane(c, "%2")); },
     R"({"id":"1","method":"pane.zoom","params":{"pane":"%2"}})"},
    {"move_pane to tab 12",
     [](ControlClient& c) { return move_pane(c, "%3", PaneDestination::existing(12)); },
     R"({"id":"1","method":"pane.move","params":{"pane":"%3","tab":12}})"},
    {"move_pane to a new tab",
     [](ControlClient& c) { return move_pane(c, "%3", PaneDestination::new_tab()); },
     R"({"id":"1","method":"pane.move","params":{"pane":"%3","new_tab":true}})"},
    {"focused_pane", [](ControlClient& c) { return discard(focused_pane(c)); },
     R"({"id":"1","method":"pane.current","params":{}})"},
    {"focus_tab", [](ControlClient& c) { return focus_tab(c, 3); },
     R"({"id":"1","method":"tab.focus","params":{"tab":"3"}})"},
    {"close_tab", [](ControlClient& c) { return close_tab(c, 65535); },
     R"({"id":"1","method":"tab.close","params":{"tab":"65535"}})"},
    {"rename_tab", [](ControlClient& c) { return rename_tab(c, 12, " Build \"ü\" "); },
     R"({"id":"1","method":"tab.rename","params":{"tab":"12","name":" Build \"ü\" "}})"},
    {"move_tab", [](ControlClient& c) { return move_tab(c, 2, 0); },
     R"({"id":"1","method":"tab.move","params":{"tab":"2","to":"0"}})"},
    {"open_workspace", [](ControlClient& c) { return open_workspace(c, "/src/app"); },
     R"({"id":"1","method":"workspace.open","params":{"path":"/src/app"}})"},
    {"close_workspace", [](ControlClient& c) { return close_workspace(c, "ws-1"); },
     R"({"id":"1","method":"workspace.close","params":{"workspace_id":"ws-1"}})"},
    {"rename_workspace", [](ControlClient& c) { return rename_workspace(c, "ws-1", "app"); },
     R"({"id":"1","method":"workspace.rename","params":{"workspace_id":"ws-1","name":"app"}})"},
    {"create_worktree", [](ControlClient& c) { return create_worktree(c, "fix/x"); },
     R"({"id":"1","method":"worktree.create","params":{"branch":"fix/x"}})"},
    {"create_worktree_for", [](ControlClient& c) { return create_worktree_for(c, 3, "fix/x"); },
     R"({"id":"1","method":"worktree.create","params":{"workspace":3,"branch":"fix/x"}})"},
    {"remove_worktree forced", [](ControlClient& c) { return remove_worktree(c, "/w/x", true); },
     R"({"id":"1","method":"worktree.remove","params":{"path":"/w/x","force":true}})"},
    {"remove_worktree", [](ControlClient& c) { return remove_worktree(c, "/w/x", false); },
     R"({"id":"1","method":"worktree.remove","params":{"path":"/w/x","force":false}})"},
    {"send_input", [](ControlClient& c) { return send_input(c, "%4", "make test\n"); },
     R"({"id":"1","method":"pane.send_input","params":{"pane":"%4","text":"make test\n"}})"},
    {"panes", [](ControlClient& c) { return discard(panes(c)); },
     R"({"id":"1","method":"pane.list","params":{}})"},
    {"worktrees", [](ControlClient& c) { return discard(worktrees(c, 65535)); },
     R"({"id":"1","method":"worktree.list","params":{"workspace":65535}})"},
};

TEST(ControlLayout, WritesParamsInTheirOrderWithTabNumbersAsTheRowsSay) {
  for (const auto& c : kLayoutRequests) {
    SCOPED_TRACE(c.name);
    ScriptedApi api;
    // Satisfies the two methods whose reply must hold a member.
    for (const char* method : {"pane.zoom", "pane.current"}) {
      api.answer_result(method, R"({"pane":"%1","enabled":true})");
    }
    EXPECT_TRUE(c.call(api.client).has_value());
    EXPECT_EQ(api.lines(), std::vector<std::string>{c.line});
  }
}

TEST(ControlLayout, ReturnsTheDaemonsErrorUnchanged) {
  for (const auto& c : kLayoutRequests) {
    SCOPED_TRACE(c.name);
    ScriptedApi api;
    for (const char* method :
         {"pane.focus", "pane.close", "pane.split", "pane.zoom", "pane.move", "pane.current",
          "tab.focus", "tab.close", "tab.rename", "tab.move", "workspace.open", "workspace.close",
          "workspace.rename", "worktree.create", "worktree.remove", "worktree.list",
          "pane.send_input", "pane.list"}) {
      api.answer(method, Reply::error("not_found", "no such thing"));
    }
    auto outcome = c.call(api.client);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(control_text(outcome.error()), "not_found: no such thing");
  }
}

TEST(ControlLayout, FocusedPaneAndZoomNeedTheirMember) {
  const struct {
    const char* result;
    const char* pane;  // nullptr: fails with the method's text
    std::optional<bool> zoom;
  } kCases[] = {
      {R"({"pane":"%7","enabled":false})", "%7", false},
      {R"({"pane":"","enabled":true})", "", true},
      {R"({"pane":7,"enabled":"true"})", nullptr, std::nullopt},
      {R"({})", nullptr, std::nullopt},
      {R"(null)", nullptr, std::nullopt},
      {R"(["%7",true])", nullptr, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.result);
    ScriptedApi api;
    api.answer_result("pane.current", c.result);
    api.answer_result("pane.zoom", c.result);
    auto pane = focused_pane(api.client);
    if (c.pane != nullptr) {
      EXPECT_EQ(pane, std::string(c.pane));
    } else {
      ASSERT_FALSE(pane.has_value());
      EXPECT_EQ(control_text(pane.error()), "pane.current: no focused pane");
    }
    auto zoom = zoom_pane(api.client, "%7");
    if (c.zoom) {
      EXPECT_EQ(zoom, *c.zoom);
    } else {
      ASSERT_FALSE(zoom.has_value());
      EXPECT_EQ(control_text(zoom.error()), "pane.zoom: no zoom state in reply");
    }
  }
}

TEST(ControlLayout, WorktreeRowsNeedATextPath) {
  ScriptedApi api;
  api.answer_result("worktree.list", R"({"worktrees":[
      {"path":"/src/app","main":true},
      {"main":true},
      "/src/loose",
      {"path":7},
      {"path":"/w/fix","main":"yes"},
      {"path":""}]})");
  EXPECT_EQ(worktrees(api.client, 1),
            (std::vector<WorktreeInfo>{{"/src/app", true}, {"/w/fix", false}, {"", false}}));

  for (const char* result : {R"(null)", R"({"worktrees":{"path":"/x"}})", R"([{"path":"/x"}])"}) {
    SCOPED_TRACE(result);
    api.answer_result("worktree.list", result);
    EXPECT_EQ(worktrees(api.client, 1), std::vector<WorktreeInfo>{});
  }
}

// One "tab.list" reply holding every case, each named by its `name`, to show both which rows
// survive and that the survivors keep the reply's order.
TEST(ControlLayoutPanes, KeepsRowsWithAPaneAFolderAndADecimalTextTab) {
  const struct {
    const char* row;
    std::optional<PaneRow> read;
  } kCases[] = {
      {R"({"pane":"%1","tab":"2","cwd":"/w","workspace_id":"ws-1"})", PaneRow{"%1", "ws-1", "/w", 2}},
      {R"({"pane":"%1","tab":2,"cwd":"/w"})", std::nullopt},
      {R"({"pane":"%1","tab":"+7","cwd":"/w"})", PaneRow{"%1", "", "/w", 7}},
      {R"({"pane":"%1","tab":"65535","cwd":"/w","workspace_id":3})", PaneRow{"%1", "", "/w", 65535}},
      {R"({"pane":"%1","tab":"70000","cwd":"/w"})", std::nullopt},
      {R"({"pane":"%1","tab":"-1","cwd":"/w"})", std::nullopt},
      {R"({"pane":"%1","tab":"+","cwd":"/w"})", std::nullopt},
      {R"({"pane":"%1","tab":"2"})", std::nullopt},
      {R"({"tab":"2","cwd":"/w"})", std::nullopt},
      {R"("%1")", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    ScriptedApi api;
    api.answer_result("pane.list", std::string(R"({"panes":[)") + c.row + "]}");
    const auto rows = panes(api.client);
    ASSERT_TRUE(rows) << rows.error().message();
    EXPECT_EQ(*rows, c.read ? std::vector<PaneRow>{*c.read} : std::vector<PaneRow>{});
  }
  for (const char* result : {"{}", "null", R"({"panes":{}})"}) {
    SCOPED_TRACE(result);
    ScriptedApi api;
    api.answer_result("pane.list", result);
    EXPECT_EQ(panes(api.client), std::vector<PaneRow>{});
  }
}

TEST(ControlLayoutTabs, ReadsTabNumbersAsDecimalTextOnly) {
  const struct {
    const char* name;
    Json tab;
    std::optional<std::uint16_t> index;  // nullopt: the row is dropped
  } kCases[] = {
      {"plus seven", "+7", 7},
      {"zero", "0", 0},
      {"leading zeros", "007", 7},
      {"largest", "65535", 65535},
      {"too large", "65536", std::nullopt},
      {"far too large", "99999999999999999999999", std::nullopt},
      {"negative", "-1", std::nullopt},
      {"empty", "", std::nullopt},
      {"plus alone", "+", std::nullopt},
      {"minus alone", "-", std::nullopt},
      {"two signs", "++7", std::nullopt},
      {"trailing letter", "7a", std::nullopt},
      {"blank before", " 7", std::nullopt},
      {"JSON number", 7, std::nullopt},
      {"JSON null", nullptr, std::nullopt},
  };
  Json rows = Json::array();
  std::vector<std::pair<std::string, std::uint16_t>> expected;
  for (const auto& c : kCases) {
    rows.push_back(Json{{"tab", c.tab}, {"name", c.name}});
    if (c.index) expected.emplace_back(c.name, *c.index);
  }
  ScriptedApi api;
  api.answer("tab.list", Reply::result(Json{{"tabs", rows}}));

  auto tabs_read = tabs(api.client);
  ASSERT_TRUE(tabs_read.has_value()) << tabs_read.error().message();
  std::vector<std::pair<std::string, std::uint16_t>> got;
  for (const Tab& tab : *tabs_read) got.emplace_back(tab.name, tab.index);
  EXPECT_EQ(got, expected);
}

TEST(ControlLayoutTabs, RowDefaultsAndTheThreeRequests) {
  ScriptedApi api;
  api.answer_result("tab.list", R"({"tabs":[
      {"tab":"1"},
      "2",
      {"tab":"3","tab_id":"t3","active":true,"name":"build","kind":"git"},
      {"tab":"4","tab_id":4,"active":"yes","name":null,"kind":5}]})");
  Tab one;
  one.index = 1;
  Tab three;
  three.index = 3;
  three.tab_id = "t3";
  three.active = true;
  three.name = "build";
  three.kind = "git";
  Tab four;
  four.index = 4;

  EXPECT_EQ(tabs(api.client), (std::vector<Tab>{one, three, four}));
  EXPECT_EQ(api.lines(), (std::vector<std::string>{
                             R"({"id":"1","method":"tab.list","params":{}})",
                             R"({"id":"2","method":"session.snapshot","params":{}})",
                             R"({"id":"3","method":"terminal.backend.inventory","params":{}})",
                         }));

  for (const char* result : {R"(null)", R"({"tabs":{"tab":"1"}})", R"([{"tab":"1"}])"}) {
    SCOPED_TRACE(result);
    api.answer_result("tab.list", result);
    EXPECT_EQ(tabs(api.client), std::vector<Tab>{});
  }
}

TEST(ControlLayoutTabs, FailsOnlyWhenTheListOrTheSnapshotFails) {
  {
    ScriptedApi api;
    api.answer("tab.list", Reply::error("busy", "try later"));
    auto outcome = tabs(api.client);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(control_text(outcome.error()), "busy: try later");
    EXPECT_EQ(api.lines().size(), 1u);
  }
  {
    ScriptedApi api;
    api.answer_result("tab.list", R"({"tabs":[{"tab":"1"}]})");
    api.answer("session.snapshot", Reply::error("busy", "snapshot"));
    auto outcome = tabs(api.client);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(control_text(outcome.error()), "busy: snapshot");
    EXPECT_EQ(api.lines().size(), 2u);
  }
  {
    ScriptedApi api;
    api.answer_result("tab.list", R"({"tabs":[{"tab":"1"}]})");
    api.answer_result("session.snapshot", R"({"workspaces":[{"active":true,"cwd":"/ws","tabs":[
        {"index":1,"panes":[{"kind":"terminal","pane_id":"%1","cwd":"/ws/a","agent":"claude"}]}
        ]}]})");
    api.answer("terminal.backend.inventory", Reply::raw("not json"));
    auto outcome = tabs(api.client);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().message();
    ASSERT_EQ(outcome->size(), 1u);
    EXPECT_EQ((*outcome)[0].cwd, "/ws/a");
    EXPECT_EQ((*outcome)[0].agent, "claude");
    EXPECT_EQ((*outcome)[0].title, "");
    EXPECT_EQ((*outcome)[0].panes, 1);
  }
}

// The fields the join fills in, for comparing a tab without its row fields.
struct Joined {
  std::string cwd;
  std::string agent;
  std::string title;
  std::optional<std::string> focused_pane;
  std::uint16_t panes = 0;
  friend bool operator==(const Joined&, const Joined&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Joined& j) {
    return out << "{cwd=" << j.cwd << " agent=" << j.agent << " title=" << j.title
               << " focused=" << j.focused_pane.value_or("<none>") << " panes=" << j.panes << "}";
  }
};

std::vector<Joined> joined(const std::vector<Tab>& tabs) {
  std::vector<Joined> out;
  for (const Tab& t : tabs) out.push_back({t.cwd, t.agent, t.title, t.focused_pane, t.panes});
  return out;
}

constexpr const char* kInventory = R"({"terminals":[
    {"pane_id":"%1","terminal_title":"zsh"},
    {"pane_id":"%2","terminal_title":"  vim notes.md  "},
    {"pane_id":"%5","terminal_title":"   "},
    {"pane_id":"%6","terminal_title":"htop"}]})";

TEST(ControlLayoutTabs, JoinsTheActiveWorkspaceOfTheSnapshot) {
  ScriptedApi api;
  api.answer_result(
      "tab.list",
      R"({"tabs":[{"tab":"1"},{"tab":"2"},{"tab":"3"},{"tab":"4"},{"tab":"5"},{"tab":"6"}]})");
  api.answer_result("terminal.backend.inventory", kInventory);
  api.answer_result("session.snapshot", R"({"workspaces":[
      "not a workspace",
      {"active":"true","cwd":"/string-active","tabs":[]},
      {"active":false,"cwd":"/inactive","tabs":[]},
      {"active":true,"cwd":"/ws","tabs":[
        {"index":"1","panes":[]},
        {"index":-1,"panes":[]},
        {"index":1,"panes":[
          {"kind":"terminal","pane_id":"%1","cwd":"/ws/one","agent":"codex"},
          {"kind":"terminal","pane_id":"%2","cwd":"/ws/two","agent":"claude","focused":true}]},
        {"index":1,"panes":[]},
        {"index":3,"panes":"none"},
        {"index":4,"panes":[
          {"kind":"editor","pane_id":"%e","focused":true},
          {"kind":"terminal","pane_id":"%5","cwd":7,"agent":7}]},
        {"index":5,"panes":[
          {"kind":"terminal","focused":true},
          {"kind":"terminal","pane_id":"%6","focused":true}]},
        {"index":6,"panes":[{"kind":"editor","pane_id":"%e6"}, 3]}]},
      {"active":true,"cwd":"/second-active","tabs":[]}]})");

  auto got = tabs(api.client);
  ASSERT_TRUE(got.has_value()) << got.error().message();
  EXPECT_EQ(joined(*got), (std::vector<Joined>{
                              // Two terminals, the second focused: everything from the second.
                              {"/ws/two", "claude", "vim notes.md", "%2", 2},
                              // Not in the snapshot: the workspace's folder only.
                              {"/ws", "", "", std::nullopt, 0},
                              // `panes` not an array.
                              {"/ws", "", "", std::nullopt, 0},
                              // A focused editor; the unfocused terminal gives the rest. Its
                              // mistyped folder falls back to the workspace's; a blank title is
                              // no title.
                              {"/ws", "", "", "%e", 2},
                              // The first focused pane has no id: no focused pane, and the
                              // second is not looked at for it; the terminal is the first
                              // focused one.
                              {"/ws", "", "", std::nullopt, 2},
                              // No terminal at all.
                              {"/ws", "", "", std::nullopt, 2},
                          }));
}

TEST(ControlLayoutTabs, LeavesTheRowsAsReadWithoutAnActiveWorkspaceWithTabs) {
  for (const char* snapshot : {
           R"(null)",
           R"([{"active":true,"cwd":"/ws","tabs":[]}])",
           R"({"workspaces":[]})",
           R"({"workspaces":[{"active":false,"cwd":"/ws","tabs":[{"index":1,"panes":[{}]}]}]})",
           R"({"workspaces":[{"active":true,"cwd":"/ws","tabs":{"index":1}}]})",
           R"({"workspaces":{"active":true,"cwd":"/ws","tabs":[]}})",
       }) {
    SCOPED_TRACE(snapshot);
    ScriptedApi api;
    api.answer_result("tab.list", R"({"tabs":[{"tab":"1"},{"tab":"2"}]})");
    api.answer_result("session.snapshot", snapshot);
    api.answer_result("terminal.backend.inventory", kInventory);
    auto got = tabs(api.client);
    ASSERT_TRUE(got.has_value()) << got.error().message();
    EXPECT_EQ(joined(*got), std::vector<Joined>(2));
  }
}

TEST(ControlLayoutTabs, CapsThePaneCountAt65535) {
  Json panes = Json::array();
  for (int i = 0; i < 65536; ++i) panes.push_back(0);
  ScriptedApi api;
  api.answer_result("tab.list", R"({"tabs":[{"tab":"1"}]})");
  Json tab = Json::object();
  tab["index"] = 1;
  tab["panes"] = std::move(panes);
  Json workspace = Json::object();
  workspace["active"] = true;
  workspace["tabs"] = Json::array({std::move(tab)});
  Json snapshot = Json::object();
  snapshot["workspaces"] = Json::array({std::move(workspace)});
  api.answer("session.snapshot", Reply::result(snapshot));
  auto got = tabs(api.client);
  ASSERT_TRUE(got.has_value()) << got.error().message();
  ASSERT_EQ(got->size(), 1u);
  EXPECT_EQ((*got)[0].panes, 65535);
}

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
