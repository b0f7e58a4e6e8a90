// korvo/gui/diff/changes_actions_test.cpp — the Changes view's commands and keys in a window
// whose daemon is a JSON-lines server on the real request socket: the view's hold on the keyboard,
// the preview's one read, and a refused thread. Staging in a real repository is in
// changes_staging_test.cpp.
#include "korvo/gui/diff/changes_actions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "korvo/gui/diff/changes_test_support.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/window/root/key_routing.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using diff_model::Layer;
using korvo_client::Json;
using testing::a_note;
using testing::ChangesWindow;
using testing::files_list;
using testing::listed;
using testing::two_hunks;

TEST(ChangesActions, TheKeysReachTheViewWhileItHasTheKeyboard) {
  ChangesWindow w;
  w.run([](KorvoView& v, korvo_ui::Context&) {
    EXPECT_EQ(key_focus(key_focus_inputs(v)), KeyFocus{KeyFocus::Kind::SideTab});
    v.lists.tabs.clear();
    EXPECT_NE(key_focus(key_focus_inputs(v)), KeyFocus{KeyFocus::Kind::SideTab})
        << "no folder, no changes";
  });
}

TEST(ChangesActions, APreviewIsReadOncePerVersion) {
  korvo_testing::TempDir dir;
  std::ofstream(dir.path() / "README.md") << "# Title\n\nText.\n";
  ChangesWindow w;
  w.daemon.set(files_list(dir.path().string(), Json::array({listed("README.md", "worktree")})),
               Json::array(), two_hunks());
  w.load();
  w.key("p", "p");
  w.settle();
  ASSERT_TRUE(w.changes().preview);
  ASSERT_TRUE(w.changes().preview->content);
  EXPECT_EQ(w.changes().preview->content->text, "# Title\n\nText.\n");
  EXPECT_TRUE(w.changes().preview->content->changes) << "the diff's changed lines";

  // Leaving and coming back for the same fingerprint reads nothing: a read would now fail.
  std::filesystem::remove(dir.path() / "README.md");
  w.key("p", "p");
  w.key("p", "p");
  w.settle();
  ASSERT_TRUE(w.changes().preview->content);
  EXPECT_EQ(w.changes().preview->content->text, "# Title\n\nText.\n");
}

TEST(ChangesActions, ARefusedThreadUndoesTheCommandsMarks) {
  ChangesWindow w;
  w.daemon.set(files_list("/w", Json::array({listed("a.txt", "worktree"),
                                             listed("b.txt", "worktree", "f2")})),
               Json::array({a_note("A", 1)}), two_hunks());
  w.load();
  {
    jobs::RefuseThreadsForTesting refuse;
    w.keys({"c", "enter"});
    w.type_note("why");
    w.key("enter");
    EXPECT_TRUE(w.toasted("failed to spawn thread"));
    EXPECT_TRUE(w.changes().status.empty());
    w.key("J", "J");
    EXPECT_FALSE(w.changes().fetching) << "the diff's key is free again";
  }
  w.key("K", "K");
  w.load();
  w.keys({"D", "D"});
  w.settle();
  EXPECT_EQ(w.daemon.params_of("diff.note.remove").size(), 1u) << "the next action works";
}

}  // namespace
}  // namespace korvo::gui
