/*
 * Pins down how request lines are read and written, using tables that pair a line with its
 * expected outcome. Fault tables go through `expect_reads`, which compares the whole error text,
 * so rewording a message or extending a list of names inside one shows up here. Faults of the text
 * or of `cmd` are expected with a line and column, faults of a command's fields without. Lines
 * that read well are also compared with a `Request` value, and the write cases run both ways:
 * value to line, then that line back to the value.
 */
#include "korvo/ctl/request.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace korvo::ctl {
namespace {

// Request lines the socket server may get, and what each reads as; `error` empty means it reads.
struct ReadCase {
  // Both views point at string literals in the tables, so nothing has to keep the text alive.
  std::string_view line;
  std::string_view error;
};

// Runs the lines in table order. A line that is wrongly refused, or refused with another message,
// is noted and the next one still runs; a line that wrongly reads ends the table.
void expect_reads(std::span<const ReadCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto read = read_request(c.line);
    if (c.error.empty()) {
      // The message is streamed only if the check fails, which is exactly when `read` holds an
      // error; asking a good result for its error would be undefined.
      EXPECT_TRUE(read.has_value()) << read.error();
    } else {
      // An ASSERT for the same reason: it returns before the comparison below can touch an error
      // that is not there.
      ASSERT_FALSE(read.has_value());
      EXPECT_EQ(read.error(), c.error);
    }
  }
}

// Columns count from 1 and name the character where reading stopped. In `{"cmd":"ping"}x` the
// object takes columns 1 to 14, so the stray x is 15. In the duplicate case the second `"cmd"`
// spans columns 15 to 19 and the fault points at its closing quote, before the value is looked at.
// A missing `cmd` is known only at the closing bracket: column 9 for `{"tab":1}`. Names are
// matched with their case, so `Ping` is unknown.
TEST(ReadRequest, FaultsOfTheTextAndOfCmdCarryTheirPosition) {
  const ReadCase kCases[] = {
      {R"({"cmd":"ping"})", ""},
      {R"(  {"cmd":"ping"}   )", ""},
      {R"({"cmd":"ping"}x)", "trailing characters at line 1 column 15"},
      {R"({"cmd":"ping","cmd":"state"})", "duplicate field `cmd` at line 1 column 19"},
      {R"({"tab":1})", "missing field `cmd` at line 1 column 9"},
      {R"([])", "missing field `cmd` at line 1 column 2"},
      {R"({"cmd":7})", "invalid type: integer `7`, expected variant identifier at line 1 column 8"},
      {R"("ping")",
       "invalid type: string \"ping\", expected internally tagged enum Request at line 1 column 6"},
      {R"(null)", "invalid type: null, expected internally tagged enum Request at line 1 column 4"},
      {R"({"cmd":"Ping"})",
       "unknown variant `Ping`, expected one of `ping`, `state`, `sidebar_open`, `sidebar_close`, "
       "`sidebar_toggle`, `browser_open`, `tab_focus`, `browser_control`, `browser_request`, "
       "`browser_release`, `browser_tabs`, `browser_new`, `browser_close`, `browser_focus`, "
       "`browser_viewport`, `browser_page`, `ports_list`, `ports_forward`, `ports_stop` at line 1 "
       "column 13"},
  };
  expect_reads(kCases);
}

TEST(ReadRequest, NestingStopsAtTheLimit) {
  // Builds a line nested `depth` levels deep. The outer object is the first level, hence `depth -
  // 1` arrays: 127 gives the object and 126 arrays. `depth` must be at least 1, because the
  // unsigned subtraction would wrap at 0.
  const auto nested = [](std::size_t depth) {
    return R"({"cmd":"ping","x":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') +
           "}";
  };
  // The deepest line that reads has 127 levels and one more is refused. The nesting sits in `x`,
  // which `ping` does not have, so a value that is skipped still counts towards the limit.
  EXPECT_TRUE(read_request(nested(127)).has_value());
  auto refused = read_request(nested(128));
  ASSERT_FALSE(refused.has_value());
  // Only the start is compared, which leaves the column open.
  EXPECT_TRUE(refused.error().starts_with("recursion limit exceeded at line 1 column "))
      << refused.error();
}

// Number faults come in two kinds: a whole number outside the range is an invalid value (70000 is
// above the u16 maximum of 65535, -1 below zero), while `3.0` and `"3"` are the wrong type even
// though they look like 3. A unit name such as a sidebar tab may also be written as a map, but
// then with exactly one key whose value holds nothing; an empty map and a map with two keys get
// the same message.
TEST(ReadRequest, FieldFaultsCarryNoPosition) {
  const ReadCase kCases[] = {
      {R"({"cmd":"browser_open"})", "missing field `url`"},
      {R"({"cmd":"browser_focus"})", "missing field `tab`"},
      {R"({"cmd":"ports_stop","port":-1})", "invalid value: integer `-1`, expected u16"},
      {R"({"cmd":"ports_stop","port":70000})", "invalid value: integer `70000`, expected u16"},
      {R"({"cmd":"tab_focus","index":"3"})", "invalid type: string \"3\", expected u16"},
      {R"({"cmd":"tab_focus","index":3.0})", "invalid type: floating point `3.0`, expected u16"},
      {R"({"cmd":"ports_forward","port":1,"port":2})", "duplicate field `port`"},
      {R"({"cmd":"browser_open","url":5})", "invalid type: integer `5`, expected a string"},
      {R"({"cmd":"browser_open","url":"x","wait":"no"})",
       "invalid type: string \"no\", expected a boolean"},
      // The first fault in key order wins over a later one.
      {R"({"cmd":"browser_open","url":1,"url":"x"})",
       "invalid type: integer `1`, expected a string"},
      {R"({"cmd":"sidebar_open","tab":"Git"})",
       "unknown variant `Git`, expected one of `changes`, `diff`, `git`, `history`, `files`, "
       "`ports`, `browser`, `tolka`"},
      {R"({"cmd":"sidebar_open","tab":{}})", "invalid value: map, expected map with a single key"},
      {R"({"cmd":"sidebar_open","tab":{"files":null,"ports":null}})",
       "invalid value: map, expected map with a single key"},
      {R"({"cmd":"sidebar_open","tab":{"files":1}})", "invalid type: integer `1`, expected unit"},
      {R"({"cmd":"sidebar_open","tab":3})", "invalid type: integer `3`, expected string or map"},
      // Keys that name no field are skipped whatever they hold.
      {R"({"cmd":"ping","extra":[1,2]})", ""},
      {R"({"cmd":"sidebar_open","tab":null,"x":1})", ""},
      {R"({"port":22,"cmd":"ports_forward"})", ""},
  };
  // The last case puts `port` before `cmd`, so fields met before the command is known must not be
  // lost or refused.
  expect_reads(kCases);
}

// The array form names the command first and then gives its fields in declared order. Lengths in
// the messages leave the name out: `["browser_request",2]` has length 1. Trailing fields may be
// missing for `browser_open`, which reads with just its url, but `sidebar_open` and `browser_new`
// refuse an empty list although their object forms read without fields. Surplus values are a fault
// for `ports_stop`, yet `ping` ignores them, and `browser_page` has no array form. `[3]` is a
// fault of the command name, so it keeps its position.
TEST(ReadRequest, PositionalForm) {
  const ReadCase kCases[] = {
      {R"(["ports_stop",8080])", ""},
      {R"(["browser_open","x"])", ""},
      {R"(["ping",1,2])", ""},
      {R"(["browser_page",null])",
       "invalid type: sequence, expected struct variant Request::BrowserPage"},
      {R"(["sidebar_open"])",
       "invalid length 0, expected struct variant Request::SidebarOpen with 1 element"},
      {R"(["browser_request",2])",
       "invalid length 1, expected struct variant Request::BrowserBorrow with 2 elements"},
      {R"(["browser_new"])",
       "invalid length 0, expected struct variant Request::BrowserNew with 2 elements"},
      {R"(["ports_stop",1,2])", "invalid length 2, expected 1 element in sequence"},
      {R"(["browser_open","x",true,1,9])", "invalid length 4, expected 3 elements in sequence"},
      {R"([3])", "invalid type: integer `3`, expected variant identifier at line 1 column 2"},
  };
  expect_reads(kCases);
}

// Covers what a good line turns into, beyond the fact that it reads. Left-out fields take their
// defaults, such as `wait` being true, and null counts as left out. Two tab names are aliases:
// `git` gives History and `diff` gives Changes. An operation may be given by its index from 0, so
// 4 is `click`, after `snapshot`, `html`, `text` and `eval`. Keys that the chosen operation lacks
// are ignored, as with `selector` on `snapshot`. The port and the drag point sit on the very edges
// of u16 and i32.
TEST(ReadRequest, ReadsFieldsWithTheirDefaults) {
  const struct {
    std::string_view line;
    Request request;
  } kCases[] = {
      {R"({"cmd":"browser_open","url":"x"})", cmd::BrowserOpen{.url = "x", .wait = true}},
      {R"({"cmd":"browser_open","url":"x","wait":false})",
       cmd::BrowserOpen{.url = "x", .wait = false}},
      {R"({"cmd":"browser_new"})", cmd::BrowserNew{.url = std::nullopt, .wait = true}},
      {R"({"cmd":"sidebar_open","tab":"git"})", cmd::SidebarOpen{SidebarTab::History}},
      {R"({"cmd":"sidebar_open","tab":"diff"})", cmd::SidebarOpen{SidebarTab::Changes}},
      {R"({"cmd":"sidebar_open","tab":{"browser":null}})", cmd::SidebarOpen{SidebarTab::Browser}},
      {R"({"cmd":"sidebar_open","tab":{"tolka":{}}})", cmd::SidebarOpen{SidebarTab::Tolka}},
      {R"({"cmd":"sidebar_open"})", cmd::SidebarOpen{}},
      {R"(["ports_stop",8080])", cmd::PortsStop{8080}},
      {R"(["browser_open","x"])", cmd::BrowserOpen{.url = "x", .wait = true}},
      {R"(["browser_viewport"])", cmd::BrowserViewport{}},
      {R"({"cmd":"ports_forward","port":65535})", cmd::PortsForward{65535}},
      {R"({"cmd":"browser_page","op":4,"selector":"a"})",
       cmd::BrowserPage{.tab = std::nullopt, .op = op::Click{"a"}}},
      {R"({"cmd":"browser_page","op":"snapshot","selector":"x"})",
       cmd::BrowserPage{.tab = std::nullopt, .op = op::Snapshot{}}},
      {R"({"cmd":"browser_page","op":"wait","selector":"a"})",
       cmd::BrowserPage{.tab = std::nullopt, .op = op::Wait{.selector = "a"}}},
      {R"({"cmd":"browser_page","op":"network"})",
       cmd::BrowserPage{.tab = std::nullopt, .op = op::Network{}}},
      {R"({"tab":3,"op":"scroll","cmd":"browser_page","direction":{"down":null}})",
       cmd::BrowserPage{.tab = 3, .op = op::Scroll{.direction = ScrollDirection::Down}}},
      {R"({"cmd":"browser_page","op":"drag","at":[-2147483648,2147483647],"by":null})",
       cmd::BrowserPage{.tab = std::nullopt, .op = op::Drag{.at = Point{INT32_MIN, INT32_MAX}}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    auto read = read_request(c.line);
    // Ends the test at the first refused line, because dereferencing `read` without a value would
    // be undefined.
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(*read, c.request);
  }
}

// There are 15 operations, so index 14 is the last good one and 15 the first refused; -1 is
// reported as a wrong type, unlike a negative `timeout_ms`, which is an invalid value. 4294967296
// and 2147483648 are each one past the largest u32 and i32. A point needs exactly two numbers, and
// the wording tells the cases apart: three values are "2 elements in sequence", one value is "an
// array of length 2".
TEST(ReadPageOp, FaultsCarryNoPosition) {
  const ReadCase kCases[] = {
      {R"({"cmd":"browser_page"})", "missing field `op`"},
      {R"({"cmd":"browser_page","op":"click"})", "missing field `selector`"},
      {R"({"cmd":"browser_page","op":"fill","selector":"#q"})", "missing field `text`"},
      {R"({"cmd":"browser_page","op":"eval"})", "missing field `code`"},
      {R"({"cmd":"browser_page","op":"press"})", "missing field `key`"},
      {R"({"cmd":"browser_page","op":"wait"})", "missing field `selector`"},
      {R"({"cmd":"browser_page","op":"back","op":"back"})", "duplicate field `op`"},
      {R"({"cmd":"browser_page","tab":1,"tab":2,"op":"back"})", "duplicate field `tab`"},
      {R"({"cmd":"browser_page","op":"Click","selector":"a"})",
       "unknown variant `Click`, expected one of `snapshot`, `html`, `text`, `eval`, `click`, "
       "`scroll`, `drag`, `fill`, `press`, `wait`, `network`, `console`, `back`, `forward`, "
       "`reload`"},
      {R"({"cmd":"browser_page","op":15})",
       "invalid value: integer `15`, expected variant index 0 <= i < 15"},
      {R"({"cmd":"browser_page","op":-1})",
       "invalid type: integer `-1`, expected variant identifier"},
      {R"({"cmd":"browser_page","op":true})",
       "invalid type: boolean `true`, expected variant identifier"},
      {R"({"cmd":"browser_page","op":"scroll","direction":"Down"})",
       "unknown variant `Down`, expected one of `up`, `down`, `left`, `right`, `top`, `bottom`"},
      {R"({"cmd":"browser_page","op":"scroll","pixels":4294967296})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"cmd":"browser_page","op":"drag","at":[1,2,3]})",
       "invalid length 3, expected 2 elements in sequence"},
      {R"({"cmd":"browser_page","op":"drag","at":[1]})",
       "invalid length 1, expected an array of length 2"},
      {R"({"cmd":"browser_page","op":"drag","at":[1.5,2]})",
       "invalid type: floating point `1.5`, expected i32"},
      {R"({"cmd":"browser_page","op":"drag","at":[1,2147483648]})",
       "invalid value: integer `2147483648`, expected i32"},
      {R"({"cmd":"browser_page","op":"drag","at":{"x":1}})",
       "invalid type: map, expected an array of length 2"},
      {R"({"cmd":"browser_page","op":"wait","selector":"a","timeout_ms":-5})",
       "invalid value: integer `-5`, expected u32"},
  };
  expect_reads(kCases);
}

// The writer spells out absent optional fields as null and defaults such as `gone` or `clear` as
// false, so a line shows every field its command has. The fields of an operation follow `op`
// directly in the same object instead of being nested. Cases start from a value, not from text,
// because aliases do not survive: a line with `git` reads as History, which is written as
// `history`.
TEST(WriteRequest, WritesEveryFieldInOrder) {
  const struct {
    Request request;
    std::string_view line;
  } kCases[] = {
      {cmd::Ping{}, R"({"cmd":"ping"})"},
      {cmd::SidebarOpen{SidebarTab::Ports}, R"({"cmd":"sidebar_open","tab":"ports"})"},
      {cmd::SidebarOpen{}, R"({"cmd":"sidebar_open","tab":null})"},
      {cmd::SidebarOpen{SidebarTab::History}, R"({"cmd":"sidebar_open","tab":"history"})"},
      {cmd::BrowserOpen{.url = "index.html", .wait = false, .tab = 1},
       R"({"cmd":"browser_open","url":"index.html","wait":false,"tab":1})"},
      {cmd::BrowserBorrow{.tab = 2}, R"({"cmd":"browser_request","tab":2,"reason":null})"},
      {cmd::BrowserPage{.tab = std::nullopt, .op = op::Click{"@3"}},
       R"({"cmd":"browser_page","tab":null,"op":"click","selector":"@3"})"},
      {cmd::BrowserPage{.tab = 4,
                        .op = op::Scroll{.direction = ScrollDirection::Down, .pixels = 300}},
       R"({"cmd":"browser_page","tab":4,"op":"scroll","direction":"down","pixels":300,"selector":null,"within":null})"},
      {cmd::PortsForward{5173}, R"({"cmd":"ports_forward","port":5173})"},
      {cmd::BrowserPage{.tab = std::nullopt, .op = op::Snapshot{}},
       R"({"cmd":"browser_page","tab":null,"op":"snapshot"})"},
      {cmd::BrowserPage{.tab = 2, .op = op::Fill{.selector = "#q", .text = "hello"}},
       R"({"cmd":"browser_page","tab":2,"op":"fill","selector":"#q","text":"hello"})"},
      {cmd::BrowserPage{.tab = std::nullopt, .op = op::Scroll{.selector = "@12"}},
       R"({"cmd":"browser_page","tab":null,"op":"scroll","direction":null,"pixels":null,"selector":"@12","within":null})"},
      {cmd::BrowserPage{.tab = std::nullopt,
                        .op = op::Drag{.at = Point{120, 0}, .by = Point{-40, 25}}},
       R"({"cmd":"browser_page","tab":null,"op":"drag","from":null,"at":[120,0],"to":null,"by":[-40,25]})"},
      {cmd::BrowserPage{.tab = std::nullopt,
                        .op = op::Wait{.selector = ".done", .timeout_ms = 5000}},
       R"({"cmd":"browser_page","tab":null,"op":"wait","selector":".done","gone":false,"timeout_ms":5000})"},
      {cmd::BrowserPage{.tab = std::nullopt, .op = op::Eval{.code = "document.title"}},
       R"({"cmd":"browser_page","tab":null,"op":"eval","code":"document.title","body":false})"},
      {cmd::BrowserPage{.tab = std::nullopt, .op = op::Console{.filter = "error", .limit = 20}},
       R"({"cmd":"browser_page","tab":null,"op":"console","clear":false,"filter":"error","limit":20})"},
      {cmd::BrowserControl{"say \"hi\"\n\x01"},
       R"({"cmd":"browser_control","reason":"say \"hi\"\n\u0001"})"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::string line = write_request(c.request);
    // The closing line feed ends the request on the socket. It has to be the only raw one in the
    // line, which is why the last case holds a line feed in its text and expects it escaped.
    EXPECT_EQ(line, std::string(c.line) + "\n");
    // What the command line writes, the server reads back as the same request.
    auto read = read_request(std::string_view(line).substr(0, line.size() - 1));
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(*read, c.request);
  }
}

}  // namespace
}  // namespace korvo::ctl
