// Tests of the shared JSON parser: the library's values and error texts, repeated keys, and the
// time and stack it takes on large and deep texts from a peer.
#include "korvo_client/json.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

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

}  // namespace
}  // namespace korvo_client
