// testing/fake_dasko/live/live_api_readers_layout.cpp — the rows of the live readers' table that
// read and change panes, tabs, workspaces and worktrees.
#include <algorithm>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "korvo_client/control_layout.h"
#include "korvo_client/json.h"
#include "korvo_client/uhp.h"
#include "testing/fake_dasko/live/live_api_readers.h"
#include "testing/fake_dasko/live/live_test_support.h"

namespace korvo_testing::fake_dasko::live {

namespace fs = std::filesystem;
namespace control = korvo_client::control;
using korvo_client::Json;

// Builds the table's first group of rows, which meet the demo as it starts: three tabs in the
// active workspace and four panes in all. The split row stores the pane it makes in
// `w.split_pane`; the next rows observe, zoom and move that pane and at last close it, so the id
// is dead afterwards. Rows that open tabs, workspaces or worktrees close them again and focus the
// checkout's pane, because the agent rows that follow expect three tabs there and the checkout's
// workspace active.
std::vector<ReaderRow> layout_rows() {
  return {
      {{"tab.list", "session.snapshot", "terminal.backend.inventory"},
       [](Walk& w) {
         const auto tabs = tabs_of(w);
         ASSERT_EQ(tabs.size(), 3u);
         EXPECT_EQ(tabs[0].label(), "app");
         EXPECT_TRUE(tabs[0].active);
         EXPECT_EQ(tabs[1].label(), "tests");
         EXPECT_EQ(tabs[2].label(), "agent");
         EXPECT_EQ(tabs[2].agent, kDemoAgentKind) << "the demo's agent runs from the start";
         EXPECT_EQ(tabs[0].cwd, w.demo.checkout().string());
         EXPECT_EQ(tabs[0].panes, 1u);
         EXPECT_EQ(tabs[0].title, "sh");
         EXPECT_FALSE(control::running_command(tabs[0].title)) << "a plain shell runs nothing";
       }},
      {{"pane.current", "pane.list"},
       [](Walk& w) {
         const std::string pane = focused(w);
         auto panes = control::panes(w.client);
         ASSERT_TRUE(panes) << panes.error().message();
         // One pane more than the tab strip has tabs; the last pane's folder is the demo's notes,
         // not the checkout.
         ASSERT_EQ(panes->size(), 4u);
         EXPECT_EQ((*panes)[0].pane, pane);
         EXPECT_EQ((*panes)[0].tab, 1u);
         EXPECT_EQ((*panes)[3].cwd, w.demo.notes().string());
       }},
      {{"pane.split", "pane.focus", "pane.send_input"},
       [](Walk& w) {
         const std::string first = focused(w);
         ASSERT_TRUE(control::split_pane(w.client, "right"));
         // A split moves the focus to the new pane, so asking for the focused pane is how its id
         // is learnt.
         w.split_pane = focused(w);
         EXPECT_NE(w.split_pane, first);
         EXPECT_EQ(tabs_of(w)[0].panes, 2u);
         ASSERT_TRUE(control::focus_pane(w.client, first));
         EXPECT_EQ(focused(w), first);
         // The input goes to the pane by id while the other pane has the focus. The sum tells
         // output from echo: the typed line shows "typed-$((40+2))", and only a shell that ran it
         // prints "typed-42", which the next row looks for.
         ASSERT_TRUE(control::send_input(w.client, w.split_pane, "echo typed-$((40+2))\n"));
         EXPECT_FALSE(control::split_pane(w.client, "sideways"));
       }},
      {{"terminal.backend.observe"},
       [](Walk& w) {
         // A separate client on the same socket path, since observing a terminal goes through
         // UhpClient and not through `w.client`.
         korvo_client::uhp::UhpClient uhp{std::nullopt,
                                          control::Endpoint(control::UnixEndpoint{w.api}), 0};
         auto inventory = uhp.inventory();
         ASSERT_TRUE(inventory) << inventory.error().message();
         const auto it = std::ranges::find(inventory->terminals, w.split_pane,
                                           &korvo_client::uhp::TerminalInfo::pane_id);
         ASSERT_NE(it, inventory->terminals.end());
         // The observation names the server generation from the same inventory answer as the
         // terminal, so both belong together.
         auto observer = uhp.observe(inventory->server_generation, *it, 20, false);
         ASSERT_TRUE(observer) << observer.error().message();
         bool seen = false;
         // The command may not have run when the first frame is taken, so up to 50 frames are
         // read, stopping at the first that shows the text. An error or an ended stream fails at
         // once.
         for (int i = 0; i < 50 && !seen; ++i) {
           auto frame = observer->next_frame();
           ASSERT_TRUE(frame && *frame);
           seen = (*frame)->text.find("typed-42") != std::string::npos;
         }
         EXPECT_TRUE(seen) << "the typed command ran in the pane";
         // A pane's folder is where its program is now.
         ASSERT_TRUE(control::send_input(w.client, w.split_pane, "cd docs\n"));
         // The shell needs time to run the `cd`, so the folder is polled for; a failed listing
         // gives no panes and counts as "not yet".
         EXPECT_TRUE(eventually([&] {
           const auto panes = control::panes(w.client).value_or(std::vector<control::PaneRow>{});
           const auto it = std::ranges::find(panes, w.split_pane, &control::PaneRow::pane);
           return it != panes.end() && it->cwd == (w.demo.checkout() / "docs").string();
         }));
       }},
      {{"pane.zoom", "pane.move", "pane.close"},
       [](Walk& w) {
         // Zoom is a toggle that answers with the new state: true, then false. The second call
         // leaves the pane unzoomed for the move.
         EXPECT_EQ(control::zoom_pane(w.client, w.split_pane), true);
         EXPECT_EQ(control::zoom_pane(w.client, w.split_pane), false);
         ASSERT_TRUE(
             control::move_pane(w.client, w.split_pane, control::PaneDestination::new_tab()));
         // The first tab keeps its other pane, so the move adds a tab: three become four.
         EXPECT_EQ(tabs_of(w).size(), 4u);
         ASSERT_TRUE(control::close_pane(w.client, w.split_pane));
         EXPECT_EQ(tabs_of(w).size(), 3u) << "the moved pane's tab closed with it";
         // Closing the same id twice must give not_found, which also shows that the id was not
         // handed to another pane.
         auto gone = control::close_pane(w.client, w.split_pane);
         ASSERT_FALSE(gone);
         EXPECT_EQ(gone.error().message(), "control API error: not_found: no pane " + w.split_pane);
       }},
      {{"tab.new", "tab.focus", "tab.rename", "tab.move", "tab.close"},
       [](Walk& w) {
         ASSERT_TRUE(w.client.call("tab.new", Json::object()));
         auto tabs = tabs_of(w);
         ASSERT_EQ(tabs.size(), 4u);
         EXPECT_TRUE(tabs[3].active);
         ASSERT_TRUE(control::rename_tab(w.client, 4, "logs"));
         // Tab numbers start at 1 while the vector starts at 0. Moving tab 4 to place 1 pushes
         // "app" to number 2, so `focus_tab` with 2 must make `tabs[1]` the active one.
         ASSERT_TRUE(control::move_tab(w.client, 4, 1));
         ASSERT_TRUE(control::focus_tab(w.client, 2));
         tabs = tabs_of(w);
         EXPECT_EQ(tabs[0].label(), "logs");
         EXPECT_TRUE(tabs[1].active);
         // Number 1 is now "logs", the tab this row made, so closing it leaves the demo's three.
         ASSERT_TRUE(control::close_tab(w.client, 1));
         EXPECT_EQ(tabs_of(w).size(), 3u);
         EXPECT_FALSE(control::focus_tab(w.client, 9));
       }},
      {{"workspace.open", "workspace.rename", "workspace.close"},
       [](Walk& w) {
         const fs::path extra = w.demo.home() / "extra";
         // The folder has to exist before it is opened: the last open in this row is refused for a
         // folder that is missing.
         fs::create_directories(extra);
         ASSERT_TRUE(control::open_workspace(w.client, extra.string()));
         EXPECT_EQ(tabs_of(w)[0].cwd, extra.string()) << "the new workspace is the active one";
         auto snapshot = w.client.request("session.snapshot", Json::object());
         ASSERT_TRUE(snapshot);
         // The id is taken from the raw snapshot; index 2 is the workspace just opened, after the
         // two that were there.
         const std::string id = (*snapshot)["workspaces"][2]["id"].get<std::string>();
         ASSERT_TRUE(control::rename_workspace(w.client, id, "scratch"));
         ASSERT_TRUE(control::close_workspace(w.client, id));
         EXPECT_FALSE(control::open_workspace(w.client, (w.demo.home() / "missing").string()));
         // Back to the checkout, as a window's workspace row does.
         ASSERT_TRUE(control::focus_pane(w.client, "%2"));
         // The strip read is that of the active workspace, so its first folder shows that focusing
         // a pane also switched back to the workspace the pane is in.
         EXPECT_EQ(tabs_of(w)[0].cwd, w.demo.checkout().string());
       }},
      {{"worktree.create", "worktree.list", "worktree.remove"}, [](Walk& w) {
         ASSERT_TRUE(control::create_worktree_for(w.client, 1, "spike"));
         auto trees = control::worktrees(w.client, 1);
         ASSERT_TRUE(trees) << trees.error().message();
         ASSERT_EQ(trees->size(), 2u);
         EXPECT_TRUE((*trees)[0].main);
         // The main checkout comes first, so index 1 is the new worktree. Its folder name joins
         // the checkout's name and the branch: "weather-app" and "spike" give "weather-app-spike".
         const std::string spike = (*trees)[1].path;
         EXPECT_TRUE(spike.ends_with("weather-app-spike")) << spike;
         ASSERT_TRUE(control::remove_worktree(w.client, spike, false));
         // Git does not allow two dots in a row in a branch name, so the name itself is the reason
         // for the refusal.
         auto refused = control::create_worktree(w.client, "bad..name");
         ASSERT_FALSE(refused);
         EXPECT_EQ(refused.error().message(),
                   "control API error: bad_request: bad..name is not a branch name");
         // Leaves the checkout's workspace active for the agent rows, whose first agent must open
         // as its fourth tab.
         ASSERT_TRUE(control::focus_pane(w.client, "%2"));
       }}};
}

}  // namespace korvo_testing::fake_dasko::live
