/*
 * Checks parse_markdown through its blocks: which kinds come out, which source lines they cover
 * and which fields the nodes carry. The line tests are tables of cases that lines_of reduces to
 * kind and line numbers, so a whole parse compares in one expectation. Others look into the trees,
 * and the last feeds in nesting of 50000 units. All of them use the plain Markdown reading, with
 * mdx false.
 */
#include "korvo/gui/markdown/parse.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace korvo::gui::markdown {
namespace {

// One block's kind with its first_line, end_line and last_line. The stream operator lets gtest
// print a mismatch with its lines, as in 1-2 (1).
struct Lines {
  MdKind kind;
  std::uint32_t first, end, last;
  friend bool operator==(const Lines&, const Lines&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Lines& l) {
    return os << kind_name(l.kind) << " " << l.first << "-" << l.end << " (" << l.last << ")";
  }
};

std::vector<Lines> lines_of(std::string_view text, bool mdx = false) {
  std::vector<Lines> out;
  for (const MdBlock& b : parse_markdown(text, mdx)) {
    out.push_back({b.node.kind, b.first_line, b.end_line, b.last_line});
  }
  return out;
}

TEST(ParseMarkdown, BlockLinesFollowTheSourcePositions) {
  const struct {
    std::string_view name;
    std::string_view text;
    std::vector<Lines> blocks;
  } kCases[] = {
      {"empty text", "", {}},
      {"one-line block", "# Title\n", {{MdKind::Heading, 1, 1, 1}}},
      {"paragraph over two lines", "a\nb\n", {{MdKind::Paragraph, 1, 2, 2}}},
      // cmark ends these at the start of the line after them.
      {"indented code that takes its break",
       "    code\n\nx\n",
       {{MdKind::Code, 1, 2, 1}, {MdKind::Paragraph, 3, 3, 3}}},
      {"list that takes its break",
       "* a\n* b\n\nx\n",
       {{MdKind::List, 1, 3, 2}, {MdKind::Paragraph, 4, 4, 4}}},
      {"fenced code to its closing fence", "```js\nx\n```\n", {{MdKind::Code, 1, 3, 3}}},
      {"unclosed fence to the end", "```\ncode\n", {{MdKind::Code, 1, 2, 2}}},
      {"blank lines only", "\n\n\n", {}},
      {"CRLF and lone CR line breaks",
       "a\r\nb\r\n\r\n# h\r\rtext",  // "\r\r" ends two lines
       {{MdKind::Paragraph, 1, 2, 2}, {MdKind::Heading, 4, 4, 4}, {MdKind::Paragraph, 6, 6, 6}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines_of(c.text), c.blocks);
  }
}

// Taken as given, that end would put end_line 2 before first_line 3. make_block copies the end it
// receives, so the tree must already hold the corrected one.
TEST(ParseMarkdown, BlockThatCmarkEndsBeforeItsStartEndsWhereItStarts) {
  // cmark-gfm gives the HTML block "3:1-2:6".
  EXPECT_EQ(lines_of("i>\n  *  x\n<!Box>\n\ntext\n"),
            (std::vector<Lines>{{MdKind::Paragraph, 1, 1, 1},
                                {MdKind::List, 2, 2, 2},
                                {MdKind::Html, 3, 3, 3},
                                {MdKind::Paragraph, 5, 5, 5}}));
}

// The lines after the front matter are those cmark-gfm gives for the whole file, where the
// fences are thematic breaks and paragraphs.
TEST(ParseMarkdown, FrontMatterIsOneBlockAndLaterLinesStayTrue) {
  const struct {
    std::string_view name;
    std::string_view text;
    std::vector<Lines> blocks;
    std::string_view value;
  } kCases[] = {
      {"yaml",
       "---\ntitle: x\nlist:\n  - a\n---\n# Head\n\nPara one\ntwo\n\n    code\n\n| a |\n|---|\n| b |\n",
       {{MdKind::Yaml, 1, 5, 5},
        {MdKind::Heading, 6, 6, 6},
        {MdKind::Paragraph, 8, 9, 9},
        {MdKind::Code, 11, 12, 11},
        {MdKind::Table, 13, 15, 15}},
       "title: x\nlist:\n  - a"},
      {"toml",
       "+++\ntitle = \"x\"\n+++\n\nText\n\n* item\n\n> quote\n",
       {{MdKind::Toml, 1, 3, 3},
        {MdKind::Paragraph, 5, 5, 5},
        {MdKind::List, 7, 8, 7},
        {MdKind::Blockquote, 9, 9, 9}},
       "title = \"x\""},
      {"empty yaml", "---\n---\nx\n", {{MdKind::Yaml, 1, 2, 2}, {MdKind::Paragraph, 3, 3, 3}}, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines_of(c.text), c.blocks);
    const auto blocks = parse_markdown(c.text, false);
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks[0].node.value, c.value);
    // An empty value is no span.
    EXPECT_EQ(blocks[0].span_texts.size(), c.value.empty() ? 0u : 1u);
  }
}

TEST(ParseMarkdown, FenceThatIsNotFrontMatterStaysMarkdown) {
  const struct {
    std::string_view name;
    std::string_view text;
    std::vector<Lines> blocks;
  } kCases[] = {
      {"never closed", "---\ntitle: x\n", {{MdKind::ThematicBreak, 1, 1, 1},
                                           {MdKind::Paragraph, 2, 2, 2}}},
      {"not on the first line", "\n---\na\n---\n", {{MdKind::ThematicBreak, 2, 2, 2},
                                                    {MdKind::Heading, 3, 4, 4}}},
      {"a longer fence", "----\na\n----\n", {{MdKind::ThematicBreak, 1, 1, 1},
                                            {MdKind::Heading, 2, 3, 3}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines_of(c.text), c.blocks);
  }
}

// EXPECT_EQ reports a wrong count but carries on; at(0) then throws on an empty list instead of
// reading past it.
const MdNode& only(const MdNode& node) {
  EXPECT_EQ(node.children.size(), 1u);
  return node.children.at(0);
}

TEST(ParseMarkdown, NodesCarryTheirKindsAndFields) {
  const auto blocks = parse_markdown(
      "## Sub\n"
      "\n"
      "3. three\n"
      "4. four\n"
      "\n"
      "- [ ] open\n"
      "- [x] done\n"
      "\n"
      "```Rust extra words\n"
      "fn main() {}\n"
      "```\n"
      "\n"
      "soft\nbreak ~~gone~~ www.example.com ![alt *b*](i.png) x[^n] `c`\\\nhard\n"
      "\n"
      "<div>raw</div>\n"
      "\n"
      "[^n]: the note\n",
      false);
  // A wrong count would shift or overrun the indexes used below, so the test stops here.
  ASSERT_EQ(blocks.size(), 7u);

  EXPECT_EQ(blocks[0].node.kind, MdKind::Heading);
  EXPECT_EQ(blocks[0].node.depth, 2);

  const MdNode& ordered = blocks[1].node;
  EXPECT_TRUE(ordered.ordered);
  EXPECT_EQ(ordered.start, 3u);
  EXPECT_FALSE(ordered.spread);
  ASSERT_EQ(ordered.children.size(), 2u);
  EXPECT_EQ(ordered.children[0].kind, MdKind::ListItem);
  EXPECT_FALSE(ordered.children[0].checked.has_value());

  const MdNode& tasks = blocks[2].node;
  EXPECT_FALSE(tasks.ordered);
  EXPECT_FALSE(tasks.start.has_value());
  ASSERT_EQ(tasks.children.size(), 2u);
  // An empty optional does not equal false, so this also proves that the item was read as a task.
  EXPECT_EQ(tasks.children[0].checked, false);
  EXPECT_EQ(tasks.children[1].checked, true);

  EXPECT_EQ(blocks[3].node.kind, MdKind::Code);
  // Just the first word of the info string, in its own case; the value has no final line break.
  EXPECT_EQ(blocks[3].node.lang, "Rust");
  EXPECT_EQ(blocks[3].node.value, "fn main() {}");

  const MdNode& paragraph = blocks[4].node;
  std::vector<MdKind> kinds;
  for (const MdNode& child : paragraph.children) kinds.push_back(child.kind);
  // The single spaces between constructs are Text nodes of their own. The backslash before the
  // line end gives the Break.
  EXPECT_EQ(kinds, (std::vector<MdKind>{MdKind::Text, MdKind::Delete, MdKind::Text, MdKind::Link,
                                        MdKind::Text, MdKind::Image, MdKind::Text,
                                        MdKind::FootnoteReference, MdKind::Text,
                                        MdKind::InlineCode, MdKind::Break, MdKind::Text}));
  EXPECT_EQ(paragraph.children[0].value, "soft\nbreak ");  // the soft break stays in the Text
  EXPECT_EQ(only(paragraph.children[1]).value, "gone");
  EXPECT_EQ(only(paragraph.children[3]).value, "www.example.com");
  // The image's inline content is flattened into alt, without the emphasis marks, and leaves no
  // children.
  EXPECT_EQ(paragraph.children[5].alt, "alt b");
  EXPECT_TRUE(paragraph.children[5].children.empty());
  EXPECT_EQ(paragraph.children[7].label, "n");
  EXPECT_EQ(paragraph.children[9].value, "c");

  EXPECT_EQ(blocks[5].node.kind, MdKind::Html);
  EXPECT_EQ(blocks[5].node.value, "<div>raw</div>");

  // cmark moves footnote definitions to the end of the document.
  EXPECT_EQ(blocks[6].node.kind, MdKind::FootnoteDefinition);
  EXPECT_EQ(blocks[6].first_line, 19u);
}

TEST(ParseMarkdown, TableRowsAndCells) {
  const auto blocks = parse_markdown("| a | b |\n|---|---|\n| c | d |\n| e |\n", false);
  ASSERT_EQ(blocks.size(), 1u);
  const MdNode& table = blocks[0].node;
  EXPECT_EQ(table.kind, MdKind::Table);
  // Four source lines give three rows: the delimiter row is no node.
  ASSERT_EQ(table.children.size(), 3u);
  for (const MdNode& row : table.children) {
    EXPECT_EQ(row.kind, MdKind::TableRow);
    for (const MdNode& cell : row.children) EXPECT_EQ(cell.kind, MdKind::TableCell);
  }
  EXPECT_EQ(only(table.children[0].children[1]).value, "b");
}

// Hostile input: a walk per nesting level would run out of stack long before this.
TEST(ParseMarkdown, DeepNestingIsCutInsteadOfOverflowingTheStack) {
  // The first two units nest blocks, the last two inline constructs.
  for (std::string_view unit : {"> ", "* ", "[", "*a "}) {
    SCOPED_TRACE(unit);
    std::string text;
    for (int i = 0; i < 50000; ++i) text += unit;
    text += "end\n";
    const auto blocks = parse_markdown(text, false);
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks[0].first_line, 1u);
  }
}

}  // namespace
}  // namespace korvo::gui::markdown
