#include "korvo_client/ansi.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo_client/overloaded.h"

namespace korvo_client::ansi {

// Readable failure output; found by argument-dependent lookup, so outside the unnamed namespace.
void PrintTo(const StyledRun& r, std::ostream* os) {
  const auto color = [](const AnsiColor& c) {
    return std::visit(
        Overloaded{[](const Default&) { return std::string("default"); },
                   [](const Indexed& i) { return fmt::format("{}", i.index); },
                   [](const Rgb& x) { return fmt::format("rgb({},{},{})", x.r, x.g, x.b); }},
        c);
  };
  const TextStyle& s = r.style;
  *os << fmt::format("{{{} fg={} bg={}{}{}{}{}}}", ::testing::PrintToString(r.text), color(s.fg),
                     color(s.bg), s.bold ? " bold" : "", s.italic ? " italic" : "",
                     s.underline ? " underline" : "", s.reverse ? " reverse" : "");
}

namespace {

// Styles built the way the cases read: kPlain.fg(Indexed{1}).bold().
struct S {
  TextStyle style;
  S fg(AnsiColor c) const {
    S s = *this;
    s.style.fg = c;
    return s;
  }
  S bg(AnsiColor c) const {
    S s = *this;
    s.style.bg = c;
    return s;
  }
  S bold() const {
    S s = *this;
    s.style.bold = true;
    return s;
  }
  S italic() const {
    S s = *this;
    s.style.italic = true;
    return s;
  }
  S underline() const {
    S s = *this;
    s.style.underline = true;
    return s;
  }
  S reverse() const {
    S s = *this;
    s.style.reverse = true;
    return s;
  }
  operator TextStyle() const { return style; }  // NOLINT: implicit, for the case tables
};

const S kPlain{};

StyledRun run(std::string text, TextStyle style = kPlain) { return {std::move(text), style}; }

std::vector<std::string> plain_lines(const std::vector<Line>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    std::string text;
    for (const auto& r : line) text += r.text;
    out.push_back(text);
  }
  return out;
}

TEST(AnsiParse, GivesExactlyTheLineCount) {
  const struct {
    std::string_view text;
    std::uint16_t count;
    std::vector<Line> lines;
  } kCases[] = {
      {"one\ntwo", 5, {{run("one")}, {run("two")}, {}, {}, {}}},
      {"one\ntwo\nthree", 2, {{run("one")}, {run("two")}}},
      {"one\n", 2, {{run("one")}, {}}},  // a final line feed gives a last empty line
      {"one\n", 1, {{run("one")}}},
      {"", 1, {{}}},
      {"", 0, {}},
      {"a\n\nb", 3, {{run("a")}, {}, {run("b")}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(parse(c.text, c.count), c.lines);
  }
}

TEST(AnsiParse, AppliesSgrAndDropsOtherSequences) {
  const struct {
    std::string_view text;
    Line line;
  } kCases[] = {
      {"\x1b[1;31mx", {run("x", kPlain.bold().fg(Indexed{1}))}},
      // A sequence that changes nothing does not split the run.
      {"ab\x1b[0mcd", {run("abcd")}},
      {"\x1b[1mab\x1b[1mcd", {run("abcd", kPlain.bold())}},
      {"a\x1b[2Jb\x1b[?25hc", {run("abc")}},
      {"a\x1b]0;t\x07", {run("a\x1b]0;t\x07")}},  // ESC not before '[' stays
      {"a\x1b", {run("a\x1b")}},
      {"a\x1b\x1b[1mb", {run("a\x1b"), run("b", kPlain.bold())}},
      {"a\x1b[12", {run("a")}},  // unfinished: dropped to the end
      {"a\x1b[m\x1b[4mb", {run("a"), run("b", kPlain.underline())}},
      {"\x1b[38;5mx", {run("x", kPlain.fg(Indexed{0}))}},
      {"\x1b[38;5;208mx", {run("x", kPlain.fg(Indexed{208}))}},
      {"\x1b[48;5;300mx", {run("x", kPlain.bg(Indexed{44}))}},
      {"\x1b[38;2;10mx", {run("x", kPlain.fg(Rgb{10, 0, 0}))}},
      {"\x1b[38;2;1;2;3;1mx", {run("x", kPlain.fg(Rgb{1, 2, 3}).bold())}},
      {"\x1b[48;2;256;257;511mx", {run("x", kPlain.bg(Rgb{0, 1, 255}))}},
      // An unknown extended form resets the colour and its next item is a code of its own.
      {"\x1b[31mA\x1b[38;7;1mx",
       {run("A", kPlain.fg(Indexed{1})), run("x", kPlain.reverse().bold())}},
      {"\x1b[41mA\x1b[48mx", {run("A", kPlain.bg(Indexed{1})), run("x")}},
      {"\x1b[38:2:1:2:3mx", {run("x")}},  // a colon is no separator: the item reads as 0
      {"\x1b[92;103mx", {run("x", kPlain.fg(Indexed{10}).bg(Indexed{11}))}},
      {"\x1b[3;4;7mA\x1b[23;24;27mB", {run("A", kPlain.italic().underline().reverse()), run("B")}},
      {"\x1b[1;37;44mA\x1b[22;39;49mB",
       {run("A", kPlain.bold().fg(Indexed{7}).bg(Indexed{4})), run("B")}},
      {"\x1b[+1mA", {run("A", kPlain.bold())}},
      // Odd items read as 0, which resets: 65536 overflows, "1-" and "+" are not numbers.
      {"\x1b[1mA\x1b[65536;4mB", {run("A", kPlain.bold()), run("B", kPlain.underline())}},
      {"\x1b[1mA\x1b[1-;4mB", {run("A", kPlain.bold()), run("B", kPlain.underline())}},
      {"\x1b[1mA\x1b[+;4mB", {run("A", kPlain.bold()), run("B", kPlain.underline())}},
      {"\x1b[1mA\x1b[4;mB", {run("A", kPlain.bold()), run("B")}},  // trailing empty item is 0
      {"\x1b[2;5;9mx", {run("x")}},  // dim, blink, strike-through change nothing
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    const auto lines = parse(c.text, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], c.line);
  }
}

TEST(AnsiParse, CarriageReturnsVanishAndCrLfEndsALineOnce) {
  EXPECT_EQ(parse("a\r\nb\r\n", 3), (std::vector<Line>{{run("a")}, {run("b")}, {}}));
  EXPECT_EQ(parse("a\rb\r", 1), (std::vector<Line>{{run("ab")}}));
  EXPECT_EQ(parse("\r\r\n", 2), (std::vector<Line>{{}, {}}));
}

TEST(AnsiParse, StyleCarriesOverToTheNextLine) {
  EXPECT_EQ(parse("\x1b[32ma\nb\x1b[0mc", 2),
            (std::vector<Line>{{run("a", kPlain.fg(Indexed{2}))},
                               {run("b", kPlain.fg(Indexed{2})), run("c")}}));
}

TEST(AnsiParse, ParameterTextRunsToTheFirstLetterEvenAcrossALineFeed) {
  // The sequence ends at 'a', so neither the line feed nor the 'a' reaches the text.
  EXPECT_EQ(parse("x\x1b[1\nay", 2), (std::vector<Line>{{run("xy")}, {}}));
}

TEST(AnsiParse, PassesUtf8AndInvalidBytesThrough) {
  EXPECT_EQ(parse("\x1b[1mgrüße\x1b[0m ✓", 1),
            (std::vector<Line>{{run("grüße", kPlain.bold()), run(" ✓")}}));
  EXPECT_EQ(parse("\xff\xc3\x1b[1m\x80", 1),
            (std::vector<Line>{{run("\xff\xc3"), run("\x80", kPlain.bold())}}));
}

TEST(AnsiParse, LsColorOutputGivesPlainLinesAndStyledRuns) {
  // `ls --color=always -1` with the default LS_COLORS; the listing ends with a line feed.
  constexpr std::string_view kListing =
      "\x1b[0m\x1b[01;34mbuild\x1b[0m\n"
      "CMakeLists.txt\n"
      "\x1b[01;32mrun.sh\x1b[0m\r\n"
      "\x1b[01;36mlatest\x1b[0m -> \x1b[01;34mbuild\x1b[0m\n"
      "\x1b[30;42mshared\x1b[0m\n"
      "\x1b[01;31marchive.tar.gz\x1b[0m\n"
      "\x1b[38;5;208mnotes.md\x1b[0m\n";
  const auto lines = parse(kListing, 9);

  EXPECT_EQ(plain_lines(lines),
            (std::vector<std::string>{"build", "CMakeLists.txt", "run.sh", "latest -> build",
                                      "shared", "archive.tar.gz", "notes.md", "", ""}));
  const S dir = kPlain.bold().fg(Indexed{4});
  EXPECT_EQ(lines[0], (Line{run("build", dir)}));
  EXPECT_EQ(lines[1], (Line{run("CMakeLists.txt")}));
  EXPECT_EQ(lines[2], (Line{run("run.sh", kPlain.bold().fg(Indexed{2}))}));
  EXPECT_EQ(lines[3],
            (Line{run("latest", kPlain.bold().fg(Indexed{6})), run(" -> "), run("build", dir)}));
  EXPECT_EQ(lines[4], (Line{run("shared", kPlain.fg(Indexed{0}).bg(Indexed{2}))}));
  EXPECT_EQ(lines[5], (Line{run("archive.tar.gz", kPlain.bold().fg(Indexed{1}))}));
  EXPECT_EQ(lines[6], (Line{run("notes.md", kPlain.fg(Indexed{208}))}));
  EXPECT_TRUE(lines[7].empty());
  EXPECT_TRUE(lines[8].empty());

  // A screen shorter than the listing keeps its first rows.
  EXPECT_EQ(plain_lines(parse(kListing, 2)), (std::vector<std::string>{"build", "CMakeLists.txt"}));
}

}  // namespace
}  // namespace korvo_client::ansi
