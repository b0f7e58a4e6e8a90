/*
 * Pins down the texts taken from a Markdown tree: the span texts against fixed expectations and
 * against the copy the parser stores in each block, and the copy-and-search texts against the span
 * texts. Most inputs go through parse_markdown; a few nodes are built by hand to reach a kind on
 * its own. Some cases state where the two lists agree and others where they part.
 */
#include "korvo/gui/markdown/span_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/markdown/parse.h"

namespace korvo::gui::markdown {
namespace {

using Texts = std::vector<std::string>;

TEST(SpanTexts, OneTextPerDrawnSpan) {
  const struct {
    std::string_view name;
    std::string_view markdown;
    std::vector<Texts> blocks;  // span texts of each block
  } kCases[] = {
      {"table cells left to right, top to bottom",
       "| a | b |\n|---|---|\n| c | d |\n",
       {{"a", "b", "c", "d"}}},
      {"heading without its markers", "## Sub *title* ##\n", {{"Sub title"}}},
      {"hard break kept", "one\\\ntwo\n", {{"one\ntwo"}}},
      {"images, breaks and thematic breaks give nothing", "![](a.png)\n\n***\n\ntext\n",
       {{"[image]"}, {}, {"text"}}},
      {"quote and list give their children's texts", "> q1\n>\n> q2\n\n- a\n- b\n",
       {{"q1", "q2"}, {"a", "b"}}},
      {"code and raw html as they stand", "```\nx = 1\n```\n\n<div>\n  y\n</div>\n",
       {{"x = 1"}, {"<div>\n  y\n</div>"}}},
      {"an empty heading is no span", "#\n", {{}}},
  };
  // The outer list has one entry per block, so a block without spans still shows up as an empty
  // list: the thematic break is the {} between "[image]" and "text". A quote of two paragraphs is
  // one block with two texts.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<Texts> got;
    for (const MdBlock& block : parse_markdown(c.markdown, false)) {
      got.push_back(block.span_texts);
      EXPECT_EQ(span_texts(block.node), block.span_texts);
    }
    EXPECT_EQ(got, c.blocks);
  }
}

TEST(SpanTexts, KindsWithoutSpans) {
  // These kinds are tested standing alone. An image inside a paragraph does give "[image]", as
  // part of the paragraph's text.
  for (MdKind kind : {MdKind::ThematicBreak, MdKind::Break, MdKind::InlineCode, MdKind::InlineMath,
                      MdKind::MdxTextExpression, MdKind::FootnoteReference, MdKind::Image,
                      MdKind::ImageReference, MdKind::Math, MdKind::Definition}) {
    SCOPED_TRACE(kind_name(kind));
    MdNode node;
    node.kind = kind;
    // Value, alt and label are all filled, so a kind that passed on any of them would give a text
    // and fail.
    node.value = "v";
    node.alt = "a";
    node.label = "l";
    EXPECT_TRUE(span_texts(node).empty());
  }
}

TEST(MarkdownTextBlocks, SameTextsAsTheSpansForCommonBlocks) {
  // None of these blocks has an empty text, a module line or a childless element, which is where
  // the two lists part.
  for (std::string_view markdown :
       {"# Head `code`\n", "A *para*\nwith a [link](u).\n", "| a | b |\n|---|---|\n| c | d |\n",
        "```sh\nls -l\n```\n"}) {
    SCOPED_TRACE(markdown);
    const auto blocks = parse_markdown(markdown, false);
    ASSERT_EQ(blocks.size(), 1u);
    Texts texts;
    markdown_text_blocks(blocks[0].node, texts);
    EXPECT_EQ(texts, blocks[0].span_texts);
  }
}

// The copy-and-search texts keep their own rules: every heading and paragraph gives a string,
// empty or not, and module lines and childless elements, which are drawn as code, give none.
TEST(MarkdownTextBlocks, WhereTheyDifferFromTheSpans) {
  const struct {
    std::string_view markdown;
    Texts spans;
    Texts text_blocks;
  } kCases[] = {
      {"#\n", {}, {""}},
      {"import a from 'a'\n", {"import a from 'a'"}, {}},
      {"<Chart />\n", {"<Chart />"}, {}},
      {"{1 + 1}\n", {"1 + 1"}, {"1 + 1"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.markdown);
    // Parsed with true, unlike the other tests: the cases rely on import lines, elements and
    // expressions becoming nodes of their own and not paragraphs.
    const auto blocks = parse_markdown(c.markdown, true);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].span_texts, c.spans);
    Texts texts;
    markdown_text_blocks(blocks[0].node, texts);
    EXPECT_EQ(texts, c.text_blocks);
  }
}

TEST(MarkdownTextBlocks, WholeDocument) {
  MdNode root;
  root.kind = MdKind::Root;
  Texts empty;
  markdown_text_blocks(root, empty);
  EXPECT_TRUE(empty.empty());

  const auto blocks = parse_markdown("| a | b |\n|---|---|\n| c | d |\n\n---\n\n> quote\n", false);
  // The function appends, so one list gathers the blocks in order: four cells, nothing for the
  // thematic break, then the quote's paragraph.
  Texts texts;
  for (const MdBlock& block : blocks) markdown_text_blocks(block.node, texts);
  EXPECT_EQ(texts, (Texts{"a", "b", "c", "d", "quote"}));
}

}  // namespace
}  // namespace korvo::gui::markdown
