// The Files tab's documents on a window with real files in a temporary folder: opening into the
// editor or the preview, saving, the disk-change checks, "Save Changes?", the size limits,
// reloading, the index copy, and a document that keeps its edits through renames, root and
// machine changes and refused threads.
#include "korvo/gui/window/files_documents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "korvo/gui/files/preview_image.h"
#include "korvo/gui/jobs/files_messages.h"
#include "korvo/gui/jobs/git_test_support.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/dialogs.h"
#include "korvo/gui/window/files_tab_state.h"
#include "korvo/gui/window/files_test_support.h"
#include "korvo/gui/window/key_routing.h"
#include "korvo/gui/window/palette_state.h"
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

// The documents' own neighbours, not the recording ones.
void real_neighbours(AppPorts& ports) {
  ports.files_neighbours = AppPorts::inert().files_neighbours;
}

// Works on the document functions through the view's state and checks that state and the files on
// disk; no view is rendered here. Jobs answer in the background, so a test drains until the
// expected state or toast appears before it reads a result.
class Docs : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::canonical(dir_.path()).string();
    w.script->set_tree_under(root_);
    w.act([](KorvoView& v, korvo_ui::Context&) {
      v.layout_motion.window_width = 2000;
      v.layout_motion.expanded_width = 1500;
    });
  }

  std::string put(const std::string& name, const std::string& bytes) {
    write_file(fs::path(root_) / name, bytes);
    // Spelled as root_, a slash and the name, the form in which the document's path and the recent
    // list are compared.
    return root_ + "/" + name;
  }
  // Null when no document is open. The pointer is into the tab's optional, so ask again after a
  // call that may close or replace the document.
  files::OpenDoc* doc() { return w.tab().doc ? &*w.tab().doc : nullptr; }
  bool open(const std::string& path) {
    w.act([&](KorvoView& v, korvo_ui::Context& cx) { files_show_doc(v, cx, path); });
    // True for a failed load too; a test that needs text or a picture checks the content itself.
    return w.drain_until([](FilesWindow& w) {
      return w.tab().doc && !std::holds_alternative<files::DocLoading>(w.tab().doc->content);
    });
  }
  std::string editor_text() { return w.view->fields.editor->shared_text->text(); }
  void type(const std::string& text) {
    // Replaces the whole contents, and the document counts as edited when they differ from the
    // saved text.
    w.view->fields.editor.update(
        [&](text_input::TextInput& t, korvo_ui::Context& cx) { t.set_text(text, cx); });
  }
  bool save() {
    // Tells whether a save was started, not whether the file was written. The write has happened
    // once the "Saved" toast is there.
    return w.act([](KorvoView& v, korvo_ui::Context& cx) { return files_save(v, cx); });
  }
  bool has_toast(const std::string& text) {
    const Strings all = w.toasts();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  bool wait_toast(const std::string& text) {
    return w.drain_until([&](FilesWindow&) { return has_toast(text); });
  }
  void key(const std::string& name) {
    w.act([&](KorvoView& v, korvo_ui::Context& cx) {
      korvo_ui::KeyDownEvent e;
      e.keystroke.key = name;
      korvo_ui::EventContext ecx(v.window, korvo_ui::DispatchPhase::Bubble);
      // Takes the window's ordinary key routing, so an open prompt sees the key as it would from
      // the keyboard.
      on_key_down(v, e, ecx, cx);
    });
  }
  // The next drain checks the stamp at once.
  void stamp_due() { doc()->last_stamp_check.reset(); }

  korvo_testing::TempDir dir_;
  std::string root_;
  // Declared after dir_, so the window is destroyed before the temporary folder is removed.
  FilesWindow w{real_neighbours};
};

TEST_F(Docs, APlainTextEditsAndSavesAMarkdownFileOpensInThePreview) {
  const std::string a = put("a.txt", "one\n");
  ASSERT_TRUE(open(a));
  ASSERT_TRUE(doc()->session());
  EXPECT_EQ(editor_text(), "one\n");
  // Plain text has no preview worth opening first and goes straight to its source with a session.
  EXPECT_EQ(doc()->mode, files::ViewMode::SourceOnly);
  EXPECT_EQ(w.view->pages.palette.quick_open.recent, Strings{a});
  // Editing widens the sidebar; the chosen width stays.
  const float chosen = w.view->layout_motion.width;
  EXPECT_EQ(w.view->layout_motion.width_override, 760.0f);
  EXPECT_TRUE(w.tab().sidebar_widened);

  type("one\ntwo\n");
  ASSERT_TRUE(save());
  EXPECT_TRUE(doc()->saving);
  // The write runs in the background, so the file is read after this toast and not right after
  // save().
  ASSERT_TRUE(wait_toast("Saved a.txt"));
  EXPECT_EQ(read_file(a), "one\ntwo\n");
  EXPECT_FALSE(doc()->saving);
  // The session's saved text moves on to what was written, and that is what makes the document
  // clean again.
  EXPECT_EQ(doc()->session()->saved_text, "one\ntwo\n");
  EXPECT_FALSE(files_doc_dirty(*w.view));

  // Closing springs the sidebar back to the chosen width.
  w.act([](KorvoView& v, korvo_ui::Context& cx) { files_close_doc(v, cx); });
  w.drain();
  EXPECT_FALSE(w.view->layout_motion.widened());
  // The override is gone at once, while the spring carries the visible width back; the chosen
  // width itself was never changed.
  EXPECT_TRUE(w.view->layout_motion.width_spring.start);
  EXPECT_EQ(w.view->layout_motion.width, chosen);

  ASSERT_TRUE(open(put("b.md", "# Title\n")));
  ASSERT_TRUE(doc()->text());
  // The Markdown text is loaded, but a session waits until editing starts.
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
  // The old text stays until the reload answers, so the toast alone does not prove that the new
  // text has arrived.
  ASSERT_TRUE(w.drain_until(
      [&](FilesWindow&) { return doc()->text() && doc()->text()->text == "# two, longer\n"; }));

  const std::string a = put("a.txt", "mine\n");
  ASSERT_TRUE(open(a));
  ASSERT_TRUE(w.drain_until(
      [&](FilesWindow&) { return doc()->last_stamp_check && !doc()->stamp_check_running; }));
  // Typed before the file changes, so the check finds a document with edits. It then records the
  // newer stamp and leaves the text alone.
  type("mine, edited\n");
  write_file(a, "theirs, longer\n");
  stamp_due();
  ASSERT_TRUE(w.drain_until([&](FilesWindow&) { return doc()->newer_stamp.has_value(); }));
  const auto newer = doc()->newer_stamp;
  EXPECT_FALSE(has_toast("Reloaded a.txt: it changed on disk"));
  // Kept mine: the same stamp again raises nothing.
  stamp_due();
  // Lets the due check start. Otherwise the wait below could find the running flag still false and
  // pass before a check was made.
  w.drain();
  ASSERT_TRUE(w.drain_until([&](FilesWindow&) { return !doc()->stamp_check_running; }));
  EXPECT_EQ(doc()->newer_stamp, newer);
  EXPECT_EQ(editor_text(), "mine, edited\n");
}

TEST_F(Docs, SaveChangesAsksBeforeDroppingEdits) {
  const std::string a = put("a.txt", "one\n");
  const std::string svg = put("p.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>\n");
  const auto close = [](KorvoView& v, korvo_ui::Context& cx) { files_close_doc(v, cx); };
  const auto submit = [](KorvoView& v, korvo_ui::Context& cx) { submit_dialog(v, cx); };

  // Enter saves; the close runs once "Saved" arrives.
  ASSERT_TRUE(open(a));
  type("two\n");
  // With unsaved edits the close stops at the question, and the document stays open behind it.
  w.act(close);
  ASSERT_TRUE(w.view->menu_prompt);
  EXPECT_EQ(w.view->menu_prompt->title, "Save Changes?");
  // Submitting starts the save and leaves the close waiting as the tab's after_save action.
  w.act(submit);
  ASSERT_TRUE(wait_toast("Saved a.txt"));
  EXPECT_FALSE(w.tab().doc);
  EXPECT_EQ(read_file(a), "two\n");

  // Typed again before the save answered: the document stays.
  ASSERT_TRUE(open(a));
  type("three\n");
  w.act(close);
  w.act(submit);
  // The running save carries "three". When it answers, the field already holds "four", so closing
  // now would lose text that is on no disk; the waiting close is dropped instead.
  type("four\n");
  ASSERT_TRUE(w.drain_until([&](FilesWindow&) { return doc() && !doc()->saving; }));
  EXPECT_EQ(read_file(a), "three\n");
  ASSERT_TRUE(w.tab().doc);
  EXPECT_EQ(editor_text(), "four\n");
  // Must be empty, or the next successful save would close the document unasked.
  EXPECT_FALSE(w.tab().after_save);

  // "d" drops the edits, then closes.
  w.act(close);
  ASSERT_TRUE(w.view->menu_prompt);
  key("d");
  EXPECT_FALSE(w.view->menu_prompt);
  EXPECT_FALSE(w.tab().doc);
  EXPECT_EQ(read_file(a), "three\n");

  // A failed save shows why and drops the close.
  ASSERT_TRUE(open(a));
  type("lost\n");
  // Removes the folder under the open document, so that the write has nowhere to go and fails.
  fs::remove_all(root_);
  w.act(close);
  w.act(submit);
  ASSERT_TRUE(w.drain_until([&](FilesWindow&) { return !doc()->saving; }));
  const Strings all = w.toasts();
  // The end of the message is the reason for the failure, so the prefix alone is compared.
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::string& t) {
    return t.starts_with("Could not save a.txt: ");
  })) << ::testing::PrintToString(all);
  EXPECT_TRUE(w.tab().doc);
  EXPECT_FALSE(w.tab().after_save);

  // Switching an SVG from its source with edits asks first.
  fs::create_directories(root_);
  write_file(svg, "<svg xmlns='http://www.w3.org/2000/svg'/>\n");
  // Clears the document directly. It still holds the edits of the failed save, and an ordinary
  // close would ask about them.
  w.act([](KorvoView& v, korvo_ui::Context&) { v.pages.files.tab.doc.reset(); });
  // The last argument asks for the SVG's source, which gives an editing session; opened normally
  // the file would be a picture.
  w.act([&](KorvoView& v, korvo_ui::Context& cx) { files_load_document(v, cx, svg, true); });
  ASSERT_TRUE(w.drain_until([&](FilesWindow&) { return doc()->session() != nullptr; }));
  type("<svg/>\n");
  // Clears an older question, so the prompt found below must come from the switch.
  w.view->menu_prompt.reset();
  w.act([](KorvoView& v, korvo_ui::Context& cx) {
    files_resume_action(v, cx, files::ToggleSvgSourceAction{});
  });
  ASSERT_TRUE(w.view->menu_prompt);
  key("d");
  ASSERT_TRUE(doc());
  // The waiting action here is the switch, not a close: after "d" the document is still there but
  // no longer shows its source.
  EXPECT_FALSE(doc()->svg_source);
}

TEST_F(Docs, PicturesLoadIntoThePreviewAndABrokenOneFails) {
  ASSERT_TRUE(open(put("p.svg",
                       "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='2'>"
                       "<rect width='4' height='2' fill='red'/></svg>\n")));
  using Picture = std::shared_ptr<const files::DocImage>;
  // On failure this prints the load's own message, or else the index of the alternative held.
  ASSERT_TRUE(std::holds_alternative<Picture>(doc()->content))
      << (std::holds_alternative<files::DocFailed>(doc()->content)
              ? std::get<files::DocFailed>(doc()->content).message
              : std::to_string(doc()->content.index()));
  EXPECT_TRUE(std::holds_alternative<files::SvgPreview>(std::get<Picture>(doc()->content)->image));
  EXPECT_FALSE(doc()->session());

  // The name makes it a picture while its bytes are not one, so the load ends in a failure with a
  // fixed message.
  ASSERT_TRUE(open(put("broken.png", "not a png")));
  ASSERT_TRUE(std::holds_alternative<files::DocFailed>(doc()->content));
  EXPECT_EQ(std::get<files::DocFailed>(doc()->content).message, "Could not read this image");
}

TEST_F(Docs, OneMebibyteIsEditableOneByteMoreIsNotAndPastTwoTheTextIsCut) {
  const struct {
    std::size_t size;
    bool editable, cut;
  } kCases[] = {{1'048'576, true, false}, {1'048'577, false, false}, {2'097'153, false, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.size);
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
  // The index copy and the mode are set by hand to values the load would not give, so finding them
  // later shows that the reload kept them.
  doc()->index_copy = "base\n";
  doc()->mode = files::ViewMode::SideBySide;
  w.act([](KorvoView& v, korvo_ui::Context&) { place_editor_caret(v, 2); });  // inside "é"
  // Offsets count bytes: "h" is at 0 and "é" fills 1 and 2. Offset 2 would split the letter, so
  // the caret moves back to 1.
  EXPECT_EQ(w.view->fields.editor->shared_text->head(), 1u);
  w.act([](KorvoView& v, korvo_ui::Context&) { place_editor_caret(v, 8); });
  write_file(a, "héllo\nworld, again\n");
  w.act([](KorvoView& v, korvo_ui::Context& cx) { files_reload(v, cx); });
  ASSERT_TRUE(doc()->text());
  EXPECT_EQ(doc()->text()->text, "héllo\nworld\n");  // until the new text arrives
  EXPECT_EQ(doc()->index_copy, "base\n");
  // The session is the sign that the new text has reached the editor; the text alone was there all
  // along.
  ASSERT_TRUE(w.drain_until([&](FilesWindow&) { return doc()->session() != nullptr; }));
  EXPECT_EQ(editor_text(), "héllo\nworld, again\n");
  EXPECT_EQ(w.view->fields.editor->shared_text->head(), 8u);
  // The place is held twice, in the field and in the session, and both must survive.
  EXPECT_EQ(doc()->session()->caret, 8u);
  EXPECT_EQ(doc()->session()->scroll, scroll);
  EXPECT_EQ(doc()->mode, files::ViewMode::SideBySide);
}

TEST_F(Docs, TheIndexCopyIsReadOncePerFingerprintAndIsNoneOutsideARepository) {
  // Finding no index copy changes nothing that can be seen in the document, so the debug log is
  // what shows that the lookup has finished.
  korvo_testing::CapturedLog log(spdlog::level::debug);
  const std::string outside = put("loose.txt", "x\n");
  ASSERT_TRUE(open(outside));
  w.view->layout_motion.open = false;  // no tree polls: the change list stays as set here
  ASSERT_TRUE(w.drain_until(
      [&](FilesWindow&) { return log.count("no index copy for the editor's marks") > 0; }));
  EXPECT_FALSE(doc()->index_copy);

  // Placed after the first half, which still runs on a computer without git.
  if (!jobs::git_support::git_installed()) GTEST_SKIP() << "git is not installed";
  jobs::git_support::IsolatedGit isolated(root_);
  const std::string a = put("a.txt", "staged one\n");
  ASSERT_TRUE(jobs::git_support::git(root_, {"init", "-q"}));
  // Nothing is committed, so the text read back must come from the index.
  ASSERT_TRUE(jobs::git_support::git(root_, {"add", "a.txt"}));
  // The change list is filled by hand, with "f1" as the fingerprint that decides whether the copy
  // is read again.
  w.tab().changes.files[a] = {"M", "a.txt", "f1", korvo_client::diff::DiffLayer::Worktree};
  w.view->layout_motion.open = true;
  ASSERT_TRUE(open(a));
  w.view->layout_motion.open = false;
  ASSERT_TRUE(w.drain_until([&](FilesWindow&) { return doc()->index_copy.has_value(); }));
  EXPECT_EQ(doc()->index_copy, "staged one\n");
  // The copy also goes to the field, which draws its change marks against it.
  EXPECT_EQ(w.view->fields.editor->diff_base, "staged one\n");

  // Staged again under the same fingerprint: not read again.
  write_file(a, "staged two\n");
  ASSERT_TRUE(jobs::git_support::git(root_, {"add", "a.txt"}));
  // Gives a wrongly started read every chance to show: several drains to start it, a wait for
  // running jobs, and one more drain to apply its answer.
  for (int i = 0; i < 5; ++i) w.drain();
  jobs::wait_for_jobs_for_testing(std::chrono::seconds(5));
  w.drain();
  EXPECT_EQ(doc()->index_copy, "staged one\n");
  // A new fingerprint reads it again.
  w.tab().changes.files[a].fingerprint = "f2";
  ASSERT_TRUE(w.drain_until([&](FilesWindow&) { return doc()->index_copy == "staged two\n"; }));
}

TEST_F(Docs, EditsSurviveRenamesRootAndMachineChangesAndLatin1BytesStayUntouched) {
  // Bytes that are not UTF-8 open read-only and are never written back.
  const std::string latin = put("latin.txt", "caf\xE9\n");
  ASSERT_TRUE(open(latin));
  ASSERT_TRUE(doc()->session());
  // There is a session, but the mode stays at the preview, which is how the read-only state shows.
  EXPECT_EQ(doc()->mode, files::ViewMode::Preview);
  w.view->fields.editor.update([](text_input::TextInput& t, korvo_ui::Context& cx) {
    // Enters text as typing does, where set_text would replace the contents. Whatever the field
    // makes of it, the save is refused, the close asks nothing and the file keeps its bytes.
    t.commit_text(std::nullopt, "typed", cx);
  });
  EXPECT_FALSE(save());
  w.act([](KorvoView& v, korvo_ui::Context& cx) { files_close_doc(v, cx); });
  EXPECT_FALSE(w.view->menu_prompt);
  EXPECT_EQ(read_file(latin), "caf\xE9\n");

  // A rename moves the dirty document with its edits.
  const std::string a = put("a.txt", "one\n");
  ASSERT_TRUE(open(a));
  type("edited\n");
  fs::rename(a, root_ + "/b.txt");
  // Sends the message of a finished rename: the new path, then the old one, then a default
  // Machine, which is the local one. The document has to match the old path to follow.
  jobs::post(w.view->results->files.tx,
             jobs::EntryOperation{jobs::EntryOperation::Kind::Renamed, root_ + "/b.txt", a,
                                  files::Machine{}});
  w.drain();
  ASSERT_TRUE(doc());
  EXPECT_EQ(doc()->path, root_ + "/b.txt");
  EXPECT_EQ(editor_text(), "edited\n");
  // The session moves along with the path, so the edits can still be saved.
  ASSERT_TRUE(doc()->session());

  // Another root keeps it.
  w.script->set_tree_under("/elsewhere");
  // Forgetting the last refresh makes the tree poll due, and the poll then finds the new root.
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
  // The tab follows the window's endpoint, while the document keeps the machine it was opened on.
  // The save goes by the document's machine, so it writes b.txt here.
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
    // Job threads are refused until the end of this block.
    jobs::RefuseThreadsForTesting refuse;
    // Set by hand to show that a refused save drops the waiting action; left in place, it would
    // close the document after a later save.
    w.tab().after_save = files::CloseAction{};
    EXPECT_FALSE(save());
    EXPECT_FALSE(doc()->saving);
    EXPECT_FALSE(w.tab().after_save);
    EXPECT_TRUE(has_toast(std::string(jobs::kSpawnFailed)));
    stamp_due();
    w.drain();
    // No answer will come from a check that never started, so the flag must be cleared on the spot
    // or later checks would be held back.
    EXPECT_FALSE(doc()->stamp_check_running);
  }
  // The same document saves as soon as threads are allowed, which shows that no guard was left
  // set.
  ASSERT_TRUE(save());
  ASSERT_TRUE(wait_toast("Saved a.txt"));
  EXPECT_EQ(read_file(a), "two\n");
  {
    jobs::RefuseThreadsForTesting refuse;
    // The document was just saved, so it closes without a question.
    w.act([](KorvoView& v, korvo_ui::Context& cx) { files_close_doc(v, cx); });
    const std::string b = put("b.txt", "b\n");
    w.act([&](KorvoView& v, korvo_ui::Context& cx) { files_show_doc(v, cx, b); });
    ASSERT_TRUE(doc());
    // No drain is needed: the refusal is known during the call, and the document goes to failed
    // instead of staying in its loading state.
    ASSERT_TRUE(std::holds_alternative<files::DocFailed>(doc()->content));
    EXPECT_EQ(std::get<files::DocFailed>(doc()->content).message, jobs::kSpawnFailed);
  }
}

}  // namespace
}  // namespace korvo::gui
