// The Changes view in the right sidebar of a window: the footer that offers to send the open
// notes, and the change a Files tab hands over becoming the selected file.
#include "korvo/gui/diff/changes_window.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/testing/shell_workspace_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using diff_model::LineNote;
using diff_model::NoteState;
using testing::RootWindow;
using testing::ShellFixture;

// Path and line are the same for each note, so what differs between them is the id and the state,
// and the footer's count can follow from the state alone.
LineNote note(std::string id, NoteState state) {
  LineNote n;
  n.id = std::move(id);
  n.path = "a.txt";
  n.start_line = n.end_line = 1;
  n.state = state;
  return n;
}

// A window whose right sidebar shows the Changes view of a workspace on "main".
struct ChangesSidebar {
  // The screen has to exist before workspaces can be put into it, and the workspace is in place
  // before the sidebar is opened.
  ChangesSidebar() : w(f, QSizeF(1200, 800)) {
    korvo_client::ShellWorkspace workspace = testing::workspace("w1", "/src/app", true);
    workspace.branch = "main";
    w.view->screen.emplace();
    w.view->screen->workspaces = {workspace};
    w.view.update([](KorvoView& v, korvo_ui::Context& cx) { toggle_right_sidebar(v, cx); });
    f.clock.advance(std::chrono::seconds(1));
    w.redraw();
  }
  // Hands out the live state, so a test can write notes straight into it; the window shows them
  // after the next redraw.
  diff_model::DiffState& state() { return w.view->pages.get<diff::ChangesView>().diff; }

  // Declared before the window, which is built from it: members are constructed in this order and
  // destroyed in reverse, so the fixture outlives the window.
  ShellFixture f;
  RootWindow w;
};

TEST(ChangesFooter, OffersToSendTheOpenNotesAndOpensTheSendCardOnAllOfThem) {
  ChangesSidebar s;
  EXPECT_FALSE(s.w.window.bounds("korvo-diff-send-notes")) << "no notes";
  // A resolved note counts as zero open ones, so the whole footer is gone and not just its button.
  s.state().notes = {note("n1", NoteState::Resolved)};
  s.w.redraw();
  EXPECT_FALSE(s.w.window.bounds("korvo-right-footer")) << "none open";

  // Two of these three are open, so the label must read 2; a count of all notes would give 3.
  s.state().notes = {note("n1", NoteState::Open), note("n2", NoteState::Resolved),
                     note("n3", NoteState::Open)};
  s.w.redraw();
  EXPECT_EQ(s.w.window.text("korvo-diff-send-notes"), "Send to agent (2)");
  const auto footer = s.w.window.bounds("korvo-right-footer");
  ASSERT_TRUE(footer);
  EXPECT_EQ(footer->height(), 13 + 31) << "at the default font size";
  EXPECT_EQ(footer->bottom(), s.w.window.bounds("korvo-right-sidebar")->bottom());
  EXPECT_EQ(s.w.window.bounds("korvo-diff-send-notes")->height(), 28);

  s.w.window.click("korvo-diff-send-notes");
  s.w.redraw();
  // Stops the test here when the click set nothing, since the next lines dereference the optional.
  ASSERT_TRUE(s.state().pending_send);
  EXPECT_EQ(s.state().pending_send->scope, diff_model::SendScope::AllOpenNotes);
  EXPECT_EQ(s.state().pending_send->agent, 0u) << "the first agent highlighted";
  EXPECT_FALSE(s.state().pending_send->from_note);
  EXPECT_TRUE(s.w.window.bounds("korvo-diff-send")) << "the send card keeps its id";

  // The open notes are still there, so a missing footer can come only from the change of tab.
  s.w.view->right_sidebar.tab = RightSidebarTab::Files;
  s.w.redraw();
  EXPECT_FALSE(s.w.window.bounds("korvo-right-footer")) << "the footer is the Changes tab's";
}

TEST(ChangesFromFiles, AChangeTheFilesTabHandsOverBecomesTheSelectedFile) {
  // The program's own neighbours, not the recording ones.
  ShellFixture f([](AppPorts& ports) { ports.files_neighbours = AppPorts::inert().files_neighbours; });
  auto view = f.open_window();
  view.update([](KorvoView& v, korvo_ui::Context& cx) {
    // Goes through the port, as the Files tab does. The layer travels as the number 1 and is
    // expected to arrive as Layer::Worktree.
    v.shell.ports().files_neighbours->diff_refresh(v, cx, 1, "src/a.txt");
  });
  const auto& selection = view->pages.get<diff::ChangesView>().diff.selection;
  // The test sets up no list of changes: select_file stores a selection without looking it up, so
  // it can hold before the file is listed.
  ASSERT_TRUE(selection);
  EXPECT_EQ(*selection, (diff_model::LayerPath{diff_model::Layer::Worktree, "src/a.txt"}));
}

}  // namespace
}  // namespace korvo::gui
