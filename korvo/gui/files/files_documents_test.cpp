// korvo/gui/files/files_documents_test.cpp — the Files tab's documents on a window with real
// files in a temporary folder: opening into the editor or the preview, saving, the disk-change
// checks, "Save Changes?" and pictures. The size limits, reloading, the index copy and edits that
// survive are in files_document_edits_test.cpp.
#include "korvo/gui/files/files_documents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "korvo/gui/files/files_documents_test_support.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_test_support.h"
#include "korvo/gui/files/preview_image.h"
#include "korvo/gui/jobs/files_messages.h"
#include "korvo/gui/jobs/git_test_support.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/dialogs/dialogs.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/root/key_routing.h"
#include "korvo_client/machines.h"
#include "korvo_ui/handles.h"
#include "testing/captured_log.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

namespace fs = std::filesystem;
using korvo_testing::read_file;
using korvo_testing::write_file;
using testing::FilesWindow;
using Strings = std::vector<std::string>;

using Docs = testing::FilesDocs;

TEST_F(Docs, APlainTextEditsAndSavesAMarkdownFileOpensInThePreview) {
  const std::string a = put("a.txt", "one\n");
  ASSERT_TRUE(open(a));
  ASSERT_TRUE(doc()->session());
  EXPECT_EQ(editor_text(), "one\n");
  EXPECT_EQ(doc()->mode, files::ViewMode::SourceOnly);
  // Opening a file also enters it in quick open's recent list.
  EXPECT_EQ(w.view->palette.quick_open.recent, Strings{a});
  // Editing widens the sidebar; the chosen width stays.
  const float chosen = w.view->layout_motion.width;
  // The widening sits in width_override, apart from the width the user chose, so closing has
  // something to return to.
  EXPECT_EQ(w.view->layout_motion.width_override, 760.0f);
  EXPECT_TRUE(w.tab().sidebar_widened);

  type("one\ntwo\n");
  ASSERT_TRUE(save());
  // files_save just starts the worker; `saving` stays set until a drain applies the answer that
  // raises the toast.
  EXPECT_TRUE(doc()->saving);
  ASSERT_TRUE(wait_toast("Saved a.txt"));
  EXPECT_EQ(read_file(a), "one\ntwo\n");
  EXPECT_FALSE(doc()->saving);
  // The saved text moves on to what was written, and that is what makes the document clean again.
  EXPECT_EQ(doc()->session()->saved_text, "one\ntwo\n");
  EXPECT_FALSE(files::files_doc_dirty(*w.view));

  // Closing springs the sidebar back to the chosen width.
  w.act([](KorvoView& v, korvo_ui::Context& cx) { files::files_close_doc(v, cx); });
  // files_close_doc does not touch the width itself, so the width is checked after a drain.
  w.drain();
  EXPECT_FALSE(w.view->layout_motion.widened());
  EXPECT_TRUE(w.view->layout_motion.width_spring.start);
  EXPECT_EQ(w.view->layout_motion.width, chosen);

  ASSERT_TRUE(open(put("b.md", "# Title\n")));
  // The Markdown text is loaded, but without a session it is just viewed.
  ASSERT_TRUE(doc()->text());
  EXPECT_FALSE(doc()->session());
}

TEST_F(Docs, AChangeOnDiskReloadsAViewedFileAndOnlyMarksAnEditedOne) {
  const std::string md = put("b.md", "# one\n");
  ASSERT_TRUE(open(md));
  // The first check has answered, so that none reads the file while it is rewritten.
  ASSERT_TRUE(w.drain_until(
      [&](FilesWindow&) { return doc()->last_stamp_check && !doc()->stamp_check_running; }));
  write_file(md, "# two, longer\n");
  stamp_due();
  ASSERT_TRUE(wait_toast("Reloaded b.md: it changed on disk"));
  // Waited for apart from the toast, because the new text comes from a read on a worker and may
  // arrive later.
  ASSERT_TRUE(w.drain_until(
      [&](FilesWindow&) { return doc()->text() && doc()->text()->text == "# two, longer\n"; }));

  const std::string a = put("a.txt", "mine\n");
  ASSERT_TRUE(open(a));
  ASSERT_TRUE(w.drain_until(
      [&](FilesWindow&) { return doc()->last_stamp_check && !doc()->stamp_check_running; }));
  // With unsaved text in the editor a reload would lose it, so the check may do no more than
  // record the newer stamp.
  type("mine, edited\n");
  write_file(a, "theirs, longer\n");
  stamp_due();
  ASSERT_TRUE(w.drain_until([&](FilesWindow&) { return doc()->newer_stamp.has_value(); }));
  const auto newer = doc()->newer_stamp;
  EXPECT_FALSE(has_toast("Reloaded a.txt: it changed on disk"));
  // Kept mine: the same stamp again raises nothing.
  stamp_due();
  // Gives the second check the chance to start. Without it the wait below could be met before any
  // check had run, and the unchanged stamp would prove nothing.
  w.drain();
  ASSERT_TRUE(w.drain_until([&](FilesWindow&) { return !doc()->stamp_check_running; }));
  EXPECT_EQ(doc()->newer_stamp, newer);
  EXPECT_EQ(editor_text(), "mine, edited\n");
}

// Follows one held close through its four endings (saved, overtaken by typing, discarded, save
// failed), then does the same for the switch between an SVG's source and its picture.
TEST_F(Docs, SaveChangesAsksBeforeDroppingEdits) {
  const std::string a = put("a.txt", "one\n");
  const std::string svg = put("p.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>\n");
  const auto close = [](KorvoView& v, korvo_ui::Context& cx) { files::files_close_doc(v, cx); };
  const auto submit = [](KorvoView& v, korvo_ui::Context& cx) { submit_dialog(v, cx); };

  // Enter saves; the close runs once "Saved" arrives.
  ASSERT_TRUE(open(a));
  type("two\n");
  // The close stops at the question, and the document stays open until it is answered.
  w.act(close);
  ASSERT_TRUE(w.view->menu_prompt);
  EXPECT_EQ(w.view->menu_prompt->title, "Save Changes?");
  w.act(submit);
  ASSERT_TRUE(wait_toast("Saved a.txt"));
  // The held close ran by itself when the save succeeded.
  EXPECT_FALSE(w.tab().doc);
  EXPECT_EQ(read_file(a), "two\n");

  // Typed again before the save answered: the document stays.
  ASSERT_TRUE(open(a));
  type("three\n");
  w.act(close);
  w.act(submit);
  // No drain has run since the submit, so the save's answer is still to be applied. The worker
  // writes "three\n" while the editor already holds "four\n"; closing now would lose the later
  // text, so the held close is dropped.
  type("four\n");
  ASSERT_TRUE(w.drain_until([&](FilesWindow&) { return doc() && !doc()->saving; }));
  EXPECT_EQ(read_file(a), "three\n");
  ASSERT_TRUE(w.tab().doc);
  EXPECT_EQ(editor_text(), "four\n");
  EXPECT_FALSE(w.tab().after_save);

  // "d" drops the edits, then closes.
  w.act(close);
  ASSERT_TRUE(w.view->menu_prompt);
  // Don't Save reverts the text and then closes, so the file keeps what the last save wrote.
  key("d");
  EXPECT_FALSE(w.view->menu_prompt);
  EXPECT_FALSE(w.tab().doc);
  EXPECT_EQ(read_file(a), "three\n");

  // A failed save shows why and drops the close.
  ASSERT_TRUE(open(a));
  type("lost\n");
  // With its folder gone the file can't be written, which makes the save fail.
  fs::remove_all(root_);
  w.act(close);
  w.act(submit);
  ASSERT_TRUE(w.drain_until([&](FilesWindow&) { return !doc()->saving; }));
  const Strings all = w.toasts();
  // Just the start is compared, since the reason that follows comes from the system. All the
  // toasts are printed if none matches.
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::string& t) {
    return t.starts_with("Could not save a.txt: ");
  })) << ::testing::PrintToString(all);
  // After a failed save the editor holds the one copy of the text, so the document must stay and
  // no close may be left waiting.
  EXPECT_TRUE(w.tab().doc);
  EXPECT_FALSE(w.tab().after_save);

  // Switching an SVG from its source with edits asks first.
  fs::create_directories(root_);
  write_file(svg, "<svg xmlns='http://www.w3.org/2000/svg'/>\n");
  // Dropped directly: files_close_doc would ask about the unsaved "lost\n" from the step before.
  w.act([](KorvoView& v, korvo_ui::Context&) { v.pages.get<files::FilesView>().tab.doc.reset(); });
  w.act([&](KorvoView& v, korvo_ui::Context& cx) { files::files_load_document(v, cx, svg, true); });
  ASSERT_TRUE(w.drain_until([&](FilesWindow&) { return doc()->session() != nullptr; }));
  type("<svg/>\n");
  // Cleared so that a prompt found below can have come from the switch alone.
  w.view->menu_prompt.reset();
  // The function that switches the source is local to files_documents.cpp, so the test reaches it
  // through the resumed action. The call needs no files:: because the action's type lets the
  // compiler find it there.
  w.act([](KorvoView& v, korvo_ui::Context& cx) {
    files_resume_action(v, cx, files::ToggleSvgSourceAction{});
  });
  ASSERT_TRUE(w.view->menu_prompt);
  key("d");
  ASSERT_TRUE(doc());
  // Read without waiting for the picture: the document is already marked for the preview when the
  // load starts.
  EXPECT_FALSE(doc()->svg_source);
}

TEST_F(Docs, PicturesLoadIntoThePreviewAndABrokenOneFails) {
  ASSERT_TRUE(open(put("p.svg",
                       "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='2'>"
                       "<rect width='4' height='2' fill='red'/></svg>\n")));
  using Picture = std::shared_ptr<const files::DocImage>;
  // If this fails, the output has the load's own message, or else the index of the content it
  // found.
  ASSERT_TRUE(std::holds_alternative<Picture>(doc()->content))
      << (std::holds_alternative<files::DocFailed>(doc()->content)
              ? std::get<files::DocFailed>(doc()->content).message
              : std::to_string(doc()->content.index()));
  EXPECT_TRUE(std::holds_alternative<files::SvgPreview>(std::get<Picture>(doc()->content)->image));
  EXPECT_FALSE(doc()->session());

  // Named as a picture but without a picture's bytes: the answer is a failure with a fixed
  // message, not text in the editor.
  ASSERT_TRUE(open(put("broken.png", "not a png")));
  ASSERT_TRUE(std::holds_alternative<files::DocFailed>(doc()->content));
  EXPECT_EQ(std::get<files::DocFailed>(doc()->content).message, "Could not read this image");
}

}  // namespace
}  // namespace korvo::gui
