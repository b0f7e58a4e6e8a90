// The Changes view's notes as the daemon receives them: a note added with its lines and kind,
// the second press of a delete and a reopen, and notes sent to the chosen agent.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/window/changes_test_support.h"
#include "korvo/gui/window/changes_view_state.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo_client/json.h"

namespace korvo::gui {
namespace {

using korvo_client::Json;
using testing::a_note;
using testing::ChangesWindow;
using testing::files_list;
using testing::listed;
using testing::member_names;
using testing::two_agents;
using testing::two_hunks;

// Each case goes through two stages: the keys choose lines and open the editor, then "enter"
// saves. The params are compared by value and by member order, so a changed name, an extra member
// or a moved one fails.
TEST(ChangesActions, ANoteIsAddedWithItsLinesAndKind) {
  // A single line leaves `end_line` out instead of repeating the start. Deleted lines have no new
  // number, so the range 10 to 12 is sent as `old_line` and `end_line`. No key picks a kind, and
  // "question" is what goes out.
  const struct {
    const char* name;
    std::vector<std::string_view> keys;  // from the first line under the first header
    std::string body;
    Json sent;  // none: nothing is sent
    std::vector<std::string> order;
  } kCases[] = {
      {"a range of three lines",
       {"c", "j", "j", "enter"},
       "why",
       {{"file", "a.txt"},
        {"layer", "worktree"},
        {"kind", "question"},
        {"body", "why"},
        {"new_line", 1},
        {"end_line", 3}},
       {"file", "layer", "kind", "body", "new_line", "end_line"}},
      {"one line has no end line",
       {"c", "enter"},
       " why ",
       {{"file", "a.txt"},
        {"layer", "worktree"},
        {"kind", "question"},
        {"body", "why"},
        {"new_line", 1}},
       {"file", "layer", "kind", "body", "new_line"}},
      {"old lines 10 to 12",
       {"}", "j", "c", "j", "j", "enter"},
       "why",
       {{"file", "a.txt"},
        {"layer", "worktree"},
        {"kind", "question"},
        {"body", "why"},
        {"old_line", 10},
        {"end_line", 12}},
       {"file", "layer", "kind", "body", "old_line", "end_line"}},
      {"a body of spaces", {"c", "enter"}, "   ", nullptr, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ChangesWindow w;
    w.daemon.set(files_list("/w", Json::array({listed("a.txt", "worktree")})), Json::array(),
                 two_hunks());
    w.load();
    w.keys(c.keys);
    ASSERT_TRUE(w.changes().composer.open);
    w.type_note(c.body);
    // After this press the two outcomes part: an empty body keeps the editor open with no status,
    // any other closes it at once and shows the status while the request is under way.
    w.key("enter");
    if (c.sent.is_null()) {
      EXPECT_TRUE(w.toasted("A note needs some text"));
      EXPECT_TRUE(w.changes().composer.open) << "the editor stays";
      EXPECT_TRUE(w.changes().status.empty());
      w.settle();
      EXPECT_TRUE(w.daemon.params_of("diff.note.add").empty());
      continue;
    }
    EXPECT_EQ(w.changes().status, "Adding note…");
    EXPECT_FALSE(w.changes().composer.open);
    // Waits for the worker, since the request and the "Note added" toast come after the key has
    // been handled.
    w.settle();
    const auto sent = w.daemon.params_of("diff.note.add");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], c.sent);
    EXPECT_EQ(member_names(sent[0]), c.order);
    EXPECT_TRUE(w.toasted("Note added"));
  }
}

TEST(ChangesActions, DeleteTakesASecondPressOnTheSameNoteAndXReopens) {
  ChangesWindow w;
  w.daemon.set(files_list("/w", Json::array({listed("a.txt", "worktree")})),
               Json::array({a_note("A", 1), a_note("B", 2), a_note("C", 3, "outdated")}),
               two_hunks());
  w.load();
  // Four presses, one removal: "D" on A is dropped by the move, the next "D" arms B, the last
  // confirms it. If arming ignored the note, the second "D" would already have deleted B.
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

  // "a" opens the choice of agent and "enter" takes the first one. That is B, shown as "app",
  // since its workspace is the active one.
  w.keys({"j", "j", "a", "enter"});
  EXPECT_EQ(w.changes().status, "Sending to app…");
  w.settle();
  EXPECT_TRUE(w.toasted("Sent to app"));

  // A thread's Send: that note, wherever the cursor stands.
  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.pages.changes.diff.pending_send =
        diff_model::PendingSend{diff_model::SendScope::ThisNote, 0, "A"};
  });
  w.key("enter");
  w.settle();
  // This file's open notes when all are resolved: nothing goes.
  w.run([](KorvoView& v, korvo_ui::Context&) {
    // Resolving the window's own copies leaves the file scope with no ids to send. The toast is
    // raised directly by the key, with no tick needed.
    for (auto& note : v.pages.changes.diff.file_notes) note.state = diff_model::NoteState::Resolved;
    v.pages.changes.diff.pending_send =
        diff_model::PendingSend{diff_model::SendScope::FileOpenNotes, 0, {}};
  });
  w.key("enter");
  EXPECT_TRUE(w.toasted("No open notes to send"));
  w.settle();

  const std::vector<Json> sent = w.daemon.params_of("diff.note.send");
  // Three sends were tried and two requests arrived. The settle above gives a third the time to
  // show up if one had been made.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (Json{{"to", "%2"}, {"all_open", true}}));
  EXPECT_EQ(sent[1], (Json{{"to", "%2"}, {"ids", Json::array({"A"})}}));
}

}  // namespace
}  // namespace korvo::gui
