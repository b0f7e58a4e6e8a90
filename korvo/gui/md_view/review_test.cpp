/*
 * Drives the Markdown review in a test window and checks its rows, its mouse selection and the
 * text a selection copies. The fixture owns the state that outlives a frame: the render callback
 * hands render_review pointers to the surface and the selection, and mouse events come back as
 * steps applied to that selection. Tests find their mouse targets in the surface's spans, so a
 * frame has to be drawn before a position is asked for.
 */
#include "korvo/gui/md_view/review.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <cstdlib>

#include "korvo/gui/markdown/plain_text.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::md_view {
namespace {

// The render callback captures `this`, so a Review has to stay at the address where it was built.
struct Review {
  MdSurface surface;
  text_input::TextSelection selection;
  korvo_ui::TestWindow window;
  int redraws = 0;
  explicit Review(std::string_view text, double height = 800)
      : window(QSizeF(600, height)), rendered(open(text, false)) {
    // Builds the inputs anew from the members on each call, so a frame shows the selection as the
    // last mouse step left it.
    window.set_root_render([this](korvo_ui::Window&) {
      ReviewInputs in{"korvo-md-files",
                      rendered,
                      &surface,
                      &selection,
                      markdown::MarkdownLook{style::default_theme(), markdown::text_sizes(13),
                                             "DejaVu Sans", "DejaVu Sans Mono", 8},
                      style::Appearance{"DejaVu Sans", std::nullopt, 13},
                      [this](const ReviewInputs::SelectionStep& step) {
                        // A step returns whether a redraw is due; steps that return false leave
                        // the count alone.
                        if (step(selection)) ++redraws;
                      }};
      return render_review(in);
    });
    // This first frame gives the spans their bounds, which in_span reads.
    window.draw();
  }
  // The centre-left of span {block, span} piece `piece`, `x` px in.
  QPointF in_span(std::uint64_t block, std::uint64_t span, double x) const {
    // Takes the first span with the key, `x` px from its left edge and at half its height.
    for (const auto& s : surface.spans->spans())
      if (s.block == text_input::BlockKey{block, span})
        return {s.bounds.x + x, s.bounds.y + s.bounds.height / 2};
    // ADD_FAILURE does not end the test: it goes on with the point (0, 0) and is reported as
    // failed.
    ADD_FAILURE() << "no span " << block << "," << span;
    return {};
  }
  // Pixels of the drawn frame in the theme's selection colour.
  int highlighted_pixels() {
    // Draws once more so that the picture includes a selection changed since the last frame.
    window.draw();
    const QImage image = window.render_image(1.0, Qt::black);
    const style::Rgba c = style::default_theme().selection_bg;
    const QColor want = QColor::fromRgbF(c.r, c.g, c.b);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor got = image.pixelColor(x, y);
        // Each channel may be off by 4 of 255, which absorbs rounding between the float theme
        // colour and the drawn pixel.
        if (std::abs(got.red() - want.red()) <= 4 && std::abs(got.green() - want.green()) <= 4 &&
            std::abs(got.blue() - want.blue()) <= 4)
          ++n;
      }
    return n;
  }
  std::string copied() const {
    return markdown::plain_text(rendered->blocks, selection.anchor, selection.head);
  }
  std::shared_ptr<const files::RenderedMarkdown> rendered;
};

TEST(MdReview, AnEmptyFileSaysSoAndEveryBlockIsARow) {
  Review empty("");
  EXPECT_FALSE(empty.window.bounds("korvo-md-files"));

  // Heading, paragraph and list are three blocks. The two list items share row 2, so there is no
  // row 3.
  Review doc("# Title\n\nSome text.\n\n- a\n- b\n");
  ASSERT_TRUE(doc.window.bounds("korvo-md-files"));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(doc.window.bounds("korvo-md-row-" + std::to_string(i)));
  EXPECT_FALSE(doc.window.bounds("korvo-md-row-3"));
  EXPECT_EQ(doc.window.bounds("korvo-md-row-0")->top(), 0);
}

TEST(MdReview, ADragFromAParagraphIntoATableCellCopiesTheirTexts) {
  Review r("Hello brave world\n\n| a | b |\n|---|---|\n| cell | more |\n");
  EXPECT_EQ(r.highlighted_pixels(), 0);
  // Spans of a table count through its cells row by row: a is 0, b is 1, cell is 2. {1, 2} is
  // therefore "cell" in block 1.
  r.window.mouse_down_at(r.in_span(0, 0, 50));
  r.window.mouse_move_to(r.in_span(1, 2, 12), korvo_ui::MouseButton::Left);
  r.window.mouse_up_at(r.in_span(1, 2, 12));
  ASSERT_TRUE(r.selection.active);
  EXPECT_EQ(r.selection.anchor.block, (text_input::BlockKey{0, 0}));
  EXPECT_EQ(r.selection.head.block, (text_input::BlockKey{1, 2}));
  const std::string copied = r.copied();
  // The expected text is built from the offsets the drag really hit, so the test does not hang on
  // exact glyph widths.
  const std::string tail = std::string("Hello brave world").substr(r.selection.anchor.offset);
  EXPECT_EQ(copied, tail + "\n\na\nb\n" +
                        std::string("cell").substr(0, r.selection.head.offset));
  EXPECT_GT(r.redraws, 0);
  // What the next frame draws with the selection: the selected runs are split off.
  EXPECT_GT(r.selection.head.offset, 0u);
}

TEST(MdReview, ADoubleClickSelectsOneWord) {
  Review r("Hello brave world\n");
  const QPointF p = r.in_span(0, 0, 60);  // inside "brave" at 13 px DejaVu Sans
  r.window.mouse_down_at(p);
  r.window.mouse_up_at(p);
  // A second press at the same point makes the double click.
  r.window.mouse_down_at(p, korvo_ui::MouseButton::Left);
  r.window.mouse_up_at(p);
  ASSERT_TRUE(r.selection.active);
  EXPECT_EQ(r.copied(), "brave");
}

TEST(MdReview, ALongTableIsARowPerPartWithTheSpansOfTheWholeTable) {
  std::string text = "| a | b |\n|---|---|\n";
  for (int i = 0; i < 99; ++i) text += "| r" + std::to_string(i) + " | s |\n";
  Review r(text, 1600);  // the second part in view
  ASSERT_EQ(r.rendered->rows.size(), 4u);  // 100 table rows in parts of 32
  // The end is exclusive: three parts of 32 rows cover 0 to 95, and the last holds rows 96 to 99.
  EXPECT_EQ(r.rendered->rows[3], (MdRow{RowKind::Block, 0, 96, 100}));
  // The first part's spans are the header's and the first 31 rows' cells, in order.
  std::vector<std::uint64_t> spans;
  for (const auto& s : r.surface.spans->spans())
    if (s.block.first == 0) spans.push_back(s.block.second);
  // 32 rows of two cells make 64 spans in the first part; more appear when the next part is drawn
  // too.
  ASSERT_GE(spans.size(), 64u);
  for (std::size_t i = 0; i < spans.size(); ++i) EXPECT_EQ(spans[i], i);
  // A drag from the header into the second part copies across the parts.
  r.window.mouse_down_at(r.in_span(0, 0, 0));
  // With two cells per row, span 66 is the first cell of row 66 / 2 = 33. The header is row 0, so
  // that row reads r32.
  r.window.mouse_move_to(r.in_span(0, 66, 30), korvo_ui::MouseButton::Left);  // row 33, "r32"
  r.window.mouse_up_at(r.in_span(0, 66, 30));
  EXPECT_TRUE(r.copied().starts_with("a\nb\nr0\ns\n"));
  EXPECT_TRUE(r.copied().ends_with("r31\ns\nr32"));
}

}  // namespace
}  // namespace korvo::gui::md_view
