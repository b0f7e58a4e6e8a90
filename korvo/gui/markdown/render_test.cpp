#include "korvo/gui/markdown/render.h"

#include <gtest/gtest.h>

#include <QtGui/QFontDatabase>

#include "korvo/gui/markdown/parse.h"
#include "korvo/gui/markdown/plain_text.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::markdown {
namespace {

using korvo_ui::div;
using korvo_ui::px;

MarkdownLook look_at(float ui_size) {
  return MarkdownLook{style::default_theme(), text_sizes(ui_size), "DejaVu Sans", "DejaVu Sans Mono",
                      8};
}

// Each block of `text` in its own element "b<i>", drawn at `width`.
struct Drawn {
  std::vector<MdBlock> blocks;
  std::shared_ptr<text_input::SpanRegistry> registry = std::make_shared<text_input::SpanRegistry>();
  korvo_ui::TestWindow window;
  Drawn(std::string_view text, float ui_size, float width = 600)
      : blocks(parse_markdown(text, false)), window(QSizeF(width, 2000)) {
    window.set_root_render([this, look = look_at(ui_size)](korvo_ui::Window&) {
      registry->clear_spans();
      auto col = div().flex().flex_col().w_full().gap(px(8));
      for (std::size_t i = 0; i < blocks.size(); ++i)
        col.child(div().id("b" + std::to_string(i)).w_full().child(
            render_cached(blocks[i], look, SelectionHandle{nullptr, registry, i})));
      return col;
    });
    window.draw();
  }
  double height(std::size_t i) { return window.bounds("b" + std::to_string(i))->height(); }
};

TEST(RenderMarkdown, HeadingsScaleTheBodySizeAndOnlyTheFirstTwoDepthsHaveARule) {
  for (float ui : {13.0f, 20.0f}) {
    SCOPED_TRACE(ui);
    Drawn d("# a\n\n## a\n\n### a\n\n#### a\n", ui);
    ASSERT_EQ(d.blocks.size(), 4u);
    const float body = text_sizes(ui).body;
    const float rule = 1 + 4;  // 1 px border and 0.25 rem padding under depths 1 and 2
    EXPECT_NEAR(d.height(0), body * 1.6 * 1.3 + rule, 1.0);
    EXPECT_NEAR(d.height(1), body * 1.35 * 1.3 + rule, 1.0);
    EXPECT_NEAR(d.height(2), body * 1.15 * 1.3, 1.0);
    EXPECT_NEAR(d.height(3), body * 1.0 * 1.3, 1.0);
  }
}

TEST(RenderMarkdown, EveryTextRegistersOneSpanPerSpanText) {
  Drawn d("para *one* **two**\n\n| h | i |\n|---|---|\n| c | d |\n\n```sh\nls\n```\n", 14);
  std::size_t expected = 0;
  for (const MdBlock& b : d.blocks) expected += b.span_texts.size();
  EXPECT_EQ(d.registry->spans().size(), expected);
}

TEST(RenderMarkdown, ACodeChipKeepsItsCommaOnItsLine) {
  // Narrow enough to wrap somewhere in the sentence; the chip and ", " are one item.
  for (float width : {90.0f, 120.0f, 160.0f}) {
    SCOPED_TRACE(width);
    Drawn d("call `run()`, then go", 14, width);
    std::vector<text_input::RectF> rects;
    for (const auto& s : d.registry->spans()) rects.push_back(s.bounds);
    // "call ", "run()", ", ", "then ", "go": all pieces of one span.
    ASSERT_EQ(rects.size(), 5u);
    for (const auto& s : d.registry->spans()) EXPECT_EQ(s.block.second, 0u);
    EXPECT_NEAR(rects[1].y + rects[1].height, rects[2].y + rects[2].height, 3.0);
    EXPECT_EQ(d.registry->spans()[2].base, std::string("call run()").size());
  }
}

TEST(RenderMarkdown, RawHtmlAndImagesAreText) {
  Drawn d("<b>x</b><script>alert(1)</script>\n\n![a](file:///etc/passwd) ![](http://127.0.0.1:1/x.png)\n",
          14);
  ASSERT_EQ(d.blocks.size(), 2u);
  EXPECT_EQ(d.blocks[1].span_texts.at(0), "[a] [image]");
  EXPECT_EQ(d.registry->spans().size(), 2u);
}

TEST(RenderMarkdown, ListsNumberFromTheirStartAndTightListsSitCloser) {
  Drawn tight("3. a\n4. b\n", 14);
  Drawn loose("3. a\n\n4. b\n", 14);
  EXPECT_NEAR(loose.height(0) - tight.height(0), 8.0 - 4.0, 1.0);  // 8 px between loose items, 4 tight
}

}  // namespace
}  // namespace korvo::gui::markdown
