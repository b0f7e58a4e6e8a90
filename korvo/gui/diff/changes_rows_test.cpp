// The Changes view's rows and their commands in a window: the rows of a diff with a note, the
// add-note button and Save, a thread's Send and the agent chosen for it.
#include "korvo/gui/diff/changes_rows.h"

#include <gtest/gtest.h>

#include "korvo/gui/diff/changes_test_support.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/diff/page_upkeep.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"

namespace korvo::gui {
namespace {

using korvo_client::Json;
using testing::a_note;
using testing::ChangesWindow;
using testing::files_list;
using testing::listed;
using testing::two_agents;
using testing::two_hunks;

TEST(ChangesRows, TheRowsCommandsReachTheWindow) {
  ChangesWindow w;
  w.daemon.set(files_list("/w", Json::array({listed("a.txt", "worktree")})),
               Json::array({a_note("A", 1)}), two_hunks());
  w.load();
  w.run([](KorvoView& v, korvo_ui::Context&) {
    diff::keep_display_list(v.pages.get<diff::ChangesView>().diff, false);
    auto rows = diff::changes_rows(v, v.window);
    EXPECT_EQ(rows->count(), 12u) << "two headers, nine lines and the note";
  });
  const auto run_command = [&](diff::DiffCommand command) {
    w.run([&](KorvoView& v, korvo_ui::Context& cx) { run_diff_command(v, cx, command); });
  };

  // The add-note button of line 3, then Save with nothing written.
  run_command(diff::NoteStarted{{3, diff_model::NoteSide::New, false}});
  ASSERT_TRUE(w.changes().composer.open);
  EXPECT_EQ(w.changes().composer.start_line, 3u);
  run_command(diff::EditorSaved{});
  EXPECT_TRUE(w.toasted("A note needs some text"));
  EXPECT_TRUE(w.changes().composer.open) << "the editor stays";
  w.type_note("why");
  run_command(diff::EditorSaved{});
  w.settle();
  const auto added = w.daemon.params_of("diff.note.add");
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0]["new_line"], 3);

  // A thread's Send, then a click on agent 1 of the send order (B first, its workspace active).
  w.run([](KorvoView& v, korvo_ui::Context&) { two_agents(v); });
  run_command(diff::SendPressed{"A"});
  run_command(diff::AgentChosen{1});
  EXPECT_FALSE(w.changes().pending_send);
  w.settle();
  run_command(diff::AgentChosen{0});  // after the panel closed: nothing goes
  w.settle();
  const auto sent = w.daemon.params_of("diff.note.send");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Json{{"to", "%1"}, {"ids", Json::array({"A"})}}));
}

}  // namespace
}  // namespace korvo::gui
