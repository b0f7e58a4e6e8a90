/*
 * Parses Markdown, draws it in a test window and checks what comes out: block heights, registered
 * spans, the texts of the debug dump and the pixels. Drawn ties these together: its window's
 * render closure reads the blocks and refills the span registry on each frame, so a test can
 * change the blocks, draw again and read the new spans. One test also saves pictures to be looked
 * at by eye.
 */
#include "korvo/gui/markdown/render.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <cmath>
#include <set>

#include "korvo/gui/markdown/parse.h"
#include "korvo/gui/markdown/plain_text.h"
#include "korvo/gui/markdown/span_layout.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/harness.h"
#include "testing/output_dir.h"

namespace korvo::gui::markdown {
namespace {

using korvo_ui::div;
using korvo_ui::px;

// Families and corner radius are fixed, so between two looks only the text sizes differ.
MarkdownLook look_at(float ui_size) {
  return MarkdownLook{style::default_theme(), text_sizes(ui_size), "DejaVu Sans", "DejaVu Sans Mono",
                      8};
}

// Each block of `text` in its own element "b<i>", drawn at `width`.
struct Drawn {
  // The render closure reaches the blocks and the registry through `this`, so a Drawn must stay
  // where it was built. The window is declared last and is therefore destroyed first, while what
  // its closure reads still exists.
  std::vector<MdBlock> blocks;
  std::shared_ptr<text_input::SpanRegistry> registry = std::make_shared<text_input::SpanRegistry>();
  korvo_ui::TestWindow window;
  Drawn(std::string_view text, float ui_size, float width = 600)
      : blocks(parse_markdown(text, false)), window(QSizeF(width, 2000)) {
    window.set_root_render([this, look = look_at(ui_size)](korvo_ui::Window&) {
      // Frames are drawn more than once (texts() draws again), so without clearing, the spans of
      // the earlier frame would be counted along with the new ones.
      registry->clear_spans();
      auto col = div().flex().flex_col().w_full().gap(px(8));
      for (std::size_t i = 0; i < blocks.size(); ++i)
        col.child(div().id("b" + std::to_string(i)).w_full().child(
            render_cached(blocks[i], look, SelectionHandle{nullptr, registry, i})));
      return col;
    });
    // Drawing here means heights and spans can be read as soon as the constructor returns.
    window.draw();
  }
  // `i` must be the index of a drawn block, since the bounds are dereferenced unchecked.
  double height(std::size_t i) { return window.bounds("b" + std::to_string(i))->height(); }
  // The texts of the frame's debug dump, as a person's checks read them.
  std::set<std::string> texts() {
    // The dump is written by a draw, so the path is set first and a further frame drawn before
    // reading. Each line is a JSON object with an "elements" array. The result is a set, so order
    // and repeats are lost; a file that does not open gives an empty set, which fails the callers'
    // checks.
    QTemporaryDir dir;
    const QString path = dir.filePath("tree.jsonl");
    window.window().set_debug_tree_path(path.toStdString());
    window.draw();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> lines = f.readAll().split('\n');
    std::set<std::string> out;
    for (const QByteArray& line : lines) {
      if (line.isEmpty()) continue;
      for (const auto& e : QJsonDocument::fromJson(line).object()["elements"].toArray()) {
        const QJsonObject o = e.toObject();
        if (o.contains("text")) out.insert(o["text"].toString().toStdString());
      }
    }
    return out;
  }
  // Whether some pixel of the drawn frame is within `tolerance` of `colour` on every channel.
  bool draws_colour(const style::Rgba& colour, int tolerance = 24) {
    // Looks at the leftmost 300 pixels of each row at scale 1, on black. The tolerance is in steps
    // of 0 to 255 per channel.
    const QImage image = window.render_image(1.0, Qt::black);
    const QColor want = QColor::fromRgbF(colour.r, colour.g, colour.b);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < std::min(image.width(), 300); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (std::abs(c.red() - want.red()) <= tolerance &&
            std::abs(c.green() - want.green()) <= tolerance &&
            std::abs(c.blue() - want.blue()) <= tolerance)
          return true;
      }
    return false;
  }
};

TEST(RenderMarkdown, HeadingsScaleTheBodySizeAndOnlyTheFirstTwoDepthsHaveARule) {
  for (float ui : {13.0f, 20.0f}) {
    SCOPED_TRACE(ui);
    Drawn d("# a\n\n## a\n\n### a\n\n#### a\n", ui);
    ASSERT_EQ(d.blocks.size(), 4u);
    const float body = text_sizes(ui).body;
    // This part is the same at both font sizes. At size 20 the first heading is 20 × 1.6 × 1.3 + 5
    // = 46.6 px high, while the fourth, without a rule, is 26.
    const float rule = 1 + 4;  // 1 px border and 0.25 rem padding under depths 1 and 2
    EXPECT_NEAR(d.height(0), body * 1.6 * 1.3 + rule, 1.0);
    EXPECT_NEAR(d.height(1), body * 1.35 * 1.3 + rule, 1.0);
    EXPECT_NEAR(d.height(2), body * 1.15 * 1.3, 1.0);
    EXPECT_NEAR(d.height(3), body * 1.0 * 1.3, 1.0);
  }
}

TEST(RenderMarkdown, AFixtureDrawnAtTwoSizesForAPersonToLookAt) {
  constexpr std::string_view kFixture =
      "# One\n\n## Two\n\n### Three\n\n#### Four\n\n3. three\n4. four\n\n"
      "- [ ] open\n- [x] done\n\nCall `run()`, then **go** *now* ~~not~~ [link](x).\n\n"
      "| h | i |\n|---|---|\n| c | d |\n| e | f | g |\n\n> quoted\n\n---\n\n```sh\nls -l\n```\n";
  // The checks cover the list markers and the code caption; the rest is left to the eye. The size
  // goes into the file name, so the second picture does not overwrite the first.
  for (float ui : {13.0f, 20.0f}) {
    Drawn d(kFixture, ui, 640);
    const auto texts = d.texts();
    for (const char* t : {"3.", "4.", "\xE2\x98\x90", "\xE2\x98\x91", "sh"}) {
      SCOPED_TRACE(t);
      EXPECT_TRUE(texts.count(t));
    }
    const auto png = korvo_testing::output_dir() /
                     ("markdown_fixture_" + std::to_string(static_cast<int>(ui)) + ".png");
    EXPECT_TRUE(d.window.render_image(1.0, Qt::black).save(QString::fromStdString(png.string())));
  }
}

TEST(RenderMarkdown, CodeBlocksAreCaptionedByTheirLanguageAndMermaidGoesToItsHook) {
  // The language is matched whatever its case ("MerMaid"), but as a whole word: "mermaidx" is an
  // ordinary language and captions itself. Without a language, the code must be the one text in
  // the dump, so a stray caption fails the comparison.
  const struct {
    const char* text;
    const char* caption;  // nullptr: no caption
  } kCases[] = {
      {"```MerMaid\ngraph TD\n```\n", "mermaid"},
      {"```mermaidx\ngraph TD\n```\n", "mermaidx"},
      {"```\ngraph TD\n```\n", nullptr},
      {"---\ntitle: x\n---\n\ntext\n", "front matter"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    Drawn d(c.text, 14);
    const auto texts = d.texts();
    if (c.caption) {
      EXPECT_TRUE(texts.count(c.caption));
    } else {
      EXPECT_EQ(texts, (std::set<std::string>{"graph TD"}));
    }
  }
}

TEST(RenderMarkdown, LinksAndStruckTextDifferByColourOnly) {
  const style::Theme theme = style::default_theme();
  Drawn link("[linked words here](x)", 20);
  EXPECT_TRUE(link.draws_colour(theme.accent));
  // The check for a missing colour uses a tolerance of 8 instead of 24, as blended pixels at the
  // letters' edges could come near the other colour.
  EXPECT_FALSE(link.draws_colour(theme.muted, 8));
  Drawn struck("~~struck words here~~", 20);
  EXPECT_TRUE(struck.draws_colour(theme.muted));
  EXPECT_FALSE(struck.draws_colour(theme.accent, 8));
}

TEST(RenderMarkdown, TableRowsSplitTheirOwnWidth) {
  // The parser evens a table's rows out; a tree from elsewhere need not be even.
  auto node = [](MdKind kind, std::vector<MdNode> children, std::string value = {}) {
    MdNode n;
    n.kind = kind;
    n.children = std::move(children);
    n.value = std::move(value);
    return n;
  };
  auto cell = [&](std::string text) {
    return node(MdKind::TableCell, {node(MdKind::Text, {}, std::move(text))});
  };
  // Starts without Markdown so that the hand-built table can be added; the closure reads `blocks`
  // afresh, and the next draw picks it up.
  Drawn d("", 14, 600);
  MdBlock table;
  table.node = node(MdKind::Table, {node(MdKind::TableRow, {cell("a"), cell("b")}),
                                    node(MdKind::TableRow, {cell("c"), cell("d"), cell("e")})});
  // Given by hand because the parser did not build this block, in the order in which the cells are
  // numbered.
  table.span_texts = {"a", "b", "c", "d", "e"};
  d.blocks.push_back(std::move(table));
  d.window.draw();
  std::vector<double> xs;
  for (const auto& s : d.registry->spans()) xs.push_back(s.bounds.x);
  ASSERT_EQ(xs.size(), 5u);
  // Spans come row by row: 0 and 1 are the first row, 2 to 4 the second. Two cells share 600 px as
  // 300 each and three as 200 each, so a row's widths follow its own cell count and not the
  // header's.
  EXPECT_NEAR(xs[1] - xs[0], 300, 2);
  EXPECT_NEAR(xs[3] - xs[2], 200, 2);
  EXPECT_NEAR(xs[4] - xs[3], 200, 2);
}

TEST(RenderMarkdown, EveryTextRegistersOneSpanPerSpanText) {
  Drawn d("para *one* **two**\n\n| h | i |\n|---|---|\n| c | d |\n\n```sh\nls\n```\n", 14);
  // Six here: one paragraph, four cells and the code, while the caption "sh" registers nothing.
  // The counts agree because no text holds a code chip; a paragraph with one registers a record
  // for each word and chip under a single span index.
  std::size_t expected = 0;
  for (const MdBlock& b : d.blocks) expected += b.span_texts.size();
  EXPECT_EQ(d.registry->spans().size(), expected);
}

TEST(RenderMarkdown, ACodeChipSitsOnItsWordsBaselineWithItsComma) {
  // Widths that break the sentence before the chip, after it, and not at all. The chip, smaller
  // and in another font, shares the line's baseline; the chip and ", " are one item.
  std::set<int> line_counts;
  for (float width : {60.0f, 90.0f, 120.0f, 160.0f, 400.0f}) {
    SCOPED_TRACE(width);
    Drawn d("call `run()`, then go", 14, width);
    const auto& spans = d.registry->spans();
    // "call ", "run()", ", ", "then ", "go": all pieces of one span, words with their spaces.
    ASSERT_EQ(spans.size(), 5u);
    // The backticks are not part of the span's text and so are not counted.
    const std::vector<std::size_t> bases{0, 5, 10, 12, 17};
    std::vector<double> baselines, tops;
    for (std::size_t i = 0; i < spans.size(); ++i) {
      EXPECT_EQ(spans[i].block.second, 0u);
      EXPECT_EQ(spans[i].base, bases[i]);
      const auto* layout = dynamic_cast<const TextSpanLayout*>(spans[i].layout.get());
      ASSERT_NE(layout, nullptr);
      // The layout measures its baseline from the top of its own piece; adding the piece's y makes
      // the pieces comparable.
      baselines.push_back(spans[i].bounds.y + layout->lines().baseline(0));
      tops.push_back(spans[i].bounds.y);
    }
    EXPECT_NEAR(baselines[1], baselines[2], 0.5) << "the chip and its comma share a line";
    // Pieces on one line (their baselines within a line's height) share the baseline exactly.
    int lines = 0;
    // A piece opens a line when no earlier piece has a baseline within 10 px of its own, so
    // `lines` ends up as the number of lines drawn at this width.
    for (std::size_t i = 0; i < spans.size(); ++i) {
      bool new_line = true;
      for (std::size_t j = 0; j < i; ++j) {
        if (std::abs(baselines[i] - baselines[j]) < 10) {
          EXPECT_NEAR(baselines[i], baselines[j], 0.5) << i << " and " << j;
          new_line = false;
        }
      }
      lines += new_line ? 1 : 0;
    }
    line_counts.insert(lines);
    EXPECT_NE(tops[1], tops[0]) << "aligned by baseline, not by top";
  }
  EXPECT_GT(line_counts.size(), 1u) << "some width breaks the line";
}

TEST(RenderMarkdown, RawHtmlAndImagesAreText) {
  Drawn d("<b>x</b><script>alert(1)</script>\n\n![a](file:///etc/passwd) ![](http://127.0.0.1:1/x.png)\n",
          14);
  ASSERT_EQ(d.blocks.size(), 2u);
  // An image is drawn as its alt text in brackets, or as "[image]" without one; the address does
  // not appear. The raw HTML of the first block is one span as well.
  EXPECT_EQ(d.blocks[1].span_texts.at(0), "[a] [image]");
  EXPECT_EQ(d.registry->spans().size(), 2u);
}

TEST(RenderMarkdown, ListsNumberFromTheirStartAndTightListsSitCloser) {
  Drawn tight("3. a\n4. b\n", 14);
  Drawn loose("3. a\n\n4. b\n", 14);
  // Both lists hold the same two items, so the text heights cancel out and the difference is that
  // of the single gap between them.
  EXPECT_NEAR(loose.height(0) - tight.height(0), 8.0 - 4.0, 1.0);  // 8 px between loose items, 4 tight
}

}  // namespace
}  // namespace korvo::gui::markdown
