// korvo/gui/files/files_document_loads_test.cpp — the Files tab's documents on a window with real
// files in a temporary folder: the size limits, reloading, and the index copy read once per
// fingerprint.
#include "korvo/gui/files/files_documents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "korvo/gui/files/files_documents_test_support.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_test_support.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/files/preview_image.h"
#include "korvo/gui/jobs/git_test_support.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/root/key_routing.h"
#include "korvo_ui/handles.h"
#include "testing/captured_log.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using korvo_testing::write_file;
using testing::FilesWindow;

using Docs = testing::FilesDocs;

TEST_F(Docs, OneMebibyteIsEditableOneByteMoreIsNotAndPastTwoTheTextIsCut) {
  // 1'048'576 is 1024 * 1024, the last editable size. One byte more still loads whole but gets no
  // session, and 2'097'153, one byte past 2 MiB, loads with its end cut off.
  const struct {
    std::size_t size;
    bool editable, cut;
  } kCases[] = {{1'048'576, true, false}, {1'048'577, false, false}, {2'097'153, false, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.size);
    // The size is part of the name, so each case opens a path of its own and not the previous
    // case's document again.
    ASSERT_TRUE(open(put("big" + std::to_string(c.size) + ".txt", std::string(c.size, 'a'))));
    ASSERT_TRUE(doc()->text());
    EXPECT_EQ(doc()->text()->cut, c.cut);
    EXPECT_EQ(doc()->session() != nullptr, c.editable);
  }
}

TEST_F(Docs, AReloadKeepsTheOldTextAndIndexCopyAndRestoresTheEditorsPlace) {
  const std::string a = put("a.txt", "héllo\nworld\n");
  ASSERT_TRUE(open(a));
  ASSERT_TRUE(doc()->session());
  const auto scroll = doc()->session()->scroll;
  // Set by hand to a value no read would give, so finding it after the reload proves that it was
  // carried over.
  doc()->index_copy = "base\n";
  doc()->mode = files::ViewMode::SideBySide;
  // "h" is byte 0 and "é" takes bytes 1 and 2, so offset 2 falls inside the character and the
  // caret moves back to 1.
  w.act([](KorvoView& v, korvo_ui::Context&) { files::place_editor_caret(v, 2); });  // inside "é"
  EXPECT_EQ(w.view->pages.get<files::FilesWindow>().editor->shared_text->head(), 1u);
  // "world" starts at byte 7, so 8 is between its "w" and "o". The new text keeps those first
  // bytes, and the same offset stays valid after the reload.
  w.act([](KorvoView& v, korvo_ui::Context&) { files::place_editor_caret(v, 8); });
  write_file(a, "héllo\nworld, again\n");
  // Just the disk copy has changed, not the editor's text, so the document is not dirty and the
  // reload goes ahead without a question.
  w.act([](KorvoView& v, korvo_ui::Context& cx) { files::files_reload(v, cx); });
  ASSERT_TRUE(doc()->text());
  EXPECT_EQ(doc()->text()->text, "héllo\nworld\n");  // until the new text arrives
  EXPECT_EQ(doc()->index_copy, "base\n");
  ASSERT_TRUE(w.drain_until([&](FilesWindow&) { return doc()->session() != nullptr; }));
  EXPECT_EQ(editor_text(), "héllo\nworld, again\n");
  EXPECT_EQ(w.view->pages.get<files::FilesWindow>().editor->shared_text->head(), 8u);
  EXPECT_EQ(doc()->session()->caret, 8u);
  EXPECT_EQ(doc()->session()->scroll, scroll);
  EXPECT_EQ(doc()->mode, files::ViewMode::SideBySide);
}

TEST_F(Docs, TheIndexCopyIsReadOncePerFingerprintAndIsNoneOutsideARepository) {
  korvo_testing::CapturedLog log(spdlog::level::debug);
  const std::string outside = put("loose.txt", "x\n");
  ASSERT_TRUE(open(outside));
  w.view->layout_motion.open = false;  // no tree polls: the change list stays as set here
  // index_copy is empty both before the read and after one that finds nothing, so the log line is
  // what tells that the read has answered.
  ASSERT_TRUE(w.drain_until(
      [&](FilesWindow&) { return log.count("no index copy for the editor's marks") > 0; }));
  EXPECT_FALSE(doc()->index_copy);

  // The part above needs no git and has already run; the skip drops just the repository half.
  if (!jobs::git_support::git_installed()) GTEST_SKIP() << "git is not installed";
  jobs::git_support::IsolatedGit isolated(root_);
  const std::string a = put("a.txt", "staged one\n");
  ASSERT_TRUE(jobs::git_support::git(root_, {"init", "-q"}));
  ASSERT_TRUE(jobs::git_support::git(root_, {"add", "a.txt"}));
  // The change list is filled by hand, keyed by the full path, so that the test decides when the
  // fingerprint changes.
  w.tab().changes.files[a] = {"M", "a.txt", "f1", korvo_client::diff::DiffLayer::Worktree};
  // files_show_doc toggles a sidebar that is marked closed, so it is marked open for the call and
  // closed again afterwards.
  w.view->layout_motion.open = true;
  ASSERT_TRUE(open(a));
  w.view->layout_motion.open = false;
  ASSERT_TRUE(w.drain_until([&](FilesWindow&) { return doc()->index_copy.has_value(); }));
  EXPECT_EQ(doc()->index_copy, "staged one\n");
  // The index copy reaches the editor too, as the base its change marks are counted from.
  EXPECT_EQ(w.view->pages.get<files::FilesWindow>().editor->diff_base, "staged one\n");

  // Staged again under the same fingerprint: not read again.
  write_file(a, "staged two\n");
  ASSERT_TRUE(jobs::git_support::git(root_, {"add", "a.txt"}));
  // Proving that nothing happens takes a full round: the drains give a read the chance to start,
  // the wait lets it finish, and the last drain would apply its answer.
  for (int i = 0; i < 5; ++i) w.drain();
  jobs::wait_for_jobs_for_testing(std::chrono::seconds(5));
  w.drain();
  EXPECT_EQ(doc()->index_copy, "staged one\n");
  // A new fingerprint reads it again.
  w.tab().changes.files[a].fingerprint = "f2";
  // The index has held "staged two" since the last add; the fingerprint alone sets off this read.
  ASSERT_TRUE(w.drain_until([&](FilesWindow&) { return doc()->index_copy == "staged two\n"; }));
}

}  // namespace
}  // namespace korvo::gui
