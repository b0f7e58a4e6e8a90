// korvo_ui/text_lines_test.cpp — a text element's reported lines map points to bytes of its text,
// as laid out (wrapped, aligned), and keep answering after the shaping cache dropped the text.
#include "korvo_ui/text_lines.h"

#include "korvo_ui/harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace korvo_ui {
namespace {

struct Shown {
  std::shared_ptr<TextLines> lines = std::make_shared<TextLines>();
  bool visible = true;
};

// `text` in a box `width` wide (its lines in `s`), while `s.visible`.
void show(TestWindow& t, Shown& s, std::string text, float width, bool centred = false) {
  t.set_root_render([&s, text, width, centred](Window&) {
    Element root = div().size_full();
    if (!s.visible) return root;
    Element e = korvo_ui::text(text)
                    .id("text")
                    .w(px(width))
                    .text_size(px(14))
                    .line_height(px(20))
                    .report_lines(s.lines);
    if (centred) e.text_center();
    return std::move(root).child(std::move(e));
  });
  t.draw();
}

TEST(TextLines, APointMapsToTheByteOfItsLine) {
  TestWindow t(QSizeF(400, 200));
  Shown s;
  EXPECT_FALSE(s.lines->laid_out());
  EXPECT_EQ(s.lines->byte_at({5, 5}).byte, 0u) << "nothing laid out yet";
  // "é" and "漢" take 2 and 3 bytes: bytes, not characters, are what comes back.
  const std::string text = "héllo wörld 漢字 again and again";
  show(t, s, text, 80);
  ASSERT_GT(s.lines->line_count(), 1);
  const QRectF box = *t.bounds("text");
  EXPECT_NEAR(s.lines->baseline(1) - s.lines->baseline(0), 20, 0.01) << "one line height apart";
  const TextLines::Hit start = s.lines->byte_at({0.5, 2});
  EXPECT_EQ(start.byte, 0u);
  EXPECT_TRUE(start.inside);
  // The second line starts after the first line's last word and its space.
  const TextLines::Hit second = s.lines->byte_at({0.1, 22});
  EXPECT_EQ(second.byte, s.lines->line_start(1));
  EXPECT_EQ(text[second.byte - 1], ' ') << text.substr(second.byte);
  // Past the end of a line: its end (before the space it wrapped at), but not on its text.
  const TextLines::Hit past = s.lines->byte_at({box.width() + 50, 2});
  EXPECT_FALSE(past.inside);
  EXPECT_EQ(past.byte, s.lines->line_start(1) - 1);
  // Below the last line: the last line, not inside.
  const TextLines::Hit below = s.lines->byte_at({box.width() + 50, box.height() + 40});
  EXPECT_EQ(below.byte, text.size());
  EXPECT_FALSE(below.inside);
  // Every byte offset falls on a character's first byte.
  for (float x = 0; x < 80; x += 1.5f) {
    for (float y = 0; y < box.height(); y += 7) {
      const std::size_t b = s.lines->byte_at({x, y}).byte;
      ASSERT_LE(b, text.size());
      if (b < text.size()) {
        EXPECT_NE(static_cast<unsigned char>(text[b]) & 0xC0, 0x80) << b;
      }
    }
  }
}

TEST(TextLines, CentredLinesMapFromWhereTheyAreDrawn) {
  TestWindow t(QSizeF(400, 200));
  Shown s;
  show(t, s, "ab", 300, true);
  // The two letters sit in the middle of a 300 px box: its left part is before them.
  EXPECT_EQ(s.lines->byte_at({10, 5}).byte, 0u);
  EXPECT_FALSE(s.lines->byte_at({10, 5}).inside);
  EXPECT_EQ(s.lines->byte_at({290, 5}).byte, 2u);
  EXPECT_TRUE(s.lines->byte_at({150, 5}).inside);
}

TEST(TextLines, TheLinesOutliveTheShapingCache) {
  TestWindow t(QSizeF(400, 200));
  Shown s;
  show(t, s, "kept lines", 300);
  s.visible = false;
  for (int i = 0; i < 4 * (TextLayoutCache::kEvictAfterFrames + 8); ++i) t.draw();
  EXPECT_EQ(t.window().text_cache().size(), 0u) << "the text left the cache";
  EXPECT_EQ(s.lines->byte_at({300, 5}).byte, 10u);
}

}  // namespace
}  // namespace korvo_ui
