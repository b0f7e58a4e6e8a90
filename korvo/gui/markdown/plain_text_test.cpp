/*
 * Selects ranges from one small parsed document and compares the copied text, covering reversed
 * ends, offsets past a span, points inside a UTF-8 sequence and an empty block list.
 */
#include "korvo/gui/markdown/plain_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo::gui::markdown {
namespace {

using text_input::MdPoint;

MdPoint at(std::uint64_t block, std::uint64_t span, std::size_t offset) {
  return MdPoint{{block, span}, offset};
}

TEST(PlainText, SelectionAcrossSpansAndBlocks) {
  const auto blocks = parse_markdown(
      "Some words in a paragraph.\n"
      "\n"
      "| name | value |\n"
      "|------|-------|\n"
      "| first | one |\n"
      "\n"
      "Tail para.\n"
      "\n"
      "Caf\u00e9 au lait\n",
      false);
  // The points below name blocks and spans by index, so this layout is pinned first.
  ASSERT_EQ(blocks.size(), 4u);
  ASSERT_EQ(blocks[1].span_texts,
            (std::vector<std::string>{"name", "value", "first", "one"}));
  // "Some words in a paragraph." has 26 bytes: offset 11 starts "in", and 26 leaves nothing, so no
  // separator comes first. The two bytes of the accented letter are at 3 and 4 of their span,
  // which puts offset 4 inside it and 3 and 5 on its boundaries.
  const struct {
    std::string_view name;
    MdPoint a, b;
    std::string_view text;
  } kCases[] = {
      {"middle of a paragraph to the middle of a cell", at(0, 0, 11), at(1, 2, 3),
       "in a paragraph.\n\nname\nvalue\nfir"},
      {"ends given backwards", at(1, 2, 3), at(0, 0, 11), "in a paragraph.\n\nname\nvalue\nfir"},
      {"equal ends", at(0, 0, 5), at(0, 0, 5), ""},
      {"inside one span", at(0, 0, 5), at(0, 0, 10), "words"},
      {"end offset past the span", at(2, 0, 5), at(2, 0, 999), "para."},
      {"start offset past the span gives nothing there", at(0, 0, 999), at(2, 0, 4),
       "name\nvalue\nfirst\none\n\nTail"},
      {"a block that yields nothing is skipped", at(0, 0, 26), at(2, 0, 4),
       "name\nvalue\nfirst\none\n\nTail"},
      {"end inside a UTF-8 sequence drops that part", at(2, 0, 0), at(3, 0, 4), "Tail para."},
      {"start inside a UTF-8 sequence drops that part", at(3, 0, 4), at(3, 0, 8), ""},
      {"on the sequence's boundary", at(3, 0, 3), at(3, 0, 5), "\u00e9"},
      {"ends past the last block", at(3, 0, 6), at(9, 0, 0), "au lait"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plain_text(blocks, c.a, c.b), c.text);
  }
}

// With no blocks, the size less one would wrap around, so the early return matters.
TEST(PlainText, NoBlocks) { EXPECT_EQ(plain_text({}, at(0, 0, 0), at(3, 1, 2)), ""); }

}  // namespace
}  // namespace korvo::gui::markdown
