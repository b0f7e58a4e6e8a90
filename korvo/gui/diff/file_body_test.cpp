// The diff body in a test window: the list's states, the header's counts and controls, the
// content's messages, the truncation line, the Markdown modes and folding.
#include "korvo/gui/diff/file_body.h"

#include <gtest/gtest.h>

#include "korvo/gui/diff/view_test_support.h"
#include "korvo/gui/style/internal/test_nodes.h"

namespace korvo::gui::diff {
namespace {

using namespace testing;
using style::internal::text_node;

// A window whose body is the real `render_file_body`, with two empty marked elements in place of
// the long parts, so a test can tell by id which callback ran. `shows` and `has` draw before they
// look, so they see the effect of a click or of a direct change to `state`.
struct BodyWindow : ViewWindow {
  explicit BodyWindow(DiffState s) : ViewWindow(std::move(s)) {
    body = [this](const DiffViewInputs& in) {
      return render_file_body(in, {[] { return korvo_ui::div().id("rows"); },
                                   [] { return korvo_ui::div().id("review"); }});
    };
  }
  bool shows(const std::string& text) {
    t.draw();
    return text_node(t.window(), text) != nullptr;
  }
  bool has(std::string_view id) {
    t.draw();
    return t.bounds(id).has_value();
  }
};

// A loaded file of `layer` at `path` with `hunks`.
DiffState loaded(Layer layer, std::string path, std::vector<Hunk> hunks, bool binary = false) {
  ChangedFile file = listed(layer, std::move(path));
  file.binary = binary;
  // `state_with` gets one hunk so that a diff is loaded, and the hunks are replaced afterwards.
  // Given no hunks at all it leaves nothing loaded, which is the "Loading diff…" case and not the
  // "No textual changes" one.
  DiffState state = state_with({file}, {hunk(1, 1, {"+x"})});
  state.loaded->diff.hunks = std::move(hunks);
  return state;
}

// One state for each guard, in the order the body tests them: no list yet, no list but an error, a
// list with no files, and a list whose selection is cleared.
TEST(FileBody, TheListsStatesComeFirst) {
  BodyWindow reading{DiffState{}};
  EXPECT_TRUE(reading.shows("Reading changes…"));
  DiffState failed;
  failed.list_error = "no repository";
  BodyWindow error{failed};
  EXPECT_TRUE(error.shows("Could not read changes: no repository"));
  BodyWindow empty{state_with({}, {})};
  EXPECT_TRUE(empty.shows("No changes"));
  DiffState unselected = state_with({listed(Layer::Worktree, "a.txt")}, {});
  unselected.selection.reset();
  BodyWindow nothing{unselected};
  EXPECT_TRUE(nothing.shows("Nothing matches this filter"));
}

TEST(FileBody, ContentMessagesByWhatIsLoaded) {
  struct Case {
    const char* name;
    DiffState state;
    const char* text;
  };
  DiffState unloaded = state_with({listed(Layer::Worktree, "a.txt")}, {});
  ChangedFile binary_file = listed(Layer::Worktree, "a.png");
  binary_file.binary = true;
  DiffState binary_unloaded = state_with({binary_file}, {});
  DiffState truncated = loaded(Layer::Worktree, "a.txt", {hunk(1, 1, {"+x"})});
  truncated.loaded->diff.truncated = true;
  // Copied after `truncated` is set, so the two cases differ by `omitted_lines` alone: 0 leaves
  // the number out of the text, 7 adds it.
  DiffState dropped = truncated;
  dropped.loaded->diff.omitted_lines = 7;
  Case cases[] = {
      {"binary loaded", loaded(Layer::Worktree, "a.png", {}, true), "Binary file: no text diff"},
      {"conflict", loaded(Layer::Conflict, "a.txt", {}), "Unresolved conflict: resolve it in the file"},
      {"no hunks", loaded(Layer::Worktree, "a.txt", {}), "No textual changes"},
      {"loading", unloaded, "Loading diff…"},
      {"binary loading", binary_unloaded, "Binary file"},
      {"truncated", truncated, "TRUNCATED: the daemon bounded this patch"},
      {"dropped", dropped, "TRUNCATED: the daemon bounded this patch and dropped 7 lines"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyWindow w{std::move(c.state)};
    EXPECT_TRUE(w.shows(c.text));
  }
  BodyWindow rows{loaded(Layer::Worktree, "a.txt", {hunk(1, 1, {"+x"})})};
  EXPECT_TRUE(rows.has("rows"));
}

// An addition count of 0 is a known count and must show. The directory and the name are looked up
// as separate texts, since the header colours and cuts them separately.
TEST(FileBody, TheHeaderShowsZeroCountsAndTheDirectoryApart) {
  ChangedFile file = listed(Layer::Worktree, "src/gui/a.txt");
  file.additions = 0;
  file.deletions = 5;
  BodyWindow w{state_with({file}, {hunk(1, 1, {"-x"})})};
  EXPECT_TRUE(w.shows("+0"));
  EXPECT_TRUE(w.shows("\u22125"));
  EXPECT_TRUE(w.shows("src/gui/"));
  EXPECT_TRUE(w.shows("a.txt"));
  EXPECT_TRUE(w.has("korvo-diff-comment"));
  EXPECT_FALSE(w.has("korvo-diff-view-changed")) << "not Markdown";
}

TEST(FileBody, MarkdownModesShowTheReviewAndHideComment) {
  // The extension is in capitals on purpose: it must count as Markdown all the same.
  BodyWindow w{loaded(Layer::Worktree, "docs/NOTES.MD", {hunk(1, 1, {"+x"})})};
  ASSERT_TRUE(w.has("korvo-diff-view-full"));
  w.t.click("korvo-diff-view-full");
  EXPECT_TRUE(w.state.markdown_preview && w.state.full_file);
  EXPECT_TRUE(w.shows("Loading preview…"));
  EXPECT_FALSE(w.has("korvo-diff-comment")) << "notes are written in the review";

  Preview preview;
  // The layer and path must equal the selected file's, or the body would go on saying "Loading
  // preview…".
  preview.key = {Layer::Worktree, "docs/NOTES.MD", "f1"};
  preview.content = std::unexpected(std::string("gone"));
  w.state.preview = preview;
  EXPECT_TRUE(w.shows("Could not read this file: gone"));
  PreviewText text;
  text.truncated = true;
  // Replaces the error with a text in the same preview, so the notice and the review now appear
  // together.
  w.state.preview->content = text;
  EXPECT_TRUE(w.shows("TRUNCATED: only the start of this file is shown"));
  EXPECT_TRUE(w.has("review"));

  // The preview stays in the state; leaving the review must bring back the rows and the Comment
  // button regardless.
  w.t.click("korvo-diff-view-patch");
  EXPECT_TRUE(w.has("rows"));
  EXPECT_TRUE(w.has("korvo-diff-comment"));
  EXPECT_EQ(w.commands, (std::vector<std::string>{"mode", "mode"}));
}

// "md" has no dot, "docs/.md" has nothing before it, and "gone.md" has a proper extension but the
// status "D". `markdown_preview` is set for all three, so it is the file alone that keeps the
// review away.
TEST(FileBody, DeletedBinaryOrExtensionlessMarkdownKeepsThePlainDiff) {
  for (const char* path : {"md", "docs/.md", "gone.md"}) {
    SCOPED_TRACE(path);
    DiffState state = loaded(Layer::Worktree, path, {hunk(1, 1, {"+x"})});
    if (std::string_view(path) == "gone.md") state.changes->files[0].status = "D";
    state.markdown_preview = true;
    BodyWindow w{std::move(state)};
    EXPECT_FALSE(w.has("korvo-diff-view-changed"));
    EXPECT_TRUE(w.has("korvo-diff-comment"));
    EXPECT_TRUE(w.has("rows"));
  }
}

TEST(FileBody, FoldingHidesTheContentUnderTheHeader) {
  BodyWindow w{loaded(Layer::Worktree, "a.txt", {hunk(1, 1, {"+x"})})};
  w.t.draw();
  w.t.click("korvo-diff-file-fold");
  EXPECT_FALSE(w.has("rows"));
  EXPECT_TRUE(w.has("korvo-diff-viewed"));
  // The same element unfolds the file, which works because the header is still drawn while the
  // content is hidden.
  w.t.click("korvo-diff-file-fold");
  EXPECT_TRUE(w.has("rows"));
  EXPECT_EQ(w.commands, (std::vector<std::string>{"fold", "fold"}));
}

}  // namespace
}  // namespace korvo::gui::diff
