// Tests of the shared JSON parser: the library's values and error texts, repeated keys, the time
// and stack it takes on large and deep texts from a peer, and the check of a peer's text before
// a bounded parse.
#include "korvo_client/json.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "korvo_client/json_depth.h"

namespace korvo_client {
namespace {

TEST(ParseJson, GivesTheLibrarysValuesAndErrorTexts) {
  const std::string kTexts[] = {
      "{}", "[]", "null", "true", "-1", "1.5", "18446744073709551615", "18446744073709551616",
      R"("a\u00e9")", R"({"b":1,"a":[1,{"c":null}],"d":{"x":[]}})",
      // A repeated key keeps its first place and its last value, in small and large objects.
      R"({"a":1,"b":2,"a":3})",
      R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k3":33,"k9":9,"k0":10})",
      R"({"":1,"":{"":2}})",
      // Faults.
      "", "  ", "{", "[1,", R"({"a" 1})", "[1] x", "1e400", R"("\ud800")", "\"\xff\"", "/*c*/1"};
  for (const auto& text : kTexts) {
    SCOPED_TRACE(text);
    std::optional<Json> expected;
    std::string expected_error;
    try {
      expected = Json::parse(text);
    } catch (const Json::exception& e) {
      expected_error = e.what();
    }
    auto parsed = parse_json(text);
    const Json discarded_or_value = parse_json_or_discarded(text);
    if (expected) {
      ASSERT_TRUE(parsed) << parsed.error();
      EXPECT_EQ(parsed->dump(), expected->dump());  // the members' order too
      EXPECT_EQ(discarded_or_value.dump(), expected->dump());
    } else {
      ASSERT_FALSE(parsed);
      EXPECT_EQ(parsed.error(), expected_error);
      EXPECT_TRUE(discarded_or_value.is_discarded());
    }
  }
}

// The library's own builder searched every object for each new key and copied its members each
// time it grew: an object of 100,000 members took 21 s.
// The library's builder searched an object for every new key and copied its members as it grew:
// read that way, this object took minutes, past the test's time limit (json_bench has the
// figure).
TEST(ParseJson, AnObjectOfTwoHundredThousandMembersIsReadWhole) {
  std::string wide = "{";
  for (int i = 0; i < 200000; ++i) {
    wide += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":{\"v\":" + std::to_string(i) + "}";
  }
  wide += "}";
  auto parsed = parse_json(wide);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->size(), 200000u);
  EXPECT_EQ((*parsed)["k199999"]["v"], 199999);
}

// The growing object copied its members whole, so a value nested 200,000 deep followed by
// another member recursed once per level and overflowed the stack.
TEST(ParseJson, ADeeplyNestedMemberFollowedByOthersIsReadNotACrash) {
  const std::size_t kDepth = 200000;
  const std::string deep = std::string(kDepth, '[') + std::string(kDepth, ']');
  std::string members;
  for (int i = 0; i < 20; ++i) members += ",\"m" + std::to_string(i) + "\":" + deep;
  auto parsed = parse_json("{\"a\":" + deep + members + "}");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->size(), 21u);
  EXPECT_FALSE(parse_json_or_discarded("{\"a\":{\"b\":" + deep + ",\"c\":1}}").is_discarded());
}

struct AllowAll final : ParseAllowance {
  bool allow(std::size_t) override { return true; }
};

// A peer's text is checked before the library's parser sees it: what the library reads is read
// alike, and what it refuses is refused with a short text of our own instead of the library's,
// which copies what it read (up to the whole text) into its message.
TEST(ParseJsonBounded, ReadsWhatTheLibraryReadsAndRefusesTheRestWithAShortText) {
  const std::string kTexts[] = {
      // Read.
      "{}", " [ ] ", "null", "true", "false", "-1", "-0", "0e0", "1.5E+2", "2.5e-3",
      "18446744073709551615", "18446744073709551616", R"("a\u00e9\"\\\/\b\f\n\r\t")",
      R"("\ud83d\ude00")", "\xEF\xBB\xBF{\"bom\":1}", R"({"a":1,"b":[1,{"c":null}],"a":3})",
      "\"caf\xc3\xa9\"", "[1]\n",
      // Refused, by the scan.
      "", "  ", "{", "[1,", "[1,]", "{,}", R"({"a":1,})", R"({"a" 1})", R"({1:2})", "[1] x",
      "01", "1.", ".5", "+1", "-", "1e", "tru", "nul", "nope", "/*c*/1", "\"a\tb\"",
      R"("\x")", R"("\u12G4")", R"("\ud800")", R"("\ud800\u0041")", R"("\udc00")", "\"\xff\"",
      "\"open", std::string(kMaxJsonNumber + 1, '7'),
      // Refused by the library itself: the scan cannot tell that a number is too large.
      "1e400"};
  for (const auto& text : kTexts) {
    SCOPED_TRACE(text.substr(0, 40));
    auto library = parse_json(text);
    AllowAll allow;
    BoundedParse bounded = parse_json(text, 128, allow);
    EXPECT_FALSE(bounded.refused);
    if (library) {
      ASSERT_TRUE(bounded.value) << bounded.value.error();
      EXPECT_EQ(bounded.value->dump(), library->dump());
    } else {
      ASSERT_FALSE(bounded.value);
      EXPECT_LT(bounded.value.error().size(), 120u) << bounded.value.error();
      EXPECT_EQ(bounded.value.error().starts_with("[json.exception"), text == "1e400")
          << bounded.value.error();
    }
  }
}

TEST(ParseJsonBounded, FaultsSayWhatAndWhere) {
  const struct {
    std::string text;
    std::string error;
  } kCases[] = {
      {"", "unexpected end of input at byte 0"},
      {"[1,]", "expected a value at byte 3"},
      {R"({"a":1 "b":2})", "expected ',' or '}' at byte 7"},
      {"[1] x", "unexpected characters after the value at byte 4"},
      {"\"\x01\"", "control character in a text at byte 1"},
      {"[\"\xc3\"]", "invalid UTF-8 at byte 2"},
      {std::string(200, '[') + std::string(200, ']'), "nested more than 128 levels deep"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    AllowAll allow;
    EXPECT_EQ(parse_json(c.text, 128, allow).value.error(), c.error);
  }
}

}  // namespace
}  // namespace korvo_client
