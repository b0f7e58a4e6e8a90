/*
 * Checks the command-line parser by its visible result: table rows feed word lists to parse_words,
 * turn a success into the JSON line of write_request and compare that line, or the whole error
 * text, with a literal. Errors followed by the usage text and errors of a single line have
 * different expectations, so moving an error from one kind to the other fails a row. The remaining
 * tests check the size and both ends of kUsage, the quoting of offending words, and the number
 * parsers called directly.
 */
#include "korvo/ctl/command_line.h"

#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace korvo::ctl {
namespace {

// What the words give: the request line without its line feed, or "error: " and the message.
std::string parsed(std::vector<std::string> words) {
  auto request = parse_words(words);
  if (!request) return "error: " + request.error();
  std::string line = write_request(*request);
  // Takes off exactly one character, the line feed that ends a written request. If write_request
  // stopped adding it, the closing brace would go instead and the success rows would fail.
  line.pop_back();
  return line;
}

// The expectation for an error that carries the help: the message, an empty line, then kUsage. The
// prefix is the one parsed() puts before an error, so the parser's own text starts at the message.
std::string usage(std::string_view message) {
  return fmt::format("error: {}\n\n{}", message, kUsage);
}

// One table row. The words start after "korvo ctl", so an empty list stands for a call without a
// command.
struct Case {
  std::vector<std::string> words;
  std::string want;
};

void expect_parses(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    // Names the failing row with its word boundaries visible: the words tab, focus, 3 show as
    // [tab|focus|3], which differs from one word holding spaces. A failed row does not stop the
    // ones after it.
    SCOPED_TRACE(fmt::format("[{}]", fmt::join(c.words, "|")));
    EXPECT_EQ(parsed(c.words), c.want);
  }
}

TEST(CtlUsage, IsTheFixedTextWithoutAFinalLineFeed) {
  // The size counts bytes, so an edit that changes the length of the help text has to change this
  // number too.
  EXPECT_EQ(kUsage.size(), 2211u);
  EXPECT_TRUE(kUsage.starts_with("USAGE:\n    korvo ctl ping\n"));
  EXPECT_TRUE(kUsage.ends_with("\n    korvo ctl browser back|forward|reload"));
}

// Command words match by exact case, so PING is unrecognized, while sidebar tab names ignore case
// and have other spellings: GIT gives history and Diff gives changes. A surplus word makes the
// whole command unrecognized, and the message repeats all its words.
TEST(CtlWords, TopLevelCommands) {
  // The number rows sit on the edges of 1 to 65535: tab 0 and tab 65536 both fail. One leading
  // plus is accepted, so +80 gives 80, but a lone plus, a minus or a leading space is refused.
  expect_parses({
      {{}, usage("korvo ctl needs a command")},
      {{"ping"}, R"({"cmd":"ping"})"},
      {{"state"}, R"({"cmd":"state"})"},
      {{"ping", "extra"}, usage("unrecognized command: ping extra")},
      {{"PING"}, usage("unrecognized command: PING")},
      {{"sidebar", "open"}, R"({"cmd":"sidebar_open","tab":null})"},
      {{"sidebar", "open", "GIT"}, R"({"cmd":"sidebar_open","tab":"history"})"},
      {{"sidebar", "open", "Diff"}, R"({"cmd":"sidebar_open","tab":"changes"})"},
      {{"sidebar", "open", "tolka"}, R"({"cmd":"sidebar_open","tab":"tolka"})"},
      {{"sidebar", "open", "notes"},
       R"(error: unknown sidebar tab "notes"; use changes|history|files|ports|browser|tolka)"},
      {{"sidebar", "close"}, R"({"cmd":"sidebar_close"})"},
      {{"sidebar", "toggle"}, R"({"cmd":"sidebar_toggle"})"},
      {{"sidebar", "close", "x"}, usage("unrecognized command: sidebar close x")},
      {{"tab", "focus", "3"}, R"({"cmd":"tab_focus","index":3})"},
      {{"tab", "focus", "0"}, R"(error: tab focus needs a number from 1, not "0")"},
      {{"tab", "focus", "65536"}, R"(error: tab focus needs a number from 1, not "65536")"},
      {{"tab", "focus"}, usage("unrecognized command: tab focus")},
      {{"ports", "list"}, R"({"cmd":"ports_list"})"},
      {{"ports", "forward", "5173"}, R"({"cmd":"ports_forward","port":5173})"},
      {{"ports", "stop", "+80"}, R"({"cmd":"ports_stop","port":80})"},
      {{"ports", "stop", "-80"}, R"(error: a port is a number from 1 to 65535, not "-80")"},
      {{"ports", "stop", "+"}, R"(error: a port is a number from 1 to 65535, not "+")"},
      {{"ports", "stop", " 80"}, R"(error: a port is a number from 1 to 65535, not " 80")"},
      {{"browser"}, usage("korvo ctl browser needs a command")},
  });
}

// An absent optional argument is written as null, not left out, and wait is true unless --no-wait
// is given. Surplus words are treated per command: browser new refuses a second one, browser tabs
// ignores it.
TEST(CtlWords, BrowserTabCommands) {
  // A reason is free text: the remaining words are joined with single spaces, even those that look
  // like flags. In the request row, 3 is taken as the tab, and log and --in become the reason "log
  // --in".
  expect_parses({
      {{"browser", "new"}, R"({"cmd":"browser_new","url":null,"wait":true})"},
      {{"browser", "new", "x.dev", "--no-wait"},
       R"({"cmd":"browser_new","url":"x.dev","wait":false})"},
      {{"browser", "new", "a", "b"}, usage("browser new takes at most one argument")},
      {{"browser", "open", "--tab", "2", "x.dev"},
       R"({"cmd":"browser_open","url":"x.dev","wait":true,"tab":2})"},
      {{"browser", "open"}, usage("browser open needs a URL")},
      {{"browser", "open", "--tab", "0", "x"}, R"(error: a tab is a number from 1, not "0")"},
      {{"browser", "tabs", "ignored"}, R"({"cmd":"browser_tabs"})"},
      {{"browser", "close"}, R"({"cmd":"browser_close","tab":null})"},
      {{"browser", "close", "4"}, R"({"cmd":"browser_close","tab":4})"},
      {{"browser", "close", "x"}, R"(error: a tab is a number from 1, not "x")"},
      {{"browser", "focus"}, usage("browser focus needs a tab number")},
      {{"browser", "focus", "2"}, R"({"cmd":"browser_focus","tab":2})"},
      {{"browser", "request"}, usage("browser request needs a tab number and maybe a reason")},
      {{"browser", "request", "3", "log", "--in"},
       R"({"cmd":"browser_request","tab":3,"reason":"log --in"})"},
      {{"browser", "request", "3"}, R"({"cmd":"browser_request","tab":3,"reason":null})"},
      {{"browser", "release"}, R"({"cmd":"browser_release","tab":null})"},
      {{"browser", "control"}, R"({"cmd":"browser_control","reason":null})"},
      {{"browser", "control", "need", "--it"}, R"({"cmd":"browser_control","reason":"need --it"})"},
      {{"browser", "viewport", "--tab", "1", "mobile"},
       R"({"cmd":"browser_viewport","tab":1,"shape":"mobile"})"},
      {{"browser", "bogus"}, usage(R"(unknown browser command "bogus")")},
  });
}

// Where flags end matters here. eval takes --body only ahead of the code, so "1 --body" is code
// with body false, and fill keeps --b as part of its text. click refuses an unknown word with two
// dashes but takes -x as a selector. When --tab is repeated, the last one wins: 2 then 5 gives 5.
TEST(CtlWords, BrowserPageCommands) {
  // An empty text for fill is a valid value that clears the field, unlike a missing one, which is
  // an error. The two --limit rows stand on either side of the largest unsigned 32-bit number:
  // 4294967295 passes and 4294967296 is refused.
  expect_parses({
      {{"browser", "eval", "--body", "1", "+", "1"},
       R"({"cmd":"browser_page","tab":null,"op":"eval","code":"1 + 1","body":true})"},
      {{"browser", "eval", "1", "--body"},
       R"({"cmd":"browser_page","tab":null,"op":"eval","code":"1 --body","body":false})"},
      {{"browser", "eval"}, usage("browser eval needs some JavaScript")},
      {{"browser", "fill", "#q", ""},
       R"({"cmd":"browser_page","tab":null,"op":"fill","selector":"#q","text":""})"},
      {{"browser", "fill", "#q", "a", "--b"},
       R"({"cmd":"browser_page","tab":null,"op":"fill","selector":"#q","text":"a --b"})"},
      {{"browser", "fill"}, usage("browser fill needs a selector and the text")},
      {{"browser", "fill", "#q"}, usage("browser fill needs the text; pass '' to clear the field")},
      {{"browser", "click", "a", "--bogus"}, usage("unknown flag --bogus")},
      {{"browser", "click", "--tab"}, "error: --tab needs a value"},
      {{"browser", "click", "-x"},
       R"({"cmd":"browser_page","tab":null,"op":"click","selector":"-x"})"},
      {{"browser", "click", "--tab", "2", "--tab", "5", "@1"},
       R"({"cmd":"browser_page","tab":5,"op":"click","selector":"@1"})"},
      {{"browser", "click"}, usage("browser click needs a selector or @N")},
      {{"browser", "html"}, R"({"cmd":"browser_page","tab":null,"op":"html","selector":null})"},
      {{"browser", "text", "a", "b"}, usage("browser text takes at most one argument")},
      {{"browser", "snapshot", "x", "--gone"},
       R"({"cmd":"browser_page","tab":null,"op":"snapshot"})"},
      {{"browser", "press", "Enter", "#q"},
       R"({"cmd":"browser_page","tab":null,"op":"press","key":"Enter","selector":"#q"})"},
      {{"browser", "press"}, usage("browser press needs a key and maybe a selector")},
      {{"browser", "press", "a", "b", "c"},
       usage("browser press needs a key and maybe a selector")},
      {{"browser", "wait", "@2", "--gone", "--timeout", "500"},
       R"({"cmd":"browser_page","tab":null,"op":"wait","selector":"@2","gone":true,"timeout_ms":500})"},
      {{"browser", "wait", "@2", "--timeout", "-1"},
       R"(error: --timeout is a number of milliseconds, not "-1")"},
      {{"browser", "network", "--limit", "4294967295", "--clear", "--filter", "api"},
       R"({"cmd":"browser_page","tab":null,"op":"network","clear":true,"filter":"api","limit":4294967295})"},
      {{"browser", "console", "--limit", "4294967296"},
       R"(error: --limit is a number, not "4294967296")"},
  });
}

TEST(CtlWords, BrowserScrollAndDrag) {
  const std::string scroll = usage(
      "browser scroll takes up|down|left|right|top|bottom [PIXELS] [--in SELECTOR], or a "
      "SELECTOR|@N to bring into view");
  const std::string drag =
      usage("browser drag takes FROM TO, FROM --by DX,DY, --at X,Y TO or --at X,Y --by DX,DY");
  // The shared start of the expected lines, cut off right after the op key; each row appends the
  // operation's name, its fields and the closing brace.
  const std::string page = R"({"cmd":"browser_page","tab":null,"op":)";
  // The first word decides what scroll does: a direction may have a distance and --in, anything
  // else is a selector and refuses both. A distance of 0 stays 0 and is not turned into null. A
  // drag needs one start, a selector or --at, and one end, a selector or --by; the unused two are
  // written as null.
  expect_parses({
      {{"browser", "scroll"}, scroll},
      {{"browser", "scroll", "down", "0"},
       page + R"("scroll","direction":"down","pixels":0,"selector":null,"within":null})"},
      {{"browser", "scroll", "down", "+300"},
       page + R"("scroll","direction":"down","pixels":300,"selector":null,"within":null})"},
      {{"browser", "scroll", "down", "-3"},
       R"(error: browser scroll's distance is a number of pixels, not "-3")"},
      {{"browser", "scroll", "down", "3.5"},
       R"(error: browser scroll's distance is a number of pixels, not "3.5")"},
      {{"browser", "scroll", "down", "3", "4"}, scroll},
      {{"browser", "scroll", "top", "--in", "@4"},
       page + R"("scroll","direction":"top","pixels":null,"selector":null,"within":"@4"})"},
      {{"browser", "scroll", "@3"},
       page + R"("scroll","direction":null,"pixels":null,"selector":"@3","within":null})"},
      {{"browser", "scroll", "@3", "--in", "@2"},
       usage("browser scroll --in goes with a direction")},
      {{"browser", "scroll", "@3", "@4"}, scroll},
      {{"browser", "drag", "a", "b"}, page + R"("drag","from":"a","at":null,"to":"b","by":null})"},
      {{"browser", "drag", "a", "--by", "120,0"},
       page + R"("drag","from":"a","at":null,"to":null,"by":[120,0]})"},
      {{"browser", "drag", "--at", "+5,-5", "b"},
       page + R"("drag","from":null,"at":[5,-5],"to":"b","by":null})"},
      {{"browser", "drag", "--at", "-40 , 25", "--by", "1,1"},
       page + R"("drag","from":null,"at":[-40,25],"to":null,"by":[1,1]})"},
      {{"browser", "drag", "a", "b", "--at", "3,4", "--by", "1,1"},
       page + R"("drag","from":null,"at":[3,4],"to":null,"by":[1,1]})"},
      {{"browser", "drag", "@1", "--at", "3,4", "--by", "1,1"}, drag},
      {{"browser", "drag", "a"}, drag},
      {{"browser", "drag", "a", "b", "--by", "1,1"}, drag},
      {{"browser", "drag"}, drag},
  });
}

TEST(CtlWords, PixelPairsNameTheirFlag) {
  // Each value breaks the pair differently: no comma, an empty second half, three numbers,
  // letters, an empty first half, and a number one past the largest signed 32-bit value.
  for (std::string_view bad : {"12", "120,", "1,2,3", "a,b", ",5", "2147483648,0"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(
        parsed({"browser", "drag", "a", "--by", std::string(bad)}),
        fmt::format("error: --by is two numbers of pixels, like 120,0 or -40,25, not \"{}\"", bad));
  }
  // Both ends of the signed 32-bit range must come through parsing and writing unchanged. The
  // value also starts with a dash and must still be taken as the argument of --at.
  EXPECT_EQ(
      parsed({"browser", "drag", "--at", "-2147483648,2147483647", "--by", "0,0"}),
      R"({"cmd":"browser_page","tab":null,"op":"drag","from":null,"at":[-2147483648,2147483647],"to":null,"by":[0,0]})");
}

TEST(CtlWords, OffendingWordsAreQuotedWithEscapes) {
  // The word is a view with its own length because one case begins with a NUL byte: built from the
  // bare literal it would be empty, so that row passes the length 3.
  const struct {
    std::string_view word;
    std::string_view shown;
  } kCases[] = {
      {"plain", R"("plain")"},         {"a\"b\\c", R"("a\"b\\c")"},
      {"t\tn\nr\r", R"("t\tn\nr\r")"}, {std::string_view("\0\x1b\x7f", 3), R"("\0\u{1b}\u{7f}")"},
      {"\xc2\x85", R"("\u{85}")"},     {"été", R"("été")"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(quote_word(c.word), c.shown);
  }
}

TEST(CtlNumbers, TabsAndPortsAreOneTo65535) {
  // Called directly, the parsers give their own wording; tab focus reports a bad number with a
  // message of its own.
  EXPECT_EQ(parse_tab("+1"), 1);
  EXPECT_EQ(parse_tab("65535"), 65535);
  EXPECT_EQ(parse_tab("0").error(), R"(a tab is a number from 1, not "0")");
  EXPECT_EQ(parse_tab("").error(), R"(a tab is a number from 1, not "")");
  // One past the largest 16-bit number must be refused, not wrapped round to 0.
  EXPECT_EQ(parse_port("65536").error(), R"(a port is a number from 1 to 65535, not "65536")");
  EXPECT_EQ(parse_port("0x10").error(), R"(a port is a number from 1 to 65535, not "0x10")");
}

}  // namespace
}  // namespace korvo::ctl
