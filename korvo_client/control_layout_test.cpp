#include "korvo_client/control_layout.h"

#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "korvo_client/control_test_support.h"
#include "korvo_client/json.h"
#include "testing/json_line_server.h"
#include "testing/scripted_api.h"

namespace korvo_client::control {
namespace {

using korvo_testing::Reply;

using korvo_testing::discard;
using korvo_testing::ScriptedApi;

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
      {R"({"pane":"%1","tab":"2","cwd":"/w","workspace_id":"ws-1"})",
       PaneRow{"%1", "ws-1", "/w", 2}},
      {R"({"pane":"%1","tab":2,"cwd":"/w"})", std::nullopt},
      {R"({"pane":"%1","tab":"+7","cwd":"/w"})", PaneRow{"%1", "", "/w", 7}},
      {R"({"pane":"%1","tab":"65535","cwd":"/w","workspace_id":3})",
       PaneRow{"%1", "", "/w", 65535}},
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

}  // namespace
}  // namespace korvo_client::control
