// The Files tab's document view on a window with real files: the header as typing changes it,
// the body's notices by size and failure, the change counts, the disk-change prompt and an SVG's
// source. Go to Line and the find bar are in files_document_find_test.cpp, the area's layout in
// files_document_area_test.cpp.
#include "korvo/gui/files/files_document.h"
#include "korvo/gui/files/files_tab_view.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "korvo/gui/files/files_document_view_test_support.h"
#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_test_support.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/dialogs/dialogs.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo_ui/harness.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using korvo_ui::Context;
using testing::FilesWindow;
using text_input::TextInput;

using DocView = testing::FilesDocView;

TEST_F(DocView, AMarkdownFileGainsSaveAndTheDotWithOneTypedCharacterAndLosesThemWhenUndone) {
  // Markdown starts in the preview, so the header offers Edit but has nothing to save yet.
  open("notes.md", "# Title\n\nbody\n");
  for (const char* id : {"korvo-files-doc-edit", "korvo-files-doc-split", "korvo-files-doc-reload",
                         "korvo-files-doc-close"}) {
    EXPECT_TRUE(has(id)) << id;
  }
  EXPECT_FALSE(has("korvo-files-doc-save"));
  EXPECT_EQ(text_of("korvo-files-doc-name"), "notes.md");

  click("korvo-files-doc-edit");
  ASSERT_TRUE(doc().session());
  EXPECT_TRUE(has("korvo-files-editor"));
  // type_text replaces the whole text, so the original plus "x" amounts to one typed character.
  type_text("# Title\n\nbody\nx");
  EXPECT_TRUE(has("korvo-files-doc-dirty"));
  EXPECT_TRUE(has("korvo-files-doc-revert"));
  EXPECT_TRUE(has("korvo-files-doc-save"));
  // Back to the loaded text by typing, not by Revert: dirty is a comparison with the saved text,
  // so the dot and Save go away by themselves.
  type_text("# Title\n\nbody\n");
  EXPECT_FALSE(has("korvo-files-doc-dirty"));
  EXPECT_FALSE(has("korvo-files-doc-save"));

  click("korvo-files-doc-edit");  // reads Preview while the source is edited
  EXPECT_EQ(doc().mode, files::ViewMode::Preview);
  EXPECT_TRUE(has("korvo-files-doc-review"));
  // The text matches the saved one again, so no "Save Changes?" question holds the close.
  click("korvo-files-doc-close");
  EXPECT_FALSE(w.tab().doc.has_value()) << "closing from the preview closes the document";
}

TEST_F(DocView, BodyBySizeCutAndFailedRead) {
  struct Case {
    const char* name;
    std::size_t bytes;
    const char* shows;
  };
  // The last column is either an element's id or the notice's full text. The middle case is too
  // large to edit but still read whole, so it has the notice without the truncated banner; the
  // last one has both.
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
    // Puts a newline at 63, 127, 191 and so on, so the file is made of 63-letter lines and not one
    // line of a megabyte or more.
    for (std::size_t i = 63; i < bytes.size(); i += 64) bytes[i] = '\n';
    open(fmt::format("f{}.txt", c.bytes), bytes);
    shown.draw();
    // The "korvo-" prefix tells an id from a notice.
    if (std::string_view(c.shows).starts_with("korvo-")) {
      EXPECT_TRUE(has(c.shows));
      EXPECT_TRUE(has("korvo-files-doc-edit")) << "Read-only, while edited";
    } else {
      EXPECT_EQ(text_of("korvo-files-doc-body"), c.shows);
      EXPECT_FALSE(has("korvo-files-doc-edit"));
    }
    // Taken from the loaded text and not from the case table, so the banner is held to the
    // reader's own flag.
    const bool cut = doc().text() && doc().text()->cut;
    EXPECT_EQ(has("korvo-files-doc-truncated"), cut);
    if (cut) {
      EXPECT_EQ(text_of("korvo-files-doc-truncated"),
                "TRUNCATED: only the start of this file is shown");
    }
  }
  // open_path counts a failed read as an answer, so the wait ends here too. The reason after the
  // colon varies with the system, and just the start is compared.
  open_path(root_ + "/missing.txt");
  EXPECT_TRUE(text_of("korvo-files-doc-body").starts_with("Could not read this file: "))
      << text_of("korvo-files-doc-body");
}

// The two sources must not be mixed: the preview counts against the document's index copy, the
// editor against its field's diff base.
TEST_F(DocView, CountsFromTheIndexCopyWhileViewingAndFromTheFieldsMarksWhileEditing) {
  open("a.md", "one\ntwo\nthree\nfour\nfive\n");
  struct Case {
    std::optional<std::string> index;
    const char* added;
    const char* removed;
  };
  // The document has five lines. An index copy with the first two gives "+3", one with two further
  // lines gives a removal of 2, and equal text or no index copy shows no count. The removal's
  // literal is split because a "2" right after the last hex escape would be read as part of it.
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
    // The line diff is kept with the text. Without the reset the next draw could show the counts
    // of the case before.
    doc().text()->diff.reset();
    shown.draw();
    EXPECT_EQ(text_of("korvo-files-doc-added"), c.added);
    EXPECT_EQ(text_of("korvo-files-doc-removed"), c.removed);
  }
  // The last case had no index copy, so the count is not painted at all; the colour check needs an
  // index copy put back first.
  EXPECT_EQ(shown.window().painted_style_of("korvo-files-doc-added"), nullptr);
  doc().index_copy = "one\ntwo\n";
  doc().text()->diff.reset();
  shown.draw();
  EXPECT_EQ(shown.window().painted_style_of("korvo-files-doc-added")->text.color,
            style::to_hsla(w.view->theme.ok));

  click("korvo-files-doc-edit");
  // Only the field's base changes. The document's index copy still has two lines and would give
  // "+3", so "+4" (lines two to five) can come from nowhere but the field's marks.
  w.view->pages.get<files::FilesWindow>().editor.update(
      [](TextInput& t, Context& cx) { t.set_diff_base(std::string("one\n"), cx); });
  shown.draw();
  EXPECT_EQ(text_of("korvo-files-doc-added"), "+4") << "the field's marks while editing";
}

TEST_F(DocView, KeepMineDropsThePromptAndReloadLoadsAgainWithoutAsking) {
  open("a.txt", "disk\n");
  ASSERT_TRUE(doc().session());
  // Written directly in place of a disk check's finding, so the test does not depend on when a
  // check runs.
  doc().newer_stamp = "later";
  type_text("mine\n");
  // The prompt's text runs straight into the labels of its two buttons.
  EXPECT_EQ(text_of("korvo-files-disk-prompt"),
            "Changed on disk since you opened itReloadKeep Mine");
  click("korvo-files-disk-keep");
  EXPECT_FALSE(has("korvo-files-disk-prompt"));
  // Keep Mine takes the newer stamp as the document's own and leaves the typed text alone.
  EXPECT_EQ(doc().disk_stamp, "later");
  EXPECT_EQ(w.view->pages.get<files::FilesWindow>().editor->shared_text->text(), "mine\n");

  doc().newer_stamp = "latest";
  korvo_testing::write_file(root_ + "/a.txt", "newer on disk\n");
  shown.draw();
  // The text is still unsaved here, and files_reload would stop to ask about it; the prompt's
  // button has already been the answer, so no second question may appear.
  click("korvo-files-disk-reload");
  EXPECT_FALSE(w.view->menu_prompt.has_value()) << "no Save Changes? question";
  // The old text can stay in place until the read answers, so the wait compares the text and does
  // not just look for one.
  ASSERT_TRUE(w.drain_until([](FilesWindow& w) {
    const auto* t = w.tab().doc ? w.tab().doc->text() : nullptr;
    return t && t->text == "newer on disk\n";
  }));
}

TEST_F(DocView, AnSvgPictureOffersItsSourceAndThenTheImageAgain) {
  open("p.svg",
       "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='2'>"
       "<rect width='4' height='2' fill='red'/></svg>\n");
  ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const files::DocImage>>(doc().content));
  ASSERT_TRUE(has("korvo-files-doc-svg-source"));
  click("korvo-files-doc-svg-source");
  // Switching to the source reads the file again as text on a worker. The draw inside click came
  // before that answer, hence another one after the wait.
  ASSERT_TRUE(w.drain_until([](FilesWindow& w) { return w.tab().doc && w.tab().doc->text(); }));
  shown.draw();
  EXPECT_TRUE(doc().svg_source);
  EXPECT_TRUE(has("korvo-files-doc-svg-source")) << "now reading Show the image, active";
  EXPECT_TRUE(has("korvo-files-editor")) << "the source opens into the editor";
}

}  // namespace
}  // namespace korvo::gui
