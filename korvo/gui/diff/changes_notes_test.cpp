// korvo/gui/diff/changes_notes_test.cpp — the Changes view's new notes as the daemon receives
// them: a note added with its lines and kind, and a blank one refused. Deleting, reopening and
// sending notes are in changes_note_threads_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/diff/changes_test_support.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"

namespace korvo::gui {
namespace {

using korvo_client::Json;
using testing::ChangesWindow;
using testing::files_list;
using testing::listed;
using testing::member_names;
using testing::two_hunks;

// Each case opens its own window on one listed file with two hunks, types a note and saves it with
// Enter, then compares the request that reached the daemon.
TEST(ChangesActions, ANoteIsAddedWithItsLinesAndKind) {
  const struct {
    const char* name;
    std::vector<std::string_view> keys;  // from the first line under the first header
    // Typed exactly as written; " why " must arrive as "why", so the outer spaces are trimmed
    // before sending.
    std::string body;
    // A null value also selects the refusal branch of the loop below.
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
    // Without an open editor the text and the Enter below would go elsewhere, so the case stops
    // here.
    ASSERT_TRUE(w.changes().composer.open);
    w.type_note(c.body);
    w.key("enter");
    if (c.sent.is_null()) {
      EXPECT_TRUE(w.toasted("A note needs some text"));
      EXPECT_TRUE(w.changes().composer.open) << "the editor stays";
      EXPECT_TRUE(w.changes().status.empty());
      // Pending work is finished first, so an empty list means that no request was made, not that
      // one is still on its way.
      w.settle();
      EXPECT_TRUE(w.daemon.params_of("diff.note.add").empty());
      continue;
    }
    // Read before settle(): the editor closes and the status shows at once, without waiting for
    // the daemon's answer.
    EXPECT_EQ(w.changes().status, "Adding note…");
    EXPECT_FALSE(w.changes().composer.open);
    w.settle();
    const auto sent = w.daemon.params_of("diff.note.add");
    // Fatal on failure, because sent[0] is read next.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], c.sent);
    // The order of the members is checked separately from their values.
    EXPECT_EQ(member_names(sent[0]), c.order);
    EXPECT_TRUE(w.toasted("Note added"));
  }
}

}  // namespace
}  // namespace korvo::gui
