// Tests of korvo-highlight: the tokens it prints, its error lines, and its command line.
#include "tools/highlight/highlight_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "testing/temp_dir.h"

namespace korvo::tools::highlight {
namespace {

// The parse result is dereferenced unchecked, so the name must be a valid scope.
textmate::Scope scope(std::string_view name) { return *textmate::Scope::parse(name); }

// Three lines go through one write_scopes call, so the test sees both what carries over within the
// text and what the bad line resets.
TEST(HighlightTool, WritesEachTokenAndAnErrorLineAfterWhichTheTextStartsAfresh) {
  auto set = textmate::SyntaxSet::build(
      {{"T", "source.t", {"t"}, R"J({"scopeName": "source.t", "patterns": [
      {"match": "a", "name": "a.t"}, {"begin": "\\(", "end": "\\)", "name": "paren.t"}]})J"}});
  // In the text below, the "\n" straight after "\xff" also ends the hex escape; a "b" there would
  // be read as a further hex digit.
  std::ostringstream out;
  // Line 2 is not UTF-8; the paren opened on line 1 is forgotten after it; the last line has no
  // line break and is parsed all the same.
  write_scopes(set->syntaxes()[0], "ab (a\n\xff\nb)a", out);
  EXPECT_EQ(out.str(),
            "1:0-1 source.t a.t\n"
            "1:1-3 source.t\n"
            "1:3-5 source.t paren.t\n"
            "2: error: the line is not valid UTF-8 at byte 0\n"
            "3:0-2 source.t\n"
            "3:2-3 source.t a.t\n");
}

TEST(HighlightTool, TokensMergeRunsOfOneStackAndLeaveOutTheLineBreak) {
  using Op = textmate::ScopeStackOp;
  textmate::ScopeStack stack;
  // The pop and push at offset 2 restore the same stack, so the runs on both sides of it must
  // merge. The line is 4 bytes long, which puts the operations at 4 and 5 on or past its line
  // break.
  const textmate::LineOps ops = {
      {0, Op::push(scope("source.t"))},
      {1, Op::push(scope("x.t"))},
      {2, Op::pop(1)},
      {2, Op::push(scope("x.t"))},
      {3, Op::pop(1)},
      {4, Op::push(scope("nl.t"))},
      {5, Op::pop(1)},
  };
  const auto tokens = tokens_of(4, ops, stack);
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].start, 0u);
  EXPECT_EQ(tokens[1].start, 1u);
  EXPECT_EQ(tokens[1].end, 3u);  // [1,2) and [2,3) have one stack
  EXPECT_EQ(tokens[1].scopes, (std::vector<textmate::Scope>{scope("source.t"), scope("x.t")}));
  EXPECT_EQ(tokens[2].end, 4u);  // the scope pushed on the "\n" is not shown
  // Four pushes less three pops leave source.t for the next line: operations past the shown bytes
  // must still be applied.
  EXPECT_EQ(stack.scopes().size(), 1u);

  // An operation that does not apply clears the stack; the bytes after it have no token.
  textmate::ScopeStack other;
  const auto after_bad = tokens_of(3, {{0, Op::pop(1)}, {2, Op::push(scope("y.t"))}}, other);
  // The failed pop at 0 leaves no scopes for bytes 0 and 1. The later push still applies, so the
  // only token is 2-3.
  ASSERT_EQ(after_bad.size(), 1u);
  EXPECT_EQ(after_bad[0].start, 2u);
}

// Runs the command line in process and checks that a failure writes its message to err and nothing
// to out.
TEST(HighlightTool, CommandLine) {
  korvo_testing::TempDir dir;
  korvo_testing::write_file(dir.path() / "a.json", "{\"a\": 1}\n");
  const std::string file = (dir.path() / "a.json").string();
  // A filled err is a part of the expected message. An empty one marks a case that must succeed
  // and print tokens.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;  // what stderr holds
  } kCases[] = {
      {{}, 2, "usage: korvo-highlight scopes --syntax KEY FILE"},
      {{"scopes", file}, 2, "usage:"},
      {{"tokens", "--syntax", "json", file}, 2, "usage:"},
      {{"scopes", "--syntax", "json", file, "more"}, 2, "usage:"},
      {{"scopes", "--syntax", "cobol", file}, 1, "no syntax for \"cobol\""},
      {{"scopes", "--syntax", "json", file + ".missing"}, 1, "cannot read " + file + ".missing"},
      {{"scopes", "--syntax", "json", dir.path().string()}, 1, "cannot read"},
      {{"scopes", "--syntax", "json", file}, 0, ""},
      {{"scopes", "--syntax", "JSON", file}, 0, ""},  // a syntax's name
  };
  for (const auto& c : kCases) {
    // The first case has no words, and back() on an empty vector is undefined.
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
    std::ostringstream out, err;
    EXPECT_EQ(run(c.args, out, err), c.status);
    if (c.err.empty()) {
      EXPECT_EQ(err.str(), "");
      // Only the first token, the opening brace, is compared. It must be the same whether the
      // syntax was found by extension or by name.
      EXPECT_TRUE(
          out.str().starts_with("1:0-1 source.json meta.structure.dictionary.json "
                                "punctuation.definition.dictionary.begin.json\n"))
          << out.str();
    } else {
      EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
      EXPECT_EQ(out.str(), "");
    }
  }
}

// Checks the printed spans against a Markdown file with front matter, then the escaping and the
// exit statuses on small files.
TEST(HighlightTool, SpansAreTheFieldsWithOffsetsIntoTheFile) {
  const std::string fixture =
      (std::filesystem::path(KORVO_HIGHLIGHT_FIXTURES) / "front_matter.md").string();
  std::ostringstream out, err;
  EXPECT_EQ(run({"spans", fixture}, out, err), 0);
  EXPECT_EQ(err.str(), "");
  // YAML between the fences, none on them, Markdown after them.
  EXPECT_EQ(out.str(),
            "4-9 String \"title\"\n"
            "11-26 String \"\\\"Release notes\\\"\"\n"
            "27-31 String \"tags\"\n"
            "34-39 String \"notes\"\n"
            "41-42 Constant \"2\"\n"
            "48-57 Heading \"# Heading\"\n"
            "64-74 Italic \"*emphasis*\"\n");

  korvo_testing::TempDir dir;
  // The string starts after the four bytes of "x = " and holds a quote, a tab, a control byte and
  // a quote, hence 4-8.
  korvo_testing::write_file(dir.path() / "a.js", "x = '\t\x01';\n");
  // Nearly the same text under a name without a syntax: no spans, yet status 0.
  korvo_testing::write_file(dir.path() / "a.txt", "x = '\t';\n");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } kCases[] = {
      {{"spans", (dir.path() / "a.js").string()}, 0, "4-8 String \"'\\t\\x01'\"\n", ""},
      {{"spans", (dir.path() / "a.txt").string()}, 0, "", ""},
      {{"spans"}, 2, "", "usage:"},
      {{"spans", fixture, fixture}, 2, "", "usage:"},
      {{"spans", (dir.path() / "b.js").string()}, 1, "", "cannot read"},
  };
  for (const auto& c : kCases) {
    // Every case here has at least one word, so back() needs no guard.
    SCOPED_TRACE(c.args.back());
    std::ostringstream o, e;
    EXPECT_EQ(run(c.args, o, e), c.status);
    EXPECT_EQ(o.str(), c.out);
    EXPECT_NE(e.str().find(c.err), std::string::npos) << e.str();
  }
}

}  // namespace
}  // namespace korvo::tools::highlight
