// Tests of the tolka wire envelope: request and reply objects, written and read.
#include "korvo_client/tolka/wire.h"
#include "korvo_client/json.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace korvo_client::tolka::wire {
namespace {

// Checks the envelope in both directions: tables of bytes with what the readers must make of them,
// exact texts from the writers, and replies written and read back. An empty optional in a table
// means the bytes must be rejected. The last test covers the nesting limit, with one input that
// breaks it and one that only looks as if it did.
TEST(TolkaWireRequest, ReadsMethodAndObjectParams) {
  const struct {
    std::string_view bytes;
    std::optional<std::string_view> method;
    std::string_view params;
  } kCases[] = {
      {R"({"method":"health"})", "health", "{}"},
      {R"({"method":"health","params":null})", "health", "{}"},
      {R"({"id":1,"method":"chat.send","params":{"text":"hi"},"x":[]})", "chat.send",
       R"({"text":"hi"})"},
      {R"({"method":"health","params":[1]})", std::nullopt, ""},
      {R"({"method":"health","params":"x"})", std::nullopt, ""},
      {R"({"params":{}})", std::nullopt, ""},
      {R"({"method":5})", std::nullopt, ""},
      {R"([])", std::nullopt, ""},
      {"", std::nullopt, ""},
      {R"({"method":"a"} x)", std::nullopt, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.bytes);
    auto request = parse_request(c.bytes);
    // Stops the test on a mismatch, as the lines below dereference both optionals.
    ASSERT_EQ(request.has_value(), c.method.has_value());
    // A rejected request has no params, so the empty text in those rows is never compared.
    if (!request) continue;
    EXPECT_EQ(request->method, *c.method);
    // Comparing the dumped text shows that missing and null params both became {}.
    EXPECT_EQ(request->params.dump(), c.params);
  }
}

// Pins the exact text, with no spaces and method before params. The byte \xff is never valid in
// UTF-8 and has to come out as one U+FFFD.
TEST(TolkaWireRequest, WritesCompactInKeyOrder) {
  EXPECT_EQ(request("chat.send", Json{{"text", "hi"}}),
            R"({"method":"chat.send","params":{"text":"hi"}})");
  EXPECT_EQ(request("x", Json::object()), R"({"method":"x","params":{}})");
  // Text that is not UTF-8 does not make the writer fail.
  EXPECT_EQ(request("a\xff", Json::object()), "{\"method\":\"a\uFFFD\",\"params\":{}}");
}

TEST(TolkaWireReply, ReadsResultOrRefusal) {
  const struct {
    std::string_view bytes;
    std::optional<Reply> reply;
  } kCases[] = {
      {R"({"error":null})", WireError("unknown", "The other side refused.")},
      {R"({"error":{"code":"not_owner"}})", WireError("not_owner", "The other side refused.")},
      {R"({"error":{"code":7,"message":"x"}})", WireError("unknown", "x")},
      {R"({"error":{"code":"a","message":"b"},"result":1})", WireError("a", "b")},
      {R"({"result":null})", Json(nullptr)},
      {R"({"result":{"b":1,"a":[2]}})",
       korvo_client::parse_json_or_discarded(R"({"b":1,"a":[2]})")},
      {"{}", std::nullopt},
      {"[]", std::nullopt},
      {"", std::nullopt},
      {R"({"result":)", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.bytes);
    // Comparing the optionals also tells a null result, which is a success, from no reply at all.
    EXPECT_EQ(parse_reply(c.bytes), c.reply);
  }
}

// The null reply matters most here: it must come back as a result holding null, not as unreadable.
TEST(TolkaWireReply, WrittenRepliesReadBack) {
  const Reply kReplies[] = {
      WireError("bad_request", "A request is a JSON object with a method and optional params."),
      korvo_client::parse_json_or_discarded(R"({"z":1,"a":"\u00e9\n","n":null})"),
      Json(nullptr),
  };
  for (const auto& r : kReplies) {
    EXPECT_EQ(parse_reply(reply(r)), r);
  }
  // Reading back would still pass if writer and reader agreed on a wrong key, so the text itself
  // is checked as well.
  EXPECT_EQ(reply(WireError("a", "b")), R"({"error":{"code":"a","message":"b"}})");
  EXPECT_EQ(reply(Json{{"ok", true}}), R"({"result":{"ok":true}})");
}

TEST(TolkaWireReply, DeepNestingIsNotReadable) {
  // The brackets are balanced, so this is well-formed JSON and only its depth, far over the limit
  // of 128, makes it unreadable.
  std::string deep = R"({"result":)" + std::string(200000, '[') + std::string(200000, ']') + "}";
  EXPECT_FALSE(parse_reply(deep));
  // A thousand brackets inside a string are text, not nesting, and must not count towards the
  // limit.
  std::string in_text = R"({"result":")" + std::string(1000, '[') + R"("})";
  EXPECT_TRUE(parse_reply(in_text));
}

}  // namespace
}  // namespace korvo_client::tolka::wire
