/*
 * Runs MDX texts through parse_markdown and checks the kinds, line ranges and span texts that come
 * out. Tables of cases are reduced by blocks_of to small comparable values, while nested elements
 * are checked on the parsed tree itself. The cases cover constructs that are taken, look-alikes
 * left to Markdown, and broken or very deep input that is read as Markdown instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/markdown/parse.h"

namespace korvo::gui::markdown {
namespace {

// The part of a parsed block that the cases compare. The stream operator lets a failed comparison
// print kinds and texts.
struct Block {
  MdKind kind;
  std::uint32_t first, last;
  std::vector<std::string> spans;
  friend bool operator==(const Block&, const Block&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Block& b) {
    os << kind_name(b.kind) << " " << b.first << "-" << b.last << " [";
    for (const auto& s : b.spans) os << "\"" << s << "\" ";
    return os << "]";
  }
};

// Takes `last_line`, not `end_line`, so the expected ranges end on the construct's own last line.
std::vector<Block> blocks_of(std::string_view text, bool mdx) {
  std::vector<Block> out;
  for (const MdBlock& b : parse_markdown(text, mdx)) {
    out.push_back({b.node.kind, b.first_line, b.last_line, b.span_texts});
  }
  return out;
}

TEST(ParseMdx, BlockConstructsGiveTheirKinds) {
  const struct {
    std::string_view name;
    std::string_view text;
    std::vector<Block> blocks;
  } kCases[] = {
      {"import, element and expression",
       "import { Chart } from './chart'\n"
       "export const a = 1\n"
       "\n"
       "<Chart a=\"1\" />\n"
       "\n"
       "{1 + 1}\n"
       "\n"
       "Text after.\n",
       {{MdKind::MdxjsEsm, 1, 2, {"import { Chart } from './chart'\nexport const a = 1"}},
        {MdKind::MdxJsxFlowElement, 4, 4, {"<Chart />"}},
        {MdKind::MdxFlowExpression, 6, 6, {"1 + 1"}},
        {MdKind::Paragraph, 8, 8, {"Text after."}}}},
      {"element over lines with braces and quotes in its attributes",
       "<Chart\n  data={{a: \"}>\"}}\n  title='x > y'\n/>\n# After\n",
       {{MdKind::MdxJsxFlowElement, 1, 4, {"<Chart />"}}, {MdKind::Heading, 5, 5, {"After"}}}},
      {"expression over lines", "{\n  items.map(i => `${i}`)\n}\n",
       {{MdKind::MdxFlowExpression, 1, 3, {"\n  items.map(i => `${i}`)\n"}}}},
      {"after a heading without a blank line", "# Title\n<Note />\n",
       {{MdKind::Heading, 1, 1, {"Title"}}, {MdKind::MdxJsxFlowElement, 2, 2, {"<Note />"}}}},
      {"inside a code fence nothing is MDX", "```\n{open\n<A>\n```\n",
       {{MdKind::Code, 1, 4, {"{open\n<A>"}}}},
      {"a brace inside a paragraph is text", "Some {x}\n", {{MdKind::Paragraph, 1, 1, {"Some {x}"}}}},
      {"an element followed by text on its line is Markdown", "<b>bold</b> text\n",
       {{MdKind::Paragraph, 1, 1, {"<b>bold</b> text"}}}},
      {"an autolink is no element", "<https://example.com>\n",
       {{MdKind::Paragraph, 1, 1, {"https://example.com"}}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(blocks_of(c.text, true), c.blocks);
  }
}

// Places inside an element must count from the start of the whole text, not from the element's
// inside, at both levels of nesting.
TEST(ParseMdx, ElementChildrenAreMarkdownOnTheirOwnLines) {
  const auto blocks = parse_markdown(
      "Intro\n"
      "\n"
      "<Note kind=\"warn\">\n"
      "  Some *text*\n"
      "\n"
      "  <Inner>\n"
      "  - item\n"
      "  </Inner>\n"
      "</Note>\n"
      "\n"
      "Outro\n",
      true);
  // Stops the test here when the count is off, since the lines below index the blocks.
  ASSERT_EQ(blocks.size(), 3u);
  const MdNode& note = blocks[1].node;
  EXPECT_EQ(note.kind, MdKind::MdxJsxFlowElement);
  EXPECT_EQ(note.name, "Note");
  EXPECT_EQ(blocks[1].first_line, 3u);
  EXPECT_EQ(blocks[1].last_line, 9u);
  ASSERT_EQ(note.children.size(), 2u);
  EXPECT_EQ(note.children[0].kind, MdKind::Paragraph);
  // "  Some" stands on the text's fourth line after two spaces, hence column 3.
  EXPECT_EQ(note.children[0].position->start, (MdPlace{4, 3}));
  EXPECT_EQ(note.children[1].kind, MdKind::MdxJsxFlowElement);
  EXPECT_EQ(note.children[1].position->start.line, 6u);
  ASSERT_EQ(note.children[1].children.size(), 1u);
  EXPECT_EQ(note.children[1].children[0].kind, MdKind::List);
  EXPECT_EQ(note.children[1].children[0].position->start.line, 7u);
  // The outer block collects texts from all depths: "Some text" without its emphasis marks, and
  // "item" from the list inside Inner.
  EXPECT_EQ(blocks[1].span_texts, (std::vector<std::string>{"Some text", "item"}));
  EXPECT_EQ(blocks[2].first_line, 11u);
}

// A construct that never closes is a parse error, and the text is read as Markdown instead.
TEST(ParseMdx, BrokenConstructFallsBackToMarkdownWithTrueLines) {
  const struct {
    std::string_view name;
    std::string_view text;
    std::vector<Block> blocks;
  } kCases[] = {
      {"expression", "# Title\n\n{expr\n\nmore\n",
       {{MdKind::Heading, 1, 1, {"Title"}},
        {MdKind::Paragraph, 3, 3, {"{expr"}},
        {MdKind::Paragraph, 5, 5, {"more"}}}},
      {"element without its closing tag", "<Box>\n\ntext\n",
       {{MdKind::Html, 1, 1, {"<Box>"}}, {MdKind::Paragraph, 3, 3, {"text"}}}},
      {"tag without its end", "<Box a=\"1\"\n\ntext\n",
       {{MdKind::Paragraph, 1, 1, {"<Box a=\"1\""}}, {MdKind::Paragraph, 3, 3, {"text"}}}},
  };
  // The whole text is read again as Markdown, so the heading before the broken expression is still
  // found and the lines stay true. `<Box>` alone is HTML, while `<Box a="1"` without its ">" is
  // just a paragraph.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(blocks_of(c.text, true), c.blocks);
  }
}

// Only the flag differs from MDX mode, where the same line gives an element.
TEST(ParseMdx, MarkdownModeLeavesJsxAsHtml) {
  EXPECT_EQ(blocks_of("<Chart a=\"1\" />\n", false),
            (std::vector<Block>{{MdKind::Html, 1, 1, {"<Chart a=\"1\" />"}}}));
}

// The import follows the closing fence without a blank line and must still start a block, with its
// line counted from the top of the file.
TEST(ParseMdx, FrontMatterComesFirst) {
  EXPECT_EQ(blocks_of("---\nt: 1\n---\nimport a from 'a'\n", true),
            (std::vector<Block>{{MdKind::Yaml, 1, 3, {"t: 1"}},
                                {MdKind::MdxjsEsm, 4, 4, {"import a from 'a'"}}}));
}

// Each tag here is closed, so the Html result comes from the nesting of 5000 levels and not from a
// missing closing tag.
TEST(ParseMdx, DeeplyNestedElementsFallBackInsteadOfOverflowing) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "<A>\n";
  for (int i = 0; i < 5000; ++i) text += "</A>\n";
  const auto blocks = parse_markdown(text, true);
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks[0].node.kind, MdKind::Html);
}

}  // namespace
}  // namespace korvo::gui::markdown
