// A document field's spans: the size limits, the cache, offsets into the whole text, the
// Markdown passes on the fixtures, and resumed highlighting against highlighting afresh.
#include "korvo/gui/text_input/field_highlight.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/highlight/language_table.h"
#include "korvo/gui/highlight/line_highlight.h"
#include "korvo/gui/highlight/token_class.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::text_input {
namespace {

using highlight::TokenClass;
using enum highlight::TokenClass;
using Classed = std::vector<std::pair<std::string, TokenClass>>;

// Binary mode keeps the bytes as stored, so offsets in the tests are offsets in the file. A
// fixture that can't be opened records a failure with its name, and the read then yields an empty
// string.
std::string fixture(const char* name) {
  std::ifstream in(std::filesystem::path(KORVO_HIGHLIGHT_FIXTURES) / name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// n breaks give n + 1 lines: "a\n" is {"a", ""} and an empty text is one empty line. The lines are
// views into `text`, so it must outlive them; on_line also depends on this to turn a line back
// into an offset.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t at = 0;;) {
    const std::size_t nl = text.find('\n', at);
    out.push_back(text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at));
    if (nl == std::string_view::npos) return out;
    at = nl + 1;
  }
}

// The spans over line `line` of `text` as their texts and classes.
Classed on_line(std::string_view text, std::span<const HighlightSpan> spans, std::size_t line) {
  const auto lines = lines_of(text);
  const std::size_t start = static_cast<std::size_t>(lines[line].data() - text.data());
  const std::size_t end = start + lines[line].size();
  Classed out;
  for (const HighlightSpan& s : spans) {
    // Only a span wholly inside the line counts; one that crossed a break would show up on neither
    // line. Order is kept, so comparing with a Classed checks the texts, the classes and their
    // sequence exactly.
    if (s.start >= start && s.end <= end) {
      out.emplace_back(std::string(text.substr(s.start, s.end - s.start)),
                       static_cast<TokenClass>(s.style));
    }
  }
  return out;
}

// False for a line without spans, so a negative check passes on unhighlighted text too.
bool has_class(const Classed& spans, TokenClass c) {
  return std::ranges::any_of(spans, [c](const auto& s) { return s.second == c; });
}

TEST(DocumentSpans, TheTextAndLineLimits) {
  // 100 lines of 3,072 bytes with their breaks: exactly the byte limit.
  std::string at_byte_limit;
  // A JavaScript string starts the line, so an empty result can only come from the limit. With 101
  // lines the text stays far below the line limit; the line-limit text below is likewise only
  // 23,999 bytes, so the cases test one limit at a time.
  for (int i = 0; i < 100; ++i) {
    std::string line = "'s';";
    line.resize(3071, ' ');
    at_byte_limit += line + "\n";
  }
  // Stops here if the constant moves, since the cases below would no longer sit on either side of
  // the limit.
  ASSERT_EQ(at_byte_limit.size(), kHighlightTextLimit);
  std::string at_line_limit;
  for (int i = 0; i < 5999; ++i) at_line_limit += "'s'\n";
  at_line_limit += "'s'";  // 6,000 lines
  const struct {
    const char* what;
    std::string text;
    bool highlighted;
  } kCases[] = {
      {"307,200 bytes", at_byte_limit, true},
      {"307,201 bytes", at_byte_limit + " ", false},
      {"6,000 lines", at_line_limit, true},
      {"6,000 lines ending in a break are 6,001", at_line_limit + "\n", false},
  };
  // The one-shot and the cached function must agree on the limits. The cache starts empty in each
  // round, so no spans carry over from the case before.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(document_spans("a.js", c.text).empty(), !c.highlighted);
    std::shared_ptr<HighlightCache> cache;
    EXPECT_EQ(highlight_spans("a.js", c.text, cache).empty(), !c.highlighted);
  }
}

TEST(DocumentSpans, LineNIsShiftedByTheLinesBeforeItAndTheirBreaks) {
  const auto style = static_cast<std::uint32_t>(String);
  // 'a' covers 0 to 3 and its break is byte 3, so 'bc' starts at 4 and ends at 8. The break at 8
  // and the empty line's own break at 9 put 'd' at 10.
  EXPECT_EQ(document_spans("a.js", "'a'\n'bc'\n\n'd'"),
            (std::vector<HighlightSpan>{{0, 3, style}, {4, 8, style}, {10, 13, style}}));
  // The same kind of quoted text gives nothing here, so the path decides whether there are spans.
  EXPECT_TRUE(document_spans("notes.txt", "'a'").empty());
}

TEST(HighlightSpans, TheCacheIsKeyedByPathAndText) {
  std::shared_ptr<HighlightCache> cache;
  // No path: no spans and no cache, whatever the text.
  EXPECT_TRUE(highlight_spans(std::nullopt, "'a'", cache).empty());
  EXPECT_FALSE(cache);

  // Kept even when there is nothing to colour.
  EXPECT_TRUE(highlight_spans("notes.txt", "'a'", cache).empty());
  ASSERT_TRUE(cache);
  EXPECT_EQ(cache->text(), "'a'");

  const auto spans = highlight_spans("a.js", "'a'", cache);
  EXPECT_EQ(cache->path(), "a.js");
  EXPECT_EQ(spans.size(), 1u);
  // Held to show that a new text refreshes this cache object in place instead of replacing it.
  const HighlightCache* kept = cache.get();
  // The same text again is answered from the cache as it stands.
  EXPECT_EQ(highlight_spans("a.js", "'a'", cache).data(), spans.data());
  // Same path, longer text: the second string must appear, so an answer from the old text would
  // fail with one span.
  EXPECT_EQ(highlight_spans("a.js", "'a' + 'b'", cache).size(), 2u);
  EXPECT_EQ(cache.get(), kept);

  // Losing the path drops the cache that the earlier calls built, even though the text has not
  // changed.
  EXPECT_TRUE(highlight_spans(std::nullopt, "'a' + 'b'", cache).empty());
  EXPECT_FALSE(cache);
}

TEST(DocumentSpans, FrontMatterIsYamlBetweenItsFences) {
  const std::string text = fixture("front_matter.md");
  const auto spans = document_spans("front_matter.md", text);
  EXPECT_EQ(on_line(text, spans, 0), Classed{});  // "---"
  // Keys are strings in YAML without Markdown mode.
  EXPECT_EQ(on_line(text, spans, 1), (Classed{{"title", String}, {"\"Release notes\"", String}}));
  EXPECT_EQ(on_line(text, spans, 2),
            (Classed{{"tags", String}, {"notes", String}, {"2", Constant}}));
  EXPECT_EQ(on_line(text, spans, 3), Classed{});  // "..."
  // After the closing fence the text is Markdown again, with the whole line as one span, marker
  // included.
  EXPECT_EQ(on_line(text, spans, 4), (Classed{{"# Heading", Heading}}));
}

TEST(DocumentSpans, FrontMatterWithoutItsClosingFenceIsAllMarkdown) {
  const std::string text = fixture("unclosed_front_matter.md");
  // The expected spans are built by hand: the lines go through the Markdown highlighter as one run
  // from the first line, then their line-relative offsets are shifted to offsets in the whole
  // text.
  const auto lines = lines_of(text);
  const auto markdown =
      highlight::highlight_lines(*highlight::syntax_for_path("a.md"), lines, /*markdown=*/true);
  std::vector<HighlightSpan> want;
  std::size_t offset = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (const HighlightSpan& s : markdown[i])
      want.push_back({s.start + offset, s.end + offset, s.style});
    // The 1 is the line's break: lines of 3 and 4 bytes put the next ones at 4 and 9. The last
    // line has no break, but its offset is not used again.
    offset += lines[i].size() + 1;
  }
  EXPECT_EQ(document_spans("unclosed_front_matter.md", text), want);
}

TEST(DocumentSpans, FencedBlocksInTheirLanguages) {
  const std::string text = fixture("fences.md");
  const auto spans = document_spans("fences.md", text);
  const auto lines = lines_of(text);
  // Finds the first line equal to `content`, leading spaces included. The words must match the
  // fixture exactly, because a miss gives lines.size(), which on_line cannot index.
  const auto line_of = [&](std::string_view content) {
    return static_cast<std::size_t>(std::ranges::find(lines, content) - lines.begin());
  };
  EXPECT_TRUE(has_class(on_line(text, spans, line_of("fn main() {}")), Keyword));
  // Text that would be emphasis in Markdown is JavaScript in the blocks that the inner fence
  // lines do not close.
  for (std::string_view line : {"*a* 'b'", "*c* 'd'"}) {
    SCOPED_TRACE(line);
    const Classed got = on_line(text, spans, line_of(line));
    EXPECT_TRUE(has_class(got, String));
    EXPECT_FALSE(has_class(got, Italic));
  }
  // An exact match, so the starred word must have no span at all: the block is JavaScript and not
  // Markdown.
  EXPECT_EQ(on_line(text, spans, line_of("   *e* 'f'")), (Classed{{"'f'", String}}));
  // No grammar for the word: the block keeps its Markdown spans.
  EXPECT_FALSE(has_class(on_line(text, spans, line_of("*g* 'h'")), String));
  // An unclosed fence colours to the end of the text.
  EXPECT_EQ(on_line(text, spans, line_of("*i* 'j'")), (Classed{{"'j'", String}}));
}

TEST(DocumentSpans, ModuleBlocksOnlyInMdx) {
  const std::string text = fixture("module.mdx");
  // One text under two names, so a difference between the results can only come from the
  // extension.
  const auto mdx = document_spans("module.mdx", text);
  const auto md = document_spans("module_as.md", text);
  const auto lines = lines_of(text);
  const struct {
    std::string_view line;
    bool javascript;
  } kCases[] = {
      {"import { Chart } from \"./chart\";", true},  // the first line
      {"export const meta = { title: 'x' };", true},
      {"import \"under text\";", false},
      {"import { a } from 'b';", true},
      {"*still* 'js'", true},  // up to the next blank line
      {"  import 'indented';", false},
      {"import 'fenced';", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::size_t line =
        static_cast<std::size_t>(std::ranges::find(lines, c.line) - lines.begin());
    // Guards the lookups below, which index the lines with this number.
    ASSERT_LT(line, lines.size());
    const Classed in_mdx = on_line(text, mdx, line);
    // A keyword or a string is taken as the sign of JavaScript. Comparing with the flag checks
    // both directions, so a line wrongly coloured fails like one left plain.
    EXPECT_EQ(has_class(in_mdx, Keyword) || has_class(in_mdx, String), c.javascript);
    const Classed in_md = on_line(text, md, line);
    EXPECT_FALSE(has_class(in_md, Keyword) || has_class(in_md, String));
  }
}

// Random edits of the kinds that move block boundaries, each checked against highlighting the
// whole text afresh.
TEST(HighlightSpans, ResumedSpansEqualFreshOnesAfterEveryEdit) {
  const char* kFixtures[] = {"front_matter.md", "fences.md", "module.mdx", "module_as.md",
                             "code.ts"};
  const std::string_view kInserts[] = {
      "\n", "\n\n", "```", "```js\n", "~~~", "````\n", "---\n", "...",    "import x from 'y';\n",
      "/*", "*/",   "'",   "\"",      "`",   "# ",     "*",     "\u00e9", " ",
      "a",  "\t"};
  // The fixed seed makes a failing run repeat with the same library.
  std::mt19937 rng(72);
  // A number from 0 to n - 1; `n` must be at least 1, since 0 would wrap in n - 1.
  const auto below = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  };
  int edits = 0;
  for (const char* name : kFixtures) {
    SCOPED_TRACE(name);
    std::string text = fixture(name);
    std::shared_ptr<HighlightCache> cache;
    // Fills the cache from the unedited text, so that even the first edit has earlier spans to
    // resume from.
    highlight_spans(name, text, cache);
    for (int i = 0; i < 400; ++i, ++edits) {
      // The range includes the end of the text, so appending is tried too. The step back keeps an
      // edit from splitting a multi-byte character.
      std::size_t at = below(text.size() + 1);
      while (!korvo_client::unicode::is_char_boundary(text, at)) --at;
      // About one edit in three erases. At the end of the text nothing can be erased, so it
      // inserts instead, which also refills a text that has become empty.
      if (below(3) == 0 && at < text.size()) {
        // Takes 1 to 6 bytes, cut off at the end of the text; the loop below may lengthen that to
        // finish a character.
        std::size_t end = std::min(text.size(), at + 1 + below(6));
        while (!korvo_client::unicode::is_char_boundary(text, end)) ++end;
        text.erase(at, end - at);
      } else {
        text.insert(at, kInserts[below(std::size(kInserts))]);
      }
      const auto resumed = highlight_spans(name, text, cache);
      // Edits pile up on one text and one cache, so the test stops at the first difference, where
      // the printed text is the one that caused it.
      ASSERT_EQ(std::vector<HighlightSpan>(resumed.begin(), resumed.end()),
                document_spans(name, text))
          << "edit " << i << " of:\n"
          << text;
    }
  }
  // 5 fixtures of 400 edits; adding a fixture changes this count.
  EXPECT_EQ(edits, 2000);
}

}  // namespace
}  // namespace korvo::gui::text_input
