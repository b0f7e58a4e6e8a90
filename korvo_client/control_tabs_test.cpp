// Tests of the tab rows: their numbers, defaults and requests, the join with the active workspace
// of the session snapshot, and the pane count's cap.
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

// Each row carries its case's name as the tab's name, so a wrongly kept or dropped row shows up by
// name in the comparison. The `tab` value must be JSON text, which is why the number 7 is dropped
// while "7" in its signed or zero-padded forms is read. Several rows end up with index 7 and all
// of them stay: rows are not merged by number.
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
  // The expected list is built in the same pass as the rows, so the final comparison also checks
  // that the kept rows keep the order of the reply.
  for (const auto& c : kCases) {
    rows.push_back(Json{{"tab", c.tab}, {"name", c.name}});
    if (c.index) expected.emplace_back(c.name, *c.index);
  }
  ScriptedApi api;
  // tabs() also needs a session snapshot, so the success asserted below rests on the scripted API
  // giving a result for a method that has no answer set here.
  api.answer("tab.list", Reply::result(Json{{"tabs", rows}}));

  auto tabs_read = tabs(api.client);
  ASSERT_TRUE(tabs_read.has_value()) << tabs_read.error().message();
  std::vector<std::pair<std::string, std::uint16_t>> got;
  for (const Tab& tab : *tabs_read) got.emplace_back(tab.name, tab.index);
  EXPECT_EQ(got, expected);
}

// A wrong type in an optional field costs only that field, while a row without a readable number
// is lost. The bare "2" is not an object and has no `tab` member, so it is dropped. Row 4 has four
// mistyped fields and must equal a Tab with nothing but its index set, which also ties the
// reader's fallback kind "panes" to the default kind of Tab.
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
  // The order is part of the check: the inventory comes last, after the two requests whose failure
  // would end the call.
  EXPECT_EQ(api.lines(), (std::vector<std::string>{
                             R"({"id":"1","method":"tab.list","params":{}})",
                             R"({"id":"2","method":"session.snapshot","params":{}})",
                             R"({"id":"3","method":"terminal.backend.inventory","params":{}})",
                         }));

  // A result without a `tabs` array is an empty strip, not an error. An object under `tabs` is not
  // taken as a single row, and an array at the top level is not taken as the list.
  for (const char* result : {R"(null)", R"({"tabs":{"tab":"1"}})", R"([{"tab":"1"}])"}) {
    SCOPED_TRACE(result);
    api.answer_result("tab.list", result);
    EXPECT_EQ(tabs(api.client), std::vector<Tab>{});
  }
}

// Each block has its own ScriptedApi, so the line counts cover one call to tabs() only. One line
// after a failed list and two after a failed snapshot show that the call returns at the first of
// these failures and sends nothing more.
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
    // Text that is not JSON makes this request fail, and inventory_titles() turns the failure into
    // an empty map. Folder, agent and pane count still come from the snapshot; only the title
    // stays empty.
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

// Only the first workspace whose `active` is the boolean true is joined. The plain text element,
// the one with "true" as text and the inactive one are passed over, and "/second-active" must
// never show up in a folder.
TEST(ControlLayoutTabs, JoinsTheActiveWorkspaceOfTheSnapshot) {
  ScriptedApi api;
  api.answer_result(
      "tab.list",
      R"({"tabs":[{"tab":"1"},{"tab":"2"},{"tab":"3"},{"tab":"4"},{"tab":"5"},{"tab":"6"}]})");
  api.answer_result("terminal.backend.inventory", kInventory);
  // For tab 1 the entries indexed "1" and -1 do not match, since the index has to be an unsigned
  // JSON integer. The third entry does, and the later duplicate with empty `panes` is not reached;
  // were it used, tab 1 would show no panes.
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
  // The columns are folder, agent, title, focused pane and pane count. The count is the size of
  // the `panes` array whatever it holds, so the bare 3 beside the editor of tab 6 makes two panes.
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

// Each snapshot lacks one thing the join needs: a `workspaces` array, an active workspace in it,
// or a `tabs` array in that workspace. The case with `tabs` as an object has an active workspace
// with a folder, yet "/ws" must not reach the rows, because join_tabs() returns before it fills in
// any row.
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
    // Two default values, one for each row: no folder, agent, title or focused pane, and a count
    // of 0.
    EXPECT_EQ(joined(*got), std::vector<Joined>(2));
  }
}

// 65536 is the first size that 16 bits cannot hold. A plain cast would turn it into 0 panes, so
// the size is limited before it is narrowed.
TEST(ControlLayoutTabs, CapsThePaneCountAt65535) {
  Json panes = Json::array();
  // Plain zeros are enough: the count looks at the array's size alone, and the searches for a
  // focused or a terminal pane pass over elements that are not objects.
  for (int i = 0; i < 65536; ++i) panes.push_back(0);
  ScriptedApi api;
  api.answer_result("tab.list", R"({"tabs":[{"tab":"1"}]})");
  Json tab = Json::object();
  tab["index"] = 1;
  tab["panes"] = std::move(panes);
  Json workspace = Json::object();
  workspace["active"] = true;
  // Json::array states the one-element list outright; braces around a single Json value may merely
  // copy it, depending on the compiler.
  workspace["tabs"] = Json::array({std::move(tab)});
  Json snapshot = Json::object();
  snapshot["workspaces"] = Json::array({std::move(workspace)});
  api.answer("session.snapshot", Reply::result(snapshot));
  auto got = tabs(api.client);
  ASSERT_TRUE(got.has_value()) << got.error().message();
  ASSERT_EQ(got->size(), 1u);
  EXPECT_EQ((*got)[0].panes, 65535);
}

}  // namespace
}  // namespace korvo_client::control
