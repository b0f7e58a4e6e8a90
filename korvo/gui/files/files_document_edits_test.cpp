// korvo/gui/files/files_document_edits_test.cpp — the Files tab's documents on a window with real
// files in a temporary folder: a document that keeps its edits through renames, root and machine
// changes, and refused threads.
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
#include "korvo/gui/jobs/files_messages.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/dialogs/dialogs.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/root/key_routing.h"
#include "korvo_client/machines.h"
#include "korvo_ui/handles.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

namespace fs = std::filesystem;
using korvo_testing::read_file;
using testing::FilesWindow;

using Docs = testing::FilesDocs;

TEST_F(Docs, EditsSurviveRenamesRootAndMachineChangesAndLatin1BytesStayUntouched) {
  // Bytes that are not UTF-8 open read-only and are never written back.
  const std::string latin = put("latin.txt", "caf\xE9\n");
  ASSERT_TRUE(open(latin));
  ASSERT_TRUE(doc()->session());
  EXPECT_EQ(doc()->mode, files::ViewMode::Preview);
  w.view->pages.get<files::FilesWindow>().editor.update(
      [](text_input::TextInput& t, korvo_ui::Context& cx) {
        t.commit_text(std::nullopt, "typed", cx);
      });
  EXPECT_FALSE(save());
  w.act([](KorvoView& v, korvo_ui::Context& cx) { files::files_close_doc(v, cx); });
  EXPECT_FALSE(w.view->menu_prompt);
  EXPECT_EQ(read_file(latin), "caf\xE9\n");

  // A rename moves the dirty document with its edits.
  const std::string a = put("a.txt", "one\n");
  ASSERT_TRUE(open(a));
  type("edited\n");
  fs::rename(a, root_ + "/b.txt");
  w.post(jobs::EntryOperation{jobs::EntryOperation::Kind::Renamed, root_ + "/b.txt", a,
                              files::Machine{}});
  w.drain();
  ASSERT_TRUE(doc());
  EXPECT_EQ(doc()->path, root_ + "/b.txt");
  EXPECT_EQ(editor_text(), "edited\n");
  ASSERT_TRUE(doc()->session());

  // Another root keeps it.
  w.script->set_tree_under("/elsewhere");
  w.tab().last_refresh.reset();
  ASSERT_TRUE(w.drain_until(
      [](FilesWindow& w) { return w.tab().tree && w.tab().tree->root == "/elsewhere"; }));
  ASSERT_TRUE(doc());
  EXPECT_EQ(editor_text(), "edited\n");

  // The window moves to a machine without an SSH profile: the document stays, and its save
  // still writes this computer's file.
  w.act([](KorvoView& v, korvo_ui::Context&) {
    korvo_client::machines::MachineInfo box;
    box.id = box.destination = "box";
    v.machines = {box};
    v.endpoint = "box";
  });
  w.drain();
  ASSERT_TRUE(doc());
  EXPECT_EQ(w.tab().machine, files::Machine{"box"});
  EXPECT_TRUE(doc()->machine.local());
  ASSERT_TRUE(save());
  ASSERT_TRUE(wait_toast("Saved b.txt"));
  EXPECT_EQ(read_file(root_ + "/b.txt"), "edited\n");
}

TEST_F(Docs, ARefusedThreadShowsItsToastAndClearsTheGuards) {
  const std::string a = put("a.txt", "one\n");
  ASSERT_TRUE(open(a));
  // The first stamp check has answered.
  ASSERT_TRUE(w.drain_until(
      [&](FilesWindow&) { return doc()->last_stamp_check && !doc()->stamp_check_running; }));
  type("two\n");
  {
    jobs::RefuseThreadsForTesting refuse;
    w.tab().after_save = files::CloseAction{};
    EXPECT_FALSE(save());
    EXPECT_FALSE(doc()->saving);
    EXPECT_FALSE(w.tab().after_save);
    EXPECT_TRUE(has_toast(std::string(jobs::kSpawnFailed)));
    stamp_due();
    w.drain();
    EXPECT_FALSE(doc()->stamp_check_running);
  }
  ASSERT_TRUE(save());
  ASSERT_TRUE(wait_toast("Saved a.txt"));
  EXPECT_EQ(read_file(a), "two\n");
  {
    jobs::RefuseThreadsForTesting refuse;
    w.act([](KorvoView& v, korvo_ui::Context& cx) { files::files_close_doc(v, cx); });
    const std::string b = put("b.txt", "b\n");
    w.act([&](KorvoView& v, korvo_ui::Context& cx) { files::files_show_doc(v, cx, b); });
    ASSERT_TRUE(doc());
    ASSERT_TRUE(std::holds_alternative<files::DocFailed>(doc()->content));
    EXPECT_EQ(std::get<files::DocFailed>(doc()->content).message, jobs::kSpawnFailed);
  }
}

}  // namespace
}  // namespace korvo::gui
