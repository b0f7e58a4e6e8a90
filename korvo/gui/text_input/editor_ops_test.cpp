/*
 * Checks the editor's text commands by outcome: each edit is applied to a plain string, and the
 * resulting text and selection are compared as one value. Line commands go through a helper that
 * builds the context from a path and the text, so the file name alone picks comment prefix and
 * indent. Smart enter and bracket pairing are called directly, with Markdown passed as a flag. An
 * empty optional means the command makes no edit, which the tests keep distinct from an edit that
 * only moves the caret.
 */
#include "korvo/gui/text_input/editor_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo::gui::text_input {
namespace {

// The text after applying `edit`, with its selection, for comparing whole results.
struct Result {
  std::string text;
  // Offsets into the text after the edit. Head may lie before anchor: a backward selection stays
  // backward.
  std::size_t anchor, head;
  friend bool operator==(const Result&, const Result&) = default;
};

// Lets GoogleTest print a failed comparison as quoted text and a range instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Result& r) {
  return os << '"' << r.text << "\" " << r.anchor << ".." << r.head;
}

Result applied(std::string text, const TextEdit& edit) {
  // Start and end index the old text, so end must not be below start: the unsigned difference
  // would wrap and replace everything to the end.
  text.replace(edit.start, edit.end - edit.start, edit.text);
  return {text, edit.anchor, edit.head};
}

std::optional<Result> run(EditorOp op, std::string_view path, const std::string& text,
                          std::size_t anchor, std::size_t head) {
  auto edit = editor_op(op, text, anchor, head, editor_context(path, text));
  if (!edit) return std::nullopt;
  return applied(text, *edit);
}

TEST(EditorToggleComment, CommentsAtTheSmallestIndentAndTogglesBack) {
  const std::string text = "  a\n\n    b";
  const auto commented = run(EditorOp::ToggleComment, "x.py", text, 0, text.size());
  ASSERT_TRUE(commented);
  // The smallest indent is 2, from "a"; the empty line neither counts as indent 0 nor gets a
  // prefix. "b" is indented by 4, so its other two spaces end up after the "# ".
  EXPECT_EQ(commented->text, "  # a\n\n  #   b");
  EXPECT_EQ(commented->anchor, 0u);
  // A selection of the whole text still covers it after growing from 10 to 14 bytes.
  EXPECT_EQ(commented->head, commented->text.size());
  const auto back =
      run(EditorOp::ToggleComment, "x.py", commented->text, 0, commented->text.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->text, text);
}

TEST(EditorToggleComment, FindsThePrefixByExtensionThenFileName) {
  const struct {
    std::string_view path;
    std::optional<std::string> prefix;
  } kCases[] = {
      {"Makefile", "#"},   {"dir/.gitignore", "#"},     {"a.RS", "//"},
      {"q.sql", "--"},     {"notes.txt", std::nullopt}, {"README", std::nullopt},
      {"x.tex", "%"},      {"..", std::nullopt},        {"lib.el", ";"},
      {"Dockerfile", "#"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(comment_prefix(c.path), c.prefix);
  }
  EXPECT_FALSE(run(EditorOp::ToggleComment, "notes.txt", "a", 0, 0));
  EXPECT_FALSE(run(EditorOp::ToggleComment, "a.py", "  \n", 0, 3));  // only blank lines
  // A bare caret comments its whole line, wherever in the line it stands.
  EXPECT_EQ(run(EditorOp::ToggleComment, "Makefile", "all:", 2, 2)->text, "# all:");
}

// Three spaces are no accepted unit and fall back to four. Two tabbed lines outvote one spaced
// line, but a tie of one each goes to spaces. A line of only blanks has no say.
TEST(EditorIndentUnit, JudgesFromTheIndentedLines) {
  const struct {
    std::string_view text, unit;
  } kCases[] = {{"a\n  b\n    c", "  "}, {"a\n   b", "    "}, {"x", "    "},
                {"\ta\n\tb\n  c", "\t"}, {"\ta\n  c", "  "},  {"  \n", "    "}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(indent_unit(c.text), c.unit);
  }
}

TEST(EditorIndent, IndentsLinesOrInsertsToTheNextStop) {
  // Caret at column 6 of a 4-space file: 2 spaces.
  EXPECT_EQ(run(EditorOp::Indent, "a.rs", "    a\nxxxxxx", 12, 12),
            (Result{"    a\nxxxxxx  ", 14, 14}));
  // A selection inside one line is replaced by the indent.
  EXPECT_EQ(run(EditorOp::Indent, "a.rs", "abcd", 1, 3), (Result{"a   d", 4, 4}));
  // Three lines: the empty middle one stays empty; the selection follows its text.
  EXPECT_EQ(run(EditorOp::Indent, "a.rs", "a\n\nb", 0, 4), (Result{"    a\n\n    b", 4, 12}));
  // Outdent takes up to one unit per line: four spaces from the first, the single one from the
  // second, so the head drops from 8 to 3.
  EXPECT_EQ(run(EditorOp::Outdent, "a.rs", "    a\n b", 0, 8), (Result{"a\nb", 0, 3}));
  EXPECT_EQ(run(EditorOp::Outdent, "a.go", "\t\tx", 3, 3), (Result{"\tx", 2, 2}));
  EXPECT_FALSE(run(EditorOp::Outdent, "a.rs", "x\ny", 0, 3));
}

TEST(EditorLines, MoveCopyDeleteAndSelect) {
  const std::string three = "one\ntwo\nthree";
  // Two full lines dragged to the start of the third move as two lines.
  EXPECT_EQ(run(EditorOp::MoveLineDown, "a.rs", three, 0, 8), (Result{"three\none\ntwo", 6, 14}));
  // Both selected lines pass over "one" and its break, so the selection shifts back by 4.
  EXPECT_EQ(run(EditorOp::MoveLineUp, "a.rs", three, 4, 13), (Result{"two\nthree\none", 0, 9}));
  EXPECT_FALSE(run(EditorOp::MoveLineUp, "a.rs", three, 1, 1));
  EXPECT_FALSE(run(EditorOp::MoveLineDown, "a.rs", three, 9, 9));
  // Copying up or down gives the same text; only the caret differs. It stays at 5 in the upper
  // copy, or moves on by the 4 bytes of "two" and its break to 9.
  EXPECT_EQ(run(EditorOp::CopyLineUp, "a.rs", three, 5, 5), (Result{"one\ntwo\ntwo\nthree", 5, 5}));
  EXPECT_EQ(run(EditorOp::CopyLineDown, "a.rs", three, 5, 5),
            (Result{"one\ntwo\ntwo\nthree", 9, 9}));
  EXPECT_EQ(run(EditorOp::DeleteLine, "a.rs", three, 5, 5), (Result{"one\nthree", 4, 4}));
  // The last line has no break of its own, so the one before it goes too, and the caret lands at
  // the start of "two".
  EXPECT_EQ(run(EditorOp::DeleteLine, "a.rs", three, 10, 10), (Result{"one\ntwo", 4, 4}));
  EXPECT_EQ(run(EditorOp::DeleteLine, "a.rs", "only", 1, 1), (Result{"", 0, 0}));
  EXPECT_FALSE(run(EditorOp::DeleteLine, "a.rs", "", 0, 0));
  // Selecting a line includes its break, leaving the head at the start of the next line; that is
  // why repeating the command extends by one more line, from 4 to 8.
  const auto once = run(EditorOp::SelectLine, "a.rs", three, 1, 1);
  EXPECT_EQ(once, (Result{three, 0, 4}));
  EXPECT_EQ(run(EditorOp::SelectLine, "a.rs", three, once->anchor, once->head),
            (Result{three, 0, 8}));
  // The new line repeats the indent, and the caret goes after it: 4 bytes, the break and 2 spaces
  // make 7.
  EXPECT_EQ(run(EditorOp::NewLineBelow, "a.rs", "  ab\nc", 3, 3), (Result{"  ab\n  \nc", 7, 7}));
  EXPECT_EQ(run(EditorOp::NewLineAbove, "a.rs", "x\n  ab", 4, 4), (Result{"x\n  \n  ab", 4, 4}));
}

TEST(EditorSmartEnter, ContinuesListsInMarkdownOnly) {
  const struct {
    std::string_view text;
    bool markdown;
    Result want;
  } kCases[] = {
      {"- [x] done", true, {"- [x] done\n- [ ] ", 17, 17}},
      {"9. x", true, {"9. x\n10. ", 9, 9}},
      {"  * a", true, {"  * a\n  * ", 10, 10}},
      {"3)  b", true, {"3)  b\n4)  ", 10, 10}},
      {"1. ", true, {"", 0, 0}},           // an empty item ends the list
      {"x\n- [ ] ", true, {"x\n", 2, 2}},  // also an empty task item
      {"- a", false, {"- a\n", 4, 4}},     // a source file only repeats the indent
      {"    fn x", false, {"    fn x\n    ", 13, 13}},
      {"-x", true, {"-x\n", 3, 3}},  // no space: not a marker
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    // The caret is at the end of each text. A continued task starts unchecked, a number goes up
    // even when it gains a digit (9 to 10), and the delimiter and the spacing after it are kept.
    EXPECT_EQ(
        applied(std::string(c.text), smart_enter(c.text, c.text.size(), c.text.size(), c.markdown)),
        c.want);
  }
  // The indent is cut to the caret's column.
  EXPECT_EQ(applied("    ab", smart_enter("    ab", 2, 2, false)), (Result{"  \n    ab", 5, 5}));
}

TEST(EditorPairs, PairsSkipsAndWraps) {
  const struct {
    std::string_view text;
    std::size_t anchor, head;
    std::string_view typed;
    bool markdown;
    std::optional<Result> want;
  } kCases[] = {
      {"a", 0, 0, "(", false, std::nullopt},         // before a letter: typed normally
      {" ", 0, 0, "(", false, Result{"() ", 1, 1}},  // before a space: both, caret between
      {"()", 1, 1, ")", false, Result{"()", 2, 2}},  // before its closer: only moves
      {"it", 2, 2, "'", false, std::nullopt},        // after a letter
      {"", 0, 0, "\"", true, std::nullopt},          // Markdown: quotes never paired
      {"", 0, 0, "`", false, Result{"``", 1, 1}},
      {"ab", 2, 0, "[", false, Result{"[ab]", 3, 1}},  // wraps, keeping the direction
      {"x", 0, 0, "a", false, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + "|" + std::string(c.typed));
    const auto edit = pair_for_typed(c.text, c.anchor, c.head, c.typed, c.markdown);
    // Ends the test on a mismatch, so the expected result dereferenced below has a value whenever
    // there is an edit.
    ASSERT_EQ(edit.has_value(), c.want.has_value());
    if (edit) {
      EXPECT_EQ(applied(std::string(c.text), *edit), *c.want);
    }
  }
  // The range is half-open and covers both brackets: 1 is "(", 3 is just past ")". The caret must
  // stand directly between them.
  EXPECT_EQ(pair_around_caret("f()", 2), (std::pair<std::size_t, std::size_t>{1, 3}));
  EXPECT_FALSE(pair_around_caret("f(x)", 2));
  EXPECT_FALSE(pair_around_caret("()", 0));
}

TEST(EditorActions, AreNamedAndDocumented) {
  EXPECT_EQ(kEditorActions[2].name, "editor::ToggleComment");
  EXPECT_EQ(kEditorActions[2].documentation, "Comment or uncomment the selected lines.");
  for (std::size_t i = 0; i < kEditorActions.size(); ++i) {
    // Table order must follow the enum's values, so that an op can serve as the index of its row.
    EXPECT_EQ(static_cast<std::size_t>(kEditorActions[i].op), i);
  }
}

TEST(LineStarts, LinesRunAcrossTheRunsTheTextIsMadeOf) {
  using Lines = std::vector<LineStart>;
  const struct {
    std::vector<std::string_view> runs;
    Lines lines;
  } kCases[] = {
      {{}, Lines{{0, 0}}},
      {{""}, Lines{{0, 0}}},
      {{"abc"}, Lines{{0, 3}}},
      {{"a\nbc\n"}, Lines{{0, 1}, {2, 2}, {5, 0}}},
      // A line split between two runs, and a break that ends a run.
      {{"ab", "c\nd", "\n", "ef"}, Lines{{0, 3}, {4, 1}, {6, 2}}},
      {{"\n\n"}, Lines{{0, 0}, {1, 0}, {2, 0}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.runs));
    // Each entry is a start in the joined text and a length without the break. The split case
    // joins to "abc\nd\nef", so "abc" is one line of 3 although it spans two runs. A final break
    // adds an empty line, and no runs at all still give one.
    EXPECT_EQ(line_starts(c.runs), c.lines);
  }
}

}  // namespace
}  // namespace korvo::gui::text_input
