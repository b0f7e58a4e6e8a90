/*
 * Checks the segments built from markdown: how text splits around code chips, which runs it
 * carries and what the chips keep. Most cases go through the real parser, so they also depend on
 * the shape of the tree it gives. The split is compared as one readable string, while weights,
 * colours and run lengths are checked separately after unpacking.
 */
#include "korvo/gui/markdown/inline_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/markdown/parse.h"

namespace korvo::gui::markdown {
namespace {

// The inline segments of the first block of `text`, a paragraph.
std::vector<InlineSegment> segments_of(std::string_view text) {
  const auto blocks = parse_markdown(text, false);
  EXPECT_FALSE(blocks.empty());
  // The check above does not stop the helper, so at() is what keeps an empty result from being
  // indexed; it throws.
  return inline_segments(blocks.at(0).node.children, false);
}

std::string describe(const std::vector<InlineSegment>& segments) {
  // Runs do not appear in this string, so a wrong style would go unnoticed by tests that use it
  // alone.
  std::string out;
  for (const InlineSegment& segment : segments) {
    if (const auto* text = std::get_if<TextSegment>(&segment)) {
      out += "Text(" + text->text + ")";
    } else {
      const auto& chip = std::get<CodeChip>(segment);
      out += "Chip(" + chip.code + "|" + chip.glued + ")";
    }
  }
  return out;
}

TEST(InlineSegments, TextAndCodeChipsWithGluedText) {
  // In "`a` `b`" the space belongs to the first chip, so no Text stands between the two. The
  // no-break space takes two bytes and is glued whole.
  const struct {
    std::string_view markdown;
    std::string_view segments;
  } kCases[] = {
      {"Use `x`, then go", "Text(Use )Chip(x|, )Text(then go)"},
      {"`a` `b`", "Chip(a| )Chip(b|)"},
      {"`x`.", "Chip(x|.)"},
      {"Call `f`()\u00a0now", "Text(Call )Chip(f|()\u00a0)Text(now)"},  // U+00A0 is white space
      {"![](i.png) and ![cat](c.png)", "Text([image] and [cat])"},
      {"See[^1].\n\n[^1]: note", "Text(See[1].)"},
      {"soft\nbreak", "Text(soft break)"},
      {"hard\\\nbreak", "Text(hard\nbreak)"},
      {"a <b>raw</b> tag", "Text(a <b>raw</b> tag)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.markdown);
    EXPECT_EQ(describe(segments_of(c.markdown)), c.segments);
  }
}

TEST(InlineSegments, RunsCarryWeightItalicAndColourRole) {
  // The spaces between the styled words are plain runs of their own, which makes ten runs. The
  // image without alt text gives the 7 bytes of "[image]", and the last run is " p".
  const auto segments = segments_of("**b** *i* ~~s~~ [l](u) ![](i) p");
  ASSERT_EQ(segments.size(), 1u);
  const auto& text = std::get<TextSegment>(segments[0]);
  EXPECT_EQ(text.text, "b i s l [image] p");
  struct Run {
    std::size_t length;
    RunStyle style;
  };
  const std::vector<Run> expected = {
      {1, {700, false, ColorRole::Text}},  {1, {400, false, ColorRole::Text}},
      {1, {400, true, ColorRole::Text}},   {1, {400, false, ColorRole::Text}},
      {1, {400, false, ColorRole::Struck}}, {1, {400, false, ColorRole::Text}},
      {1, {400, false, ColorRole::Link}},  {1, {400, false, ColorRole::Text}},
      {7, {400, false, ColorRole::Link}},  {2, {400, false, ColorRole::Text}},
  };
  ASSERT_EQ(text.runs.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(text.runs[i].length, expected[i].length);
    EXPECT_EQ(unpack_run_style(text.runs[i].style), expected[i].style);
    EXPECT_FALSE(text.runs[i].background.has_value());
  }
}

TEST(InlineSegments, GluedTextTakesItsRunsAlong) {
  // The text after the chip is ",y z" with a bold run of 2 bytes and a plain one of 2. The glue
  // takes 3 bytes: the whole bold run and one byte of the plain run.
  const auto segments = segments_of("`x`**,y** z");
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(std::get<CodeChip>(segments[0]).glued, ",y ");
  const auto& rest = std::get<TextSegment>(segments[1]);
  EXPECT_EQ(rest.text, "z");
  ASSERT_EQ(rest.runs.size(), 1u);
  EXPECT_EQ(rest.runs[0].length, 1u);
  EXPECT_EQ(unpack_run_style(rest.runs[0].style).weight, 400);
}

TEST(InlineSegments, BoldFromTheCallerReachesEveryRun) {
  const auto blocks = parse_markdown("| *h* |\n|---|\n", false);
  ASSERT_EQ(blocks.size(), 1u);
  // From the table to its first row, then to that row's first cell.
  const MdNode& cell = blocks[0].node.children.at(0).children.at(0);
  const auto segments = inline_segments(cell.children, true);
  ASSERT_EQ(segments.size(), 1u);
  // Italic comes from the source and 700 from the caller, so the two must add up in one run.
  EXPECT_EQ(unpack_run_style(std::get<TextSegment>(segments[0]).runs.at(0).style),
            (RunStyle{700, true, ColorRole::Text}));
}

TEST(InlineSegments, MdxInlineKindsBecomeChips) {
  // These nodes are built by hand, as the cmark conversion yields neither kind.
  MdNode expression;
  expression.kind = MdKind::MdxTextExpression;
  expression.value = "n";
  MdNode element;
  element.kind = MdKind::MdxJsxTextElement;
  element.name = "Icon";
  MdNode space;
  space.kind = MdKind::Text;
  space.value = " ";
  const std::vector<MdNode> nodes = {expression, space, element};
  EXPECT_EQ(describe(inline_segments(nodes, false)), "Chip({n}| )Chip(<Icon />|)");
  EXPECT_EQ(inline_plain_text(nodes), "{n} <Icon />");
}

}  // namespace
}  // namespace korvo::gui::markdown
