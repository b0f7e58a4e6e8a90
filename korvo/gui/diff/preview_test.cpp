#include "korvo/gui/diff/preview.h"

#include <gtest/gtest.h>

#include "korvo/gui/markdown/parse.h"

#include "korvo/gui/diff/diff_actions.h"
#include "korvo/gui/diff/test_state.h"

namespace korvo::gui::diff {
namespace {

using namespace diff::testing;

constexpr char kReadme[] = "# Title\n\nFirst paragraph.\n\nSecond paragraph.\n";

DiffState readme_state() {
  DiffState state = state_with({listed(Layer::Worktree, "README.md")},
                               {hunk(1, 1, {" # Title", " ", "-Old.", "+First paragraph."})});
  // With the switch off preview_file returns null, and apply_preview would drop every text.
  state.markdown_preview = true;
  return state;
}

// A builder that shows every block, then the editor when it is open, and counts its calls.
struct CountingBuilder {
  // A pointer, because std::function stores a copy of the builder and the copies must share one
  // counter.
  int* calls;
  std::vector<PreviewRow> operator()(std::span<const PreviewBlock> blocks,
                                     std::span<const LineNote>, const NoteComposer& composer,
                                     const std::optional<std::vector<bool>>&) const {
    ++*calls;
    std::vector<PreviewRow> rows;
    for (std::size_t i = 0; i < blocks.size(); ++i) rows.push_back({PreviewRow::Kind::Block, i});
    // The editor row comes last, so with three blocks its index is 3.
    if (composer.open) rows.push_back({PreviewRow::Kind::Editor, 0});
    return rows;
  }
};

TEST(MarkdownPreview, OneReadPerVersion) {
  DiffState state = readme_state();
  const FileKey key{Layer::Worktree, "README.md", "f1"};
  EXPECT_EQ(markdown_request(state), key);
  state.preview_fetching = key;
  EXPECT_FALSE(markdown_request(state)) << "in flight";

  // This key differs from the one in flight, so the mark survives the dropped text and is cleared
  // only by the matching answer below.
  EXPECT_FALSE(apply_preview(state, {Layer::Worktree, "README.md", "f0"}, "old", false))
      << "a text of another version is dropped";
  ASSERT_TRUE(apply_preview(state, key, kReadme, false));
  EXPECT_FALSE(state.preview_fetching);
  ASSERT_TRUE(state.preview->content);
  EXPECT_EQ(state.preview->content->blocks, (std::vector<PreviewBlock>{{1, 1}, {3, 3}, {5, 5}}));

  toggle_preview(state);
  toggle_preview(state);
  EXPECT_FALSE(markdown_request(state)) << "back on for the same fingerprint: nothing to read";
  // Only the listed fingerprint changes; the stored preview still carries "f1", so it no longer
  // matches.
  state.changes->files[0].fingerprint = "f2";
  EXPECT_TRUE(markdown_request(state)) << "a new version is read again";

  // A binary, deleted or non-Markdown file has no preview.
  for (auto change :
       {+[](ChangedFile& f) { f.binary = true; }, +[](ChangedFile& f) { f.status = "D"; },
        +[](ChangedFile& f) { f.path = ".md"; }}) {
    // A fresh file for each change, so a single property is what rules it out. The plus before
    // each lambda makes it a function pointer, which gives the braced list one element type.
    ChangedFile file = listed(Layer::Worktree, "README.md");
    change(file);
    EXPECT_FALSE(previewable(file));
  }
}

TEST(MarkdownPreview, OnlyPathsInsideTheRepositoryAreRead) {
  // "docs/a..b.md" holds two dots inside a name and is accepted; "a/.." would end at the root
  // itself and is still refused, as any ".." component is.
  const struct {
    const char* path;
    bool inside;
  } kCases[] = {{"README.md", true},     {"docs/a..b.md", true}, {"..", false}, {"../x.md", false},
                {"a/../../x.md", false}, {"/etc/x.md", false},   {"", false},   {"a/..", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(inside_repository(c.path), c.inside);
  }
}

TEST(MarkdownPreview, ChangedLinesMarkTheirBlocks) {
  DiffState state = readme_state();
  ASSERT_TRUE(apply_preview(state, {Layer::Worktree, "README.md", "f1"}, kReadme, false));
  // Succeeds because the loaded diff and the preview have the same key, "f1".
  ASSERT_TRUE(ensure_changed_lines(state));
  EXPECT_FALSE(ensure_changed_lines(state)) << "built once";
  const auto& text = *state.preview->content;
  EXPECT_TRUE(text.force_rebuild);
  ASSERT_TRUE(text.changes);
  EXPECT_EQ(text.parsed->size(), text.blocks.size()) << "the parsed blocks are kept";
  EXPECT_EQ(shown_blocks(text), (std::vector<bool>{false, true, false}));

  // Removal points (0-based: drawn before that line): before the first block, at the second's
  // line, just after the second (drawn above the third, as its wedge is), after the last.
  PreviewText spans;
  spans.block_spans = {{1, 1}, {3, 3}, {5, 5}};
  const struct {
    std::size_t point;
    std::vector<bool> marks;
  } kRemovals[] = {{0, {true, false, false}},
                   {2, {false, true, false}},
                   {3, {false, false, true}},
                   {9, {false, false, true}}};
  for (const auto& c : kRemovals) {
    SCOPED_TRACE(c.point);
    // An empty LineChanges has to be present, as shown_blocks returns all false without one. No
    // changed spans are set, so the flags come from the removal point alone.
    spans.changes = line_diff::LineChanges{};
    spans.deletions = {c.point};
    EXPECT_EQ(shown_blocks(spans), c.marks);
  }
}

TEST(MarkdownPreview, RowsAreBuiltOncePerKeyAndTheEditorIsRevealed) {
  DiffState state = readme_state();
  ASSERT_TRUE(apply_preview(state, {Layer::Worktree, "README.md", "f1"}, kReadme, false));
  int builds = 0;
  const CountingBuilder build{&builds};

  // The keys 7 and 8 matter only by being equal or different. No editor is open, so the reveal
  // counter is 0 and no further frame is wanted.
  EXPECT_FALSE(sync_preview_rows(state, 7, {}, state.composer, build));
  PreviewText& text = *state.preview->content;
  EXPECT_EQ(text.scroll.scroll_to, 0u) << "a new text starts at the top";
  // Cleared by hand so that the next check can tell whether the call set it again; the same is
  // done after each reveal below.
  text.scroll.scroll_to.reset();
  sync_preview_rows(state, 7, {}, state.composer, build);
  EXPECT_EQ(builds, 1);
  EXPECT_FALSE(text.scroll.scroll_to) << "a rebuild keeps the list's place";

  // Opening the composer adds a fourth row and starts the reveal counter at 2: the next two calls
  // scroll to row 3, and only the first asks for another frame.
  begin_note_lines(state, 3, 3);
  EXPECT_TRUE(sync_preview_rows(state, 8, {}, state.composer, build)) << "one more frame";
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(text.scroll.scroll_to, 3u) << "the editor row";
  text.scroll.scroll_to.reset();
  EXPECT_FALSE(sync_preview_rows(state, 8, {}, state.composer, build));
  EXPECT_EQ(text.scroll.scroll_to, 3u) << "the second reveal";
  text.scroll.scroll_to.reset();
  EXPECT_FALSE(sync_preview_rows(state, 8, {}, state.composer, build));
  EXPECT_FALSE(text.scroll.scroll_to);
  EXPECT_EQ(builds, 2);
  // Three blocks and the editor row.
  EXPECT_EQ(text.scroll.items, 4u);

  // The key stays at 8, so the third build comes from the flag alone.
  text.force_rebuild = true;
  sync_preview_rows(state, 8, {}, state.composer, build);
  EXPECT_EQ(builds, 3);
}

}  // namespace
}  // namespace korvo::gui::diff
