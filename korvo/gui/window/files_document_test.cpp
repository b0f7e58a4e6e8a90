// The Files tab's document view on a window with real files: the header as typing changes it,
// the body's notices by size and failure, the change counts, the disk-change prompt, the split
// button's widening, Go to Line on a Markdown preview, and the find bar's label and controls.
#include "korvo/gui/window/files_document.h"
#include "korvo/gui/window/files_tab_view.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/dialogs.h"
#include "korvo/gui/window/files_documents.h"
#include "korvo/gui/window/files_tab_state.h"
#include "korvo/gui/window/files_test_support.h"
#include "korvo/gui/window/find_bar.h"
#include "korvo/gui/window/pane_state.h"
#include "korvo_ui/harness.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

namespace fs = std::filesystem;
using korvo_ui::Context;
using testing::FilesWindow;
using text_input::TextInput;

// Handed to FilesWindow by the fixture: the window gets the files_neighbours that
// AppPorts::inert() carries, and its other ports stay as they were given.
void doc_real_neighbours(AppPorts& ports) {
  ports.files_neighbours = AppPorts::inert().files_neighbours;
}

// `w` holds the view and its state, while `shown` is a second window that draws just the document
// view over that same state. What a test reads from `shown` is as old as its last draw, so the
// helpers redraw after they act.
class DocView : public ::testing::Test {
 protected:
  void SetUp() override {
    // canonical() resolves symbolic links, so paths built from root_ have one spelling even where
    // the temporary folder is reached through a link.
    root_ = fs::canonical(dir_.path()).string();
    w.script->set_tree_under(root_);
    w.act([](KorvoView& v, Context&) {
      v.settings.ui_font_size = 13;
      v.layout_motion.window_width = 2000;
      v.layout_motion.expanded_width = 1500;
    });
    shown.set_root_render([this](korvo_ui::Window& win) {
      return korvo_ui::div().size_full().child(render_files_document(*w.view, win));
    });
  }

  // Opens `name` holding `bytes` and waits for its answer.
  void open(const std::string& name, const std::string& bytes) {
    const std::string path = root_ + "/" + name;
    korvo_testing::write_file(path, bytes);
    open_path(path);
  }
  void open_path(const std::string& path) {
    w.act([&](KorvoView& v, Context& cx) { files_show_doc(v, cx, path); });
    // A failed read ends the wait too, which lets the missing-file check use this helper. A failed
    // ASSERT returns from this helper alone; the calling test goes on.
    ASSERT_TRUE(w.drain_until([](FilesWindow& w) {
      return w.tab().doc && !std::holds_alternative<files::DocLoading>(w.tab().doc->content);
    }));
    shown.draw();
  }
  void type_text(const std::string& text) {
    // set_text replaces the whole contents, so callers pass the complete new text and not the
    // added letters.
    w.view->fields.editor.update([&](TextInput& t, Context& cx) { t.set_text(text, cx); });
    shown.draw();
  }
  // Answers for the last draw: after changing state directly, call shown.draw() first.
  bool has(std::string_view id) { return shown.bounds(id).has_value(); }
  std::string text_of(std::string_view id) { return shown.text(id).value_or("<none>"); }
  void click(std::string_view id) {
    shown.click(id);
    shown.draw();
  }
  // Needs an open document. After a close, look at w.tab().doc instead.
  files::OpenDoc& doc() { return *w.tab().doc; }

  korvo_testing::TempDir dir_;
  std::string root_;
  FilesWindow w{doc_real_neighbours};
  // Built from w.f.ui(), so it must stay declared after `w`. Destruction runs the other way: this
  // window goes first, then `w`, then the temporary folder.
  korvo_ui::TestWindow shown{w.f.ui(), QSizeF(900, 500)};
};

TEST_F(DocView, AMarkdownFileGainsSaveAndTheDotWithOneTypedCharacterAndLosesThemWhenUndone) {
  open("notes.md", "# Title\n\nbody\n");
  for (const char* id : {"korvo-files-doc-edit", "korvo-files-doc-split", "korvo-files-doc-reload",
                         "korvo-files-doc-close"}) {
    EXPECT_TRUE(has(id)) << id;
  }
  EXPECT_FALSE(has("korvo-files-doc-save"));
  EXPECT_EQ(text_of("korvo-files-doc-name"), "notes.md");

  click("korvo-files-doc-edit");
  // Markdown opens as a preview; the edit button is what brings the editing session into being.
  ASSERT_TRUE(doc().session());
  EXPECT_TRUE(has("korvo-files-editor"));
  type_text("# Title\n\nbody\nx");
  EXPECT_TRUE(has("korvo-files-doc-dirty"));
  EXPECT_TRUE(has("korvo-files-doc-revert"));
  EXPECT_TRUE(has("korvo-files-doc-save"));
  // Putting the opened text back clears the dot, so being dirty depends on the contents and not on
  // whether something was typed.
  type_text("# Title\n\nbody\n");
  EXPECT_FALSE(has("korvo-files-doc-dirty"));
  EXPECT_FALSE(has("korvo-files-doc-save"));

  click("korvo-files-doc-edit");  // reads Preview while the source is edited
  EXPECT_EQ(doc().mode, files::ViewMode::Preview);
  EXPECT_TRUE(has("korvo-files-doc-review"));
  click("korvo-files-doc-close");
  EXPECT_FALSE(w.tab().doc.has_value()) << "closing from the preview closes the document";
}

// Checks both sides of the editing limit, then a file long enough to be cut, then a path that
// cannot be read. The size is the file's length in bytes.
TEST_F(DocView, BodyBySizeCutAndFailedRead) {
  struct Case {
    const char* name;
    std::size_t bytes;
    // Either an element id, recognised by its "korvo-" prefix, or the exact text expected in the
    // body.
    const char* shows;
  };
  const Case cases[] = {
      {"exactly 1 MiB opens into the editor", files::kEditableLimit, "korvo-files-editor"},
      {"one byte more is too large", files::kEditableLimit + 1,
       "This file is too large to edit here"},
      {"past the reader's limit it is cut", 3 * files::kEditableLimit,
       "This file is too large to edit here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes(c.bytes, 'a');
    // Overwrites bytes in place at 63, 127, 191 and so on, giving lines of 63 letters while the
    // size stays exactly c.bytes, which the limit cases depend on.
    for (std::size_t i = 63; i < bytes.size(); i += 64) bytes[i] = '\n';
    open(fmt::format("f{}.txt", c.bytes), bytes);
    shown.draw();
    if (std::string_view(c.shows).starts_with("korvo-")) {
      EXPECT_TRUE(has(c.shows));
      EXPECT_TRUE(has("korvo-files-doc-edit")) << "Read-only, while edited";
    } else {
      EXPECT_EQ(text_of("korvo-files-doc-body"), c.shows);
      EXPECT_FALSE(has("korvo-files-doc-edit"));
    }
    // The expected notice follows the document's own flag. A cut file shows it in addition to the
    // too-large text in the body.
    const bool cut = doc().text() && doc().text()->cut;
    EXPECT_EQ(has("korvo-files-doc-truncated"), cut);
    if (cut) {
      EXPECT_EQ(text_of("korvo-files-doc-truncated"),
                "TRUNCATED: only the start of this file is shown");
    }
  }
  // open() would create the file, so open_path() is used. The end of the message is the reason for
  // the failure, hence the comparison by prefix.
  open_path(root_ + "/missing.txt");
  EXPECT_TRUE(text_of("korvo-files-doc-body").starts_with("Could not read this file: "))
      << text_of("korvo-files-doc-body");
}

TEST_F(DocView, CountsFromTheIndexCopyWhileViewingAndFromTheFieldsMarksWhileEditing) {
  open("a.md", "one\ntwo\nthree\nfour\nfive\n");
  struct Case {
    std::optional<std::string> index;
    const char* added;
    const char* removed;
  };
  // The document has five lines. Against an index copy of two lines it gains three, and against
  // one of seven it lacks two. Equal texts and a missing copy show no counts. The literal for the
  // removed count is split because a hex escape would otherwise take the digit 2 as part of
  // itself.
  const Case cases[] = {
      {"one\ntwo\n", "+3", "<none>"},
      {"one\ntwo\nthree\nfour\nfive\nsix\nseven\n", "<none>",
       "\xE2\x88\x92"
       "2"},
      {"one\ntwo\nthree\nfour\nfive\n", "<none>", "<none>"},
      {std::nullopt, "<none>", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index.value_or("no index copy"));
    doc().index_copy = c.index;
    // Drops the diff kept with the text, so the draw below works from this case's index copy and
    // not from the previous one's result.
    doc().text()->diff.reset();
    shown.draw();
    EXPECT_EQ(text_of("korvo-files-doc-added"), c.added);
    EXPECT_EQ(text_of("korvo-files-doc-removed"), c.removed);
  }
  // The last case had no index copy, so no count is painted and there is no style to find. The
  // two-line copy set next brings the count back for the colour check.
  EXPECT_EQ(shown.window().painted_style_of("korvo-files-doc-added"), nullptr);
  doc().index_copy = "one\ntwo\n";
  doc().text()->diff.reset();
  shown.draw();
  EXPECT_EQ(shown.window().painted_style_of("korvo-files-doc-added")->text.color,
            style::to_hsla(w.view->theme.ok));

  click("korvo-files-doc-edit");
  // The index copy still has two lines and would give +3. Giving the field a base of one line
  // makes the two sources differ, so +4 can come from the field's marks alone.
  w.view->fields.editor.update(
      [](TextInput& t, Context& cx) { t.set_diff_base(std::string("one\n"), cx); });
  shown.draw();
  EXPECT_EQ(text_of("korvo-files-doc-added"), "+4") << "the field's marks while editing";
}

TEST_F(DocView, KeepMineDropsThePromptAndReloadLoadsAgainWithoutAsking) {
  open("a.txt", "disk\n");
  ASSERT_TRUE(doc().session());
  // Set by hand in place of a finished disk check; the prompt appears because a newer stamp is
  // present.
  doc().newer_stamp = "later";
  type_text("mine\n");
  // The text of an element includes that of its children, so the message and both button labels
  // run together.
  EXPECT_EQ(text_of("korvo-files-disk-prompt"),
            "Changed on disk since you opened itReloadKeep Mine");
  click("korvo-files-disk-keep");
  EXPECT_FALSE(has("korvo-files-disk-prompt"));
  // Keep Mine takes the newer stamp over as the known one and leaves the edited text in the field.
  EXPECT_EQ(doc().disk_stamp, "later");
  EXPECT_EQ(w.view->fields.editor->shared_text->text(), "mine\n");

  // Another stamp brings the prompt back. This time the file is rewritten as well, because the
  // reload reads it.
  doc().newer_stamp = "latest";
  korvo_testing::write_file(root_ + "/a.txt", "newer on disk\n");
  shown.draw();
  click("korvo-files-disk-reload");
  // The field still holds the unsaved "mine", yet the prompt's own Reload button counts as the
  // answer.
  EXPECT_FALSE(w.view->menu_prompt.has_value()) << "no Save Changes? question";
  ASSERT_TRUE(w.drain_until([](FilesWindow& w) {
    // The document or its text may be absent while the reload runs, so both are checked before the
    // comparison.
    const auto* t = w.tab().doc ? w.tab().doc->text() : nullptr;
    return t && t->text == "newer on disk\n";
  }));
}

TEST_F(DocView, SideBySideWithoutRoomStartsTheWidthSpringAndShowsTheEditorAlone) {
  open("a.md", "# a\n");
  w.act([](KorvoView& v, Context& cx) { files_start_editing(v, cx); });
  const bool widened = w.tab().sidebar_widened;
  // The surrounding area view writes this flag from the sidebar's width. Here the document is
  // drawn alone, so the test sets it.
  w.tab().room_for_split = false;
  click("korvo-files-doc-split");
  // The mode changes at once even without room; until there is room, drawing falls back to the
  // editor alone.
  EXPECT_EQ(doc().mode, files::ViewMode::SideBySide);
  EXPECT_TRUE(w.view->layout_motion.expanded);
  EXPECT_TRUE(w.view->layout_motion.expand_spring.start.has_value());
  EXPECT_EQ(w.tab().sidebar_widened, widened) << "the split sets no widening of its own";
  EXPECT_TRUE(has("korvo-files-editor"));
  EXPECT_FALSE(has("korvo-files-doc-review"));
  // With the mode untouched, room alone is enough for the preview to appear beside the editor.
  w.tab().room_for_split = true;
  shown.draw();
  EXPECT_TRUE(has("korvo-files-doc-review"));
  // A second click on the split button returns to the source alone.
  click("korvo-files-doc-split");
  EXPECT_EQ(doc().mode, files::ViewMode::SourceOnly);
}

TEST_F(DocView, GoToLineSwitchesAMarkdownPreviewToEditing) {
  open("a.md", "one\ntwo\nthree\n");
  ASSERT_FALSE(doc().session());
  w.act([](KorvoView& v, Context& cx) {
    open_dialog(v, cx, GoToLine{}, "Go to Line", "", "");
    // The target goes through the dialog's field, so submit_dialog parses it as it would typed
    // input.
    v.fields.dialog.update([](TextInput& f, Context& fcx) { f.set_text("2:3", fcx); });
    submit_dialog(v, cx);
  });
  ASSERT_TRUE(doc().session());
  EXPECT_EQ(doc().mode, files::ViewMode::SourceOnly);
  EXPECT_EQ(w.view->fields.editor->shared_text->head(), 7u) << "three letters into line 2";
}

TEST_F(DocView, FindBarLabelDimmedButtonsAndTheReplaceToggle) {
  open("a.txt", "alpha beta alpha\n");
  ASSERT_TRUE(doc().session());
  w.act([](KorvoView& v, Context& cx) {
    v.window_active = true;
    // Passing false opens the bar without its replace row, as checked below; the toggle adds it
    // later.
    open_find_bar(v, cx, false);
  });
  shown.draw();
  ASSERT_TRUE(has("korvo-files-find-bar"));
  EXPECT_EQ(text_of("korvo-files-find-count"), "") << "an empty query shows no label";
  EXPECT_FALSE(has("korvo-files-replace-row"));

  click("korvo-files-find-replace-toggle");
  EXPECT_TRUE(w.view->fields.replace->focus.is_focused(w.view->window));
  // Redraws after setting the text, so the label and the buttons can be read straight away.
  auto set = [&](const TextField& field, const char* text) {
    field.update([&](TextInput& t, Context& cx) { t.set_text(text, cx); });
    shown.draw();
  };
  set(w.view->fields.find, "gamma");
  set(w.view->fields.replace, "x");
  EXPECT_EQ(text_of("korvo-files-find-count"), "No results");
  EXPECT_EQ(shown.window().painted_style_of("korvo-files-find-count")->text.color,
            style::to_hsla(w.view->theme.alert));
  // With no match the replace buttons are dimmed but can still be clicked. The two clicks below
  // must leave the text alone.
  EXPECT_FLOAT_EQ(shown.window().painted_style_of("korvo-files-replace-all")->opacity_factor, 0.5f);
  click("korvo-files-replace-one");
  click("korvo-files-replace-all");
  EXPECT_EQ(w.view->fields.editor->shared_text->text(), "alpha beta alpha\n");

  set(w.view->fields.find, "alpha");
  EXPECT_EQ(w.view->fields.editor->find_marks.size(), 2u) << "the matches are the field's marks";
  click("korvo-files-find-next");
  // Just the total is checked; which of the two matches is current is left open.
  EXPECT_TRUE(text_of("korvo-files-find-count").ends_with(" of 2"));
  // One click replaces both matches, at the start and at the end of the line.
  click("korvo-files-replace-all");
  EXPECT_EQ(w.view->fields.editor->shared_text->text(), "x beta x\n");

  click("korvo-files-find-replace-toggle");
  // Closing the replace row hands the focus back to the find field.
  EXPECT_TRUE(w.view->fields.find->focus.is_focused(w.view->window));
  click("korvo-files-find-close");
  EXPECT_FALSE(has("korvo-files-find-bar"));
  // The highlights belong to the editor's field, so closing the bar has to clear them there.
  EXPECT_TRUE(w.view->fields.editor->find_marks.empty());
}

TEST_F(DocView, AnSvgPictureOffersItsSourceAndThenTheImageAgain) {
  open("p.svg",
       "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='2'>"
       "<rect width='4' height='2' fill='red'/></svg>\n");
  ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const files::DocImage>>(doc().content));
  ASSERT_TRUE(has("korvo-files-doc-svg-source"));
  click("korvo-files-doc-svg-source");
  // Showing the source loads the file again as text, so the test waits for text to replace the
  // picture.
  ASSERT_TRUE(w.drain_until([](FilesWindow& w) { return w.tab().doc && w.tab().doc->text(); }));
  shown.draw();
  EXPECT_TRUE(doc().svg_source);
  EXPECT_TRUE(has("korvo-files-doc-svg-source")) << "now reading Show the image, active";
  EXPECT_TRUE(has("korvo-files-editor")) << "the source opens into the editor";
}

TEST_F(DocView, TheTreeToggleIsSavedWithTheSettings) {
  open("a.md", "# a\n");
  // The tree button is drawn in the wide layout alone, and drawing the document by itself does not
  // set that flag.
  w.tab().wide_layout = true;
  shown.draw();
  ASSERT_FALSE(w.view->settings.files_tree_hidden);
  click("korvo-files-doc-tree");
  EXPECT_TRUE(w.view->settings.files_tree_hidden);
  // Loads from the config folder, which proves that the click wrote the settings and did not
  // merely change them in memory.
  EXPECT_TRUE(settings::Settings::load(w.view->config_dir).files_tree_hidden)
      << "another window's tick would otherwise undo it";
}

// Escape undoes one layer per press: find bar, source view, then sidebar focus. A press that finds
// none of them is reported as not handled, so the caller can pass it on.
TEST_F(DocView, EscapeClosesTheBarThenLeavesTheSourceThenGivesTheKeyboardBack) {
  open("a.txt", "alpha\n");
  ASSERT_TRUE(doc().session());
  w.act([](KorvoView& v, Context& cx) {
    v.window_active = true;
    open_find_bar(v, cx, false);
  });
  ASSERT_TRUE(w.view->overlays.right_sidebar_focused);
  // Returns whether the document took the key. The argument tells the handler whether the pane has
  // a diff, which matters on the Changes tab.
  auto escape = [&](bool pane_has_diff) {
    korvo_ui::KeyDownEvent e;
    e.keystroke.key = "escape";
    return w.act(
        [&](KorvoView& v, Context& cx) { return files_document_key(v, e, cx, pane_has_diff); });
  };
  ASSERT_TRUE(escape(false));
  EXPECT_FALSE(w.view->pages.files.find.open);
  ASSERT_TRUE(escape(false));
  EXPECT_EQ(doc().mode, files::ViewMode::Preview);
  // Leaving the source keeps the keyboard in the sidebar; it takes the next press to release it.
  EXPECT_TRUE(w.view->overlays.right_sidebar_focused);
  ASSERT_TRUE(escape(false));
  EXPECT_FALSE(w.view->overlays.right_sidebar_focused);
  EXPECT_FALSE(escape(false)) << "the keyboard went back";

  w.act([](KorvoView& v, Context&) {
    v.overlays.right_sidebar_focused = true;
    v.right_sidebar.tab = RightSidebarTab::Changes;
  });
  EXPECT_FALSE(escape(true)) << "the Changes tab shows its diff, not the document";
  // With no diff to show, the same tab leaves Escape to the document.
  EXPECT_TRUE(escape(false));
}

TEST_F(DocView, TheAreaWritesTheLayoutFlagsFromTheSidebarsWidth) {
  open("a.md", "# a\n");
  struct Case {
    float width;
    bool hidden;
    bool wide;
    bool room;
  };
  // With the tree shown, 840 is the first width with room for the split, and 839 misses it by one.
  // Hiding the tree gives room even at 600, where the layout is no longer wide.
  for (const Case c : {Case{839, false, true, false}, Case{840, false, true, true},
                       Case{600, true, false, true}}) {
    SCOPED_TRACE(c.width);
    w.act([&](KorvoView& v, Context&) {
      v.layout_motion.width = c.width - 2;  // the sidebar lays out 2 px wider than chosen
      // Clears the opening animation, so that the chosen width alone decides the layout.
      v.layout_motion.open_spring = {};
      v.settings.files_tree_hidden = c.hidden;
    });
    // `shown` draws the document without its surrounding area, so the area gets a window of its
    // own.
    korvo_ui::TestWindow area{w.f.ui(), QSizeF(900, 500)};
    area.set_root_render([this](korvo_ui::Window& win) {
      return korvo_ui::div().size_full().child(render_files_document_area(*w.view, win));
    });
    area.draw();
    EXPECT_EQ(w.tab().wide_layout, c.wide);
    EXPECT_EQ(w.tab().room_for_split, c.room);
    EXPECT_EQ(area.bounds("korvo-files-doc-tree").has_value(), c.wide);
  }
}

}  // namespace
}  // namespace korvo::gui
