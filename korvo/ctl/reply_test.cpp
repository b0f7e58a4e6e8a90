/*
 * Pins the reply line to literal text in both directions: replies built by hand are written and
 * compared byte for byte, and literal lines are read and compared with replies built by hand.
 * Writer and reader are checked apart, so a mistake they shared would still show. The table tests
 * trace the current line, which names the failing case. Error texts are compared whole, wording
 * and column included, so a change to either must be made here too.
 */
#include "korvo/ctl/reply.h"
#include "korvo_client/json.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace korvo::ctl {
namespace {

using Json = nlohmann::ordered_json;

// Exact comparison also fixes the key order and the lack of spaces. A null inside `data` must
// survive, unlike an absent field, and the control character must stay escaped.
TEST(WriteReply, LeavesAbsentFieldsOut) {
  const struct {
    Reply reply;
    std::string_view line;
  } kCases[] = {
      {{.ok = true}, R"({"ok":true})"},
      {{.ok = false}, R"({"ok":false})"},
      {{.ok = false, .error = "no korvo window is open"},
       R"({"ok":false,"error":"no korvo window is open"})"},
      {{.ok = true,
        .data = korvo_client::parse_json_or_discarded(
            R"({"tabs":[{"n":1,"title":"a\u0001"}],"x":null})")},
       R"({"ok":true,"data":{"tabs":[{"n":1,"title":"a\u0001"}],"x":null}})"},
      {{.ok = false, .error = "bad request: trailing characters at line 1 column 15"},
       R"({"ok":false,"error":"bad request: trailing characters at line 1 column 15"})"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(write_reply(c.reply), c.line);
  }
}

TEST(WriteReply, DataThatIsNotUtf8DoesNotFail) {
  // A lone E9 byte is not valid UTF-8; the three bytes EF BF BD expected below are U+FFFD.
  Reply reply{.ok = true, .data = Json("caf\xE9")};
  EXPECT_EQ(write_reply(reply), "{\"ok\":true,\"data\":\"caf\xEF\xBF\xBD\"}");
}

// The cases include a null `data` that equals none, arrays shorter than three, and the largest
// 64-bit unsigned integer, which a signed or floating value could not hold exactly.
TEST(ReadReply, ReadsBothFormsInAnyKeyOrder) {
  const struct {
    std::string_view line;
    Reply reply;
  } kCases[] = {
      {R"({"ok":true})", {.ok = true}},
      {R"({"ok":true,"data":null})", {.ok = true}},
      {R"({"data":1,"ok":false,"error":"x"})", {.ok = false, .error = "x", .data = Json(1)}},
      {R"({"ok":true,"extra":{"a":[1]}})", {.ok = true}},
      {R"({"ok":false,"error":null})", {.ok = false}},
      {R"([true])", {.ok = true}},
      {R"([false,"x"])", {.ok = false, .error = "x"}},
      {R"([true,null,{"a":-1,"b":18446744073709551615,"c":1.5}])",
       {.ok = true,
        .data =
            korvo_client::parse_json_or_discarded(R"({"a":-1,"b":18446744073709551615,"c":1.5})")}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    auto read = read_reply(c.line);
    // This must be an assertion that stops the test, because the next line dereferences the
    // result.
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(*read, c.reply);
  }
}

// The column equals the count of characters up to the fault: the second "ok" key closes after 15,
// and [] ends after 2.
TEST(ReadReply, EveryFaultCarriesItsPosition) {
  const struct {
    std::string_view line;
    std::string_view error;
  } kCases[] = {
      {R"({"error":"x"})", "missing field `ok` at line 1 column 13"},
      {R"({"ok":"yes"})", "invalid type: string \"yes\", expected a boolean at line 1 column 11"},
      {R"({"ok":true,"ok":false})", "duplicate field `ok` at line 1 column 15"},
      {R"({"ok":true,"error":3})",
       "invalid type: integer `3`, expected a string at line 1 column 20"},
      {R"([])", "invalid length 0, expected struct Reply with 3 elements at line 1 column 2"},
      {R"([true,null,null,4])", "trailing characters at line 1 column 16"},
      {R"(5)", "invalid type: integer `5`, expected struct Reply at line 1 column 1"},
      {R"({"ok":true} x)", "trailing characters at line 1 column 13"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    auto read = read_reply(c.line);
    // The error may be read only when there is no value, so a line that is wrongly accepted ends
    // the test here.
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error(), c.error);
  }
}

}  // namespace
}  // namespace korvo::ctl
