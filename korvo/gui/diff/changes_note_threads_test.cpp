// korvo/gui/diff/changes_note_threads_test.cpp — the Changes view's existing notes as the daemon
// receives them: the second press of a delete on the same note, a reopen, and notes sent to the
// chosen agent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/diff/changes_test_support.h"
#include "korvo/gui/diff/changes_view_state.h"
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

TEST(ChangesActions, DeleteTakesASecondPressOnTheSameNoteAndXReopens) {
  ChangesWindow w;
  w.daemon.set(files_list("/w", Json::array({listed("a.txt", "worktree")})),
               Json::array({a_note("A", 1), a_note("B", 2), a_note("C", 3, "outdated")}),
               two_hunks());
  w.load();
  w.keys({"D", "j", "D", "D"});
  w.settle();
  const auto removed = w.daemon.params_of("diff.note.remove");
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0], (Json{{"id", "B"}}));

  w.keys({"D", "k", "D"});
  EXPECT_EQ(w.daemon.params_of("diff.note.remove").size(), 1u) << "the move re-armed it";
  w.keys({"j", "j", "x"});
  w.settle();
  const auto reopened = w.daemon.params_of("diff.note.reopen");
  ASSERT_EQ(reopened.size(), 1u);
  EXPECT_EQ(reopened[0], (Json{{"id", "C"}}));
}

TEST(ChangesActions, NotesAreSentToTheChosenAgent) {
  ChangesWindow w;
  w.daemon.set(files_list("/w", Json::array({listed("a.txt", "worktree")})),
               Json::array({a_note("A", 1), a_note("R", 2, "resolved")}), two_hunks());
  w.load();
  w.run([](KorvoView& v, korvo_ui::Context&) { two_agents(v); });

  w.keys({"j", "j", "a", "enter"});
  EXPECT_EQ(w.changes().status, "Sending to app…");
  w.settle();
  EXPECT_TRUE(w.toasted("Sent to app"));

  // A thread's Send: that note, wherever the cursor stands.
  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.pages.get<diff::ChangesView>().diff.pending_send =
        diff_model::PendingSend{diff_model::SendScope::ThisNote, 0, "A"};
  });
  w.key("enter");
  w.settle();
  // This file's open notes when all are resolved: nothing goes.
  w.run([](KorvoView& v, korvo_ui::Context&) {
    for (auto& note : v.pages.get<diff::ChangesView>().diff.file_notes)
      note.state = diff_model::NoteState::Resolved;
    v.pages.get<diff::ChangesView>().diff.pending_send =
        diff_model::PendingSend{diff_model::SendScope::FileOpenNotes, 0, {}};
  });
  w.key("enter");
  EXPECT_TRUE(w.toasted("No open notes to send"));
  w.settle();

  const std::vector<Json> sent = w.daemon.params_of("diff.note.send");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (Json{{"to", "%2"}, {"all_open", true}}));
  EXPECT_EQ(sent[1], (Json{{"to", "%2"}, {"ids", Json::array({"A"})}}));
}

}  // namespace
}  // namespace korvo::gui
