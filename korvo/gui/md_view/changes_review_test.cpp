// The Changes view's review of a Markdown file drawn: the empty file, the marks and their places
// at two sizes, the comment button, and a preview of a file no longer selected.
#include "korvo/gui/md_view/changes_review.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <memory>
#include <set>
#include <string>

#include "korvo/gui/diff/page_upkeep.h"
#include "korvo/gui/diff/preview.h"
#include "korvo/gui/diff/view_test_support.h"
#include "testing/output_dir.h"

namespace korvo::gui::md_view {
namespace {

using namespace diff::testing;

// The one file these states list; `previewed` selects it by listing it and hands the same path to
// the preview.
constexpr char kPath[] = "docs/guide.md";

// `text` previewed as the selected file with `hunks` its loaded diff.
diff_model::DiffState previewed(std::string_view text, std::vector<Hunk> hunks) {
  // The diff is loaded before the preview is applied, because the changed lines computed last need
  // both: the hunks say which lines changed, the previewed text says which blocks hold them.
  DiffState state = state_with({listed(Layer::Worktree, kPath)}, std::move(hunks));
  state.markdown_preview = true;
  // The layer and path match the listed file, and the EXPECT makes a rejected preview fail here
  // instead of as missing rows in a later check.
  EXPECT_TRUE(diff::apply_preview(state, {Layer::Worktree, kPath, "f1"}, std::string(text), false));
  diff::ensure_changed_lines(state);
  return state;
}

// A window whose body is the Changes review, with the surface and selection that have to survive
// from one frame to the next. The body callback captures `this`, so an instance has to stay where
// it was constructed; the tests build it as a local and don't move it.
struct ChangesReview {
  ViewWindow w;
  MdSurface surface;
  text_input::TextSelection selection;
  float ui = 13;

  ChangesReview(diff_model::DiffState state, float ui_size = 13, QSizeF size = QSizeF(600, 600))
      : w(std::move(state), size), ui(ui_size) {
    w.ui_size = ui;
    // Runs on each frame in the page's order: the upkeep settles the preview's rows first, then
    // the review draws from those rows. Drawing before the upkeep would use rows from the previous
    // state.
    w.body = [this](const diff::DiffViewInputs& in) {
      diff::keep_preview_rows(w.state, &preview_rows);  // the page's upkeep
      // A heap copy of the frame's inputs. The review gets both the plain pointer and the owner,
      // so whatever keeps the owner can go on reading the inputs after this callback has returned.
      auto held = std::make_shared<const diff::DiffViewInputs>(in);
      // The scroll state lives in the preview's content, so it is null while there is no preview
      // or its content has not arrived.
      diff_model::PreviewScroll* scroll =
          w.state.preview && w.state.preview->content ? &w.state.preview->content->scroll
                                                      : nullptr;
      ChangesReviewInputs review{held.get(),
                                 held,
                                 &surface,
                                 &selection,
                                 scroll,
                                 markdown::MarkdownLook{w.theme, markdown::text_sizes(ui),
                                                        "DejaVu Sans", "DejaVu Sans Mono", 8},
                                 style::Appearance{"DejaVu Sans", std::nullopt, ui},
                                 {},
                                 [this](std::uint32_t first, std::uint32_t last,
                                        korvo_ui::EventContext&) {
                                   diff::begin_note_lines(w.state, first, last);
                                 }};
      return render_changes_review(review);
    };
    // One frame is drawn in the constructor, so `has` and `box` can be asked straight away. A test
    // that changes the state afterwards has to draw again.
    w.t.draw();
  }
  bool has(std::string_view id) const { return w.t.bounds(id).has_value(); }
  // An id that was not drawn gives an empty rectangle at 0,0, which could satisfy a loose position
  // check; the tests that depend on a box being there assert its presence or its size first.
  QRectF box(std::string_view id) const { return w.t.bounds(id).value_or(QRectF()); }
};

// A heading, two paragraphs, a heading and a paragraph (lines 1, 3, 5, 7, 9): the first heading
// and the second changed, a line deleted after the last paragraph.
constexpr char kGuide[] = "# Title\n\nOne.\n\nTwo.\n\n## Second\n\nThree.\n";
std::vector<Hunk> guide_hunks() {
  // The third hunk keeps "Three." as context and deletes the line after it, so the last block has
  // no changed line of its own and is shown only for the deletion that follows it.
  return {hunk(1, 1, {"-# Old", "+# Title"}), hunk(7, 7, {"-## Old", "+## Second"}),
          hunk(9, 9, {" Three.", "-gone"})};
}

// The texts of the window's next frame as its debug dump (KORVO_DEBUG_TREE) writes them.
std::set<std::string> frame_texts(korvo_ui::TestWindow& t) {
  // Draws one extra frame into a file of JSON lines, one object per line, and collects the "text"
  // of its elements. The result is a set, so a text drawn twice counts once. If the file can't be
  // opened the set is empty, and a `contains` check on it fails.
  QTemporaryDir dir;
  const QString path = dir.filePath("tree.jsonl");
  t.window().set_debug_tree_path(path.toStdString());
  t.draw();
  t.window().set_debug_tree_path("");
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  std::set<std::string> out;
  for (const QByteArray& line : f.readAll().split('\n')) {
    // Splitting after a final newline leaves an empty last piece.
    if (line.isEmpty()) continue;
    for (const auto& e : QJsonDocument::fromJson(line).object()["elements"].toArray()) {
      const QJsonObject o = e.toObject();
      if (o.contains("text")) out.insert(o["text"].toString().toStdString());
    }
  }
  return out;
}

TEST(ChangesReview, AnEmptyFileSaysSoOnBothSurfaces) {
  // The file has a deletion but no text, so there is no block to hang a mark on: the notice takes
  // the place of the list, and the list's id is absent.
  ChangesReview changes(previewed("", {hunk(1, 1, {"-gone"})}));
  EXPECT_FALSE(changes.has("korvo-md-diff"));
  EXPECT_TRUE(frame_texts(changes.w.t).contains("This file is empty"));

  MdSurface surface;
  text_input::TextSelection selection;
  korvo_ui::TestWindow files(QSizeF(600, 400));
  // Parsing an empty text gives no blocks and so no rows, the condition on which `render_review`
  // shows its notice.
  const auto rendered = open("", false);
  files.set_root_render([&](korvo_ui::Window&) {
    return render_review({"korvo-md-files", rendered, &surface, &selection,
                          markdown::MarkdownLook{pure_theme(), markdown::text_sizes(13),
                                                 "DejaVu Sans", "DejaVu Sans Mono", 8},
                          style::Appearance{"DejaVu Sans", std::nullopt, 13}, {}});
  });
  EXPECT_TRUE(frame_texts(files).contains("This file is empty"));
}

TEST(ChangesReview, DeletionsShowTheirBlocksAndOnlyTheLastDrawsBelow) {
  // Blocks on lines 1, 3, 5; deletion points (0-based, drawn before that line).
  const struct {
    // The 0-based lines are "One." 0, "Two" 2, "lines." 3 and "Three." 5. Point 2 is the second
    // block's first line, so the wedge is above it; 3 falls between its two lines; 4 is the blank
    // line after it, so the next block takes the wedge above itself; 9 is past the end, which
    // leaves only the space below the last block.
    const char* what;
    std::uint64_t point;
    std::size_t shown_block;  // the block row drawing the wedge
    const char* wedge;
  } kCases[] = {{"at a block's first line", 2, 1, "korvo-md-deleted-above-"},
                {"inside a block", 3, 1, "korvo-md-deleted-inside-"},
                {"just after its last line", 4, 2, "korvo-md-deleted-above-"},
                {"at the end of the file", 9, 2, "korvo-md-deleted-below-"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The second block is two lines (3 and 4), so a point can fall inside it.
    DiffState state = previewed("One.\n\nTwo\nlines.\n\nThree.\n", {hunk(1, 1, {" One."})});
    auto& text = *state.preview->content;
    // The computed marks are replaced by a single deletion point before the first frame, so a
    // block can be shown only on account of that deletion.
    text.changed_spans.clear();
    text.deletions = {c.point};
    ChangesReview r(std::move(state));
    const auto& rows = r.w.state.preview->content->rows;
    std::size_t row = rows.size();
    // Element ids carry the row number, not the block number, and a folded run takes a row too, so
    // the block's row has to be looked up. It stays at `rows.size()` when the block was folded
    // away.
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i] == diff_model::PreviewRow{diff_model::PreviewRow::Kind::Block, c.shown_block})
        row = i;
    }
    ASSERT_LT(row, rows.size()) << "the block drawing the wedge is shown";
    EXPECT_TRUE(r.has(c.wedge + std::to_string(row)));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // The row under test is left out because in the last case it does draw the wedge below.
      if (i == row) continue;
      EXPECT_FALSE(r.has("korvo-md-deleted-below-" + std::to_string(i)));
    }
  }
}

TEST(ChangesReview, MarksAndPaddingsAtTwoSizes) {
  for (const float ui : {13.0f, 20.0f}) {
    SCOPED_TRACE(ui);
    ChangesReview r(previewed(kGuide, guide_hunks()), ui);
    // The same factor `render_row` uses. If the body size were 20 it would be about 1.54, turning
    // a 14 px padding into about 21.5 px.
    const float scale = markdown::text_sizes(ui).body / 13.0f;
    // Rows: the title, "1 unchanged block"... the rows of the marked blocks and the folds.
    const auto& rows = r.w.state.preview->content->rows;
    using Kind = diff_model::PreviewRow::Kind;
    // Blocks 1 and 2 are untouched and fold into one row whose index is the count 2, not a block
    // number. From there on rows and blocks differ: row 2 is block 3, the second heading.
    ASSERT_EQ(rows, (std::vector<diff_model::PreviewRow>{
                        {Kind::Block, 0}, {Kind::Folded, 2}, {Kind::Block, 3}, {Kind::Block, 4}}));
    const QRectF row0 = r.box("korvo-md-row-0");
    const QRectF bar0 = r.box("korvo-md-changed-0");
    // The bar starts where the block's content does, so its distance from the row's top measures
    // the padding. Row 0 has a fixed 12 px at both sizes; the bar's width and left offset are
    // fixed as well.
    EXPECT_NEAR(bar0.top() - row0.top(), 12, 0.5) << "row 0's top padding";
    EXPECT_NEAR(bar0.width(), 3, 0.01);
    EXPECT_NEAR(bar0.left() - row0.left(), 4, 0.01);
    const QRectF row2 = r.box("korvo-md-row-2");
    // Row 2 is a heading that is not first, so its top padding does grow with the text: 14 ×
    // scale.
    EXPECT_NEAR(r.box("korvo-md-changed-2").top() - row2.top(), 14 * scale, 0.5)
        << "a later heading";
    // Rendered at a scale of 1, so element bounds serve directly as pixel coordinates below.
    const QImage image = r.w.t.render_image(1.0, Qt::black);
    const auto png =
        korvo_testing::output_dir() / ("md_review_marks_" + std::to_string(int(ui)) + ".png");
    EXPECT_TRUE(image.save(QString::fromStdString(png.string())));
    const QColor bar = image.pixelColor(int(bar0.center().x()), int(bar0.center().y()));
    EXPECT_TRUE(near(bar, QColor(0, 255, 0))) << bar.name().toStdString();

    const QRectF row3 = r.box("korvo-md-row-3");
    const QRectF wedge = r.box("korvo-md-deleted-below-3");
    ASSERT_FALSE(wedge.isEmpty());
    EXPECT_LE(wedge.bottom(), row3.bottom() + 0.5);
    // The last block is a paragraph, whose bottom padding is 12 × scale. The wedge has to lie
    // within that strip, or it would cover the text or spill out of the row.
    EXPECT_GE(wedge.top(), row3.bottom() - 12 * scale - 0.5) << "inside the bottom padding";
    const QColor red = image.pixelColor(int(wedge.left()) + 1, int(wedge.center().y()));
    EXPECT_TRUE(near(red, QColor(255, 0, 0))) << red.name().toStdString();
    // Checked last because `frame_texts` draws another frame; the boxes and pixels above belong to
    // the earlier one.
    EXPECT_TRUE(frame_texts(r.w.t).contains("2 unchanged blocks"));
  }
}

TEST(ChangesReview, TheCommentButtonShowsOnHoverAndOpensTheEditorInView) {
  DiffState state = previewed(kGuide, guide_hunks());
  // With nothing folded, each row is a block, which the lookup by `rows[lowest].index` further
  // down relies on.
  state.full_file = true;  // every block
  // Only 120 px high, so that an editor opened under a low row lands outside the window and has to
  // be scrolled to.
  ChangesReview r(std::move(state), 13, QSizeF(600, 120));
  // The button is in the tree before any hover; only its painting changes, so presence alone can't
  // tell whether it is visible and the checks below read a pixel.
  ASSERT_TRUE(r.has("korvo-md-comment-0"));
  const QRectF button = r.box("korvo-md-comment-0");
  const QPoint probe(int(button.left()) + 3, int(button.top()) + 3);
  // The panel colour blended over the black backdrop, since the theme's colour may be translucent.
  const QColor panel = over(QColor(0, 0, 0), r.w.theme.panel);
  EXPECT_TRUE(near(r.w.t.render_image(1.0, Qt::black).pixelColor(probe), QColor(0, 0, 0)))
      << "transparent while the pointer is elsewhere";
  r.w.t.hover("korvo-md-row-0");
  EXPECT_TRUE(near(r.w.t.render_image(1.0, Qt::black).pixelColor(probe), panel))
      << "opaque over its row";

  // The lowest block wholly in the window: its editor row starts below the window's bottom
  // until the next two renders bring it into view.
  const auto& rows = r.w.state.preview->content->rows;
  std::size_t lowest = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string row = "korvo-md-row-" + std::to_string(i);
    // Rows outside the drawn range have no bounds, and a missing box would have its bottom at 0
    // and pass the comparison, so `has` is asked first.
    if (r.has(row) && r.box(row).bottom() <= 120) lowest = i;
  }
  // With only the first row in view the editor might fit without scrolling, and the test would
  // prove nothing.
  ASSERT_GT(lowest, 0u);
  const std::string row = "korvo-md-row-" + std::to_string(lowest);
  r.w.t.hover(row);
  r.w.t.click("korvo-md-comment-" + std::to_string(lowest));
  EXPECT_TRUE(r.w.state.composer.open);
  const auto& block = (*r.w.state.preview->content->parsed)[rows[lowest].index];
  EXPECT_EQ(r.w.state.composer.start_line, block.first_line);
  EXPECT_EQ(r.w.state.composer.end_line, block.last_line);
  r.w.t.draw();
  r.w.t.draw();
  EXPECT_EQ(r.w.state.preview->content->reveal, 0) << "counted down over two renders";
  ASSERT_TRUE(r.has("korvo-diff-editor"));
  const QRectF editor = r.box("korvo-diff-editor");
  EXPECT_LT(editor.top(), 120) << "scrolled into view";
  EXPECT_GE(editor.top(), 0);
}

TEST(ChangesReview, OnlyTheChangesSurfaceHasCommentButtons) {
  MdSurface surface;
  text_input::TextSelection selection;
  korvo_ui::TestWindow t(QSizeF(600, 400));
  const auto rendered = open(kGuide, false);
  t.set_root_render([&](korvo_ui::Window&) {
    return render_review({"korvo-md-files", rendered, &surface, &selection,
                          markdown::MarkdownLook{pure_theme(), markdown::text_sizes(13),
                                                 "DejaVu Sans", "DejaVu Sans Mono", 8},
                          style::Appearance{"DejaVu Sans", std::nullopt, 13}, {}});
  });
  t.draw();
  // Shows that the rows were drawn, so the missing button below is not just the result of an empty
  // frame.
  EXPECT_TRUE(t.bounds("korvo-md-row-0"));
  EXPECT_FALSE(t.bounds("korvo-md-comment-0"));
}

TEST(ChangesReview, AnotherSelectedFileDrawsNoneOfTheOldRows) {
  DiffState state = previewed(kGuide, guide_hunks());
  // The second file is listed under another path and has no preview applied to it.
  state.changes->files.push_back(listed(Layer::Worktree, "other.md", "f9"));
  ChangesReview r(std::move(state));
  // The old rows are on screen before the switch; without this the later absence would be
  // meaningless.
  ASSERT_TRUE(r.has("korvo-md-row-0"));
  // Only the selection changes here; the test leaves the guide's preview in the state, so the
  // drawing has to notice that it belongs to another file.
  r.w.state.selection = diff_model::LayerPath{Layer::Worktree, "other.md"};
  r.w.t.draw();
  EXPECT_FALSE(r.has("korvo-md-diff"));
  EXPECT_FALSE(r.has("korvo-md-row-0"));
}

}  // namespace
}  // namespace korvo::gui::md_view
