/*
 * Feeds literal JSON texts to the strict reader and compares what comes back exactly: values, end
 * offsets and error texts with their line and column. Most tests walk a table of cases through one
 * loop, so a new case is usually one more row. Error texts and positions are compared as whole
 * strings, so rewording a message or noticing a fault one character later fails here. The quoting
 * test also sends its output back through the reader, which ties writer and reader together.
 */
#include "korvo_client/strict_json.h"

#include <gtest/gtest.h>

#include <string>

namespace korvo_client::strict_json {
namespace {

TEST(StrictJson, KeepsEveryMemberInOrderWithWhereItEnded) {
  const std::string text = R"({"b":1, "a":[true,null],"b":"x"})";
  auto value = parse(text);
  // The streamed text is evaluated only when the assertion fails, so error() is not called on a
  // result that holds a value.
  ASSERT_TRUE(value.has_value()) << value.error().to_string();
  const auto* object = value->as_object();
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(object->size(), 3u);
  EXPECT_EQ((*object)[0].key, "b");
  EXPECT_EQ((*object)[1].key, "a");
  EXPECT_EQ((*object)[2].key, "b");
  // Offsets count from 0 and point just past the item: the key's closing quote is byte 3, giving
  // 4, and the digit is byte 5, giving 6.
  EXPECT_EQ((*object)[0].key_end, 4u);
  EXPECT_EQ((*object)[0].value.end, 6u);
  EXPECT_EQ(value->end, text.size());
  // The key occurs twice, with 1 and then "x"; the lookup must yield the later one.
  ASSERT_NE(find_last(*object, "b"), nullptr);
  EXPECT_EQ(*find_last(*object, "b")->as_string(), "x");
  EXPECT_EQ(find_last(*object, "c"), nullptr);
  const auto* items = (*object)[1].value.as_array();
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(*(*items)[0].as_bool(), true);
  EXPECT_TRUE((*items)[1].is_null());
}

TEST(StrictJson, IntegersStayExactAndEverythingElseIsFloat) {
  using Form = Number::Form;
  // The rows sit on both sides of each integer limit: one past the largest unsigned or below
  // INT64_MIN turns into Float instead of failing. "1E-400", too small for a double, is still
  // accepted, unlike "1e400" in the fault table.
  const struct {
    const char* text;
    Form form;
    std::uint64_t unsigned_value;
    std::int64_t negative_value;
  } kCases[] = {
      {"0", Form::Unsigned, 0, 0},
      {"18446744073709551615", Form::Unsigned, 18446744073709551615u, 0},
      {"18446744073709551616", Form::Float, 0, 0},
      {"-1", Form::Negative, 0, -1},
      {"-0", Form::Negative, 0, 0},
      {"-9223372036854775808", Form::Negative, 0, INT64_MIN},
      {"-9223372036854775809", Form::Float, 0, 0},
      {"2.5", Form::Float, 0, 0},
      {"1.0", Form::Float, 0, 0},
      {"1e3", Form::Float, 0, 0},
      {"1E-400", Form::Float, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    auto value = parse(c.text);
    ASSERT_TRUE(value.has_value()) << value.error().to_string();
    const auto* number = value->as_number();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->form, c.form);
    // Only the field that belongs to the form is compared, so the zeros in the Float rows are
    // filler.
    if (c.form == Form::Unsigned) {
      EXPECT_EQ(number->unsigned_value, c.unsigned_value);
    }
    if (c.form == Form::Negative) {
      EXPECT_EQ(number->negative_value, c.negative_value);
    }
  }
  EXPECT_DOUBLE_EQ(parse("1e3")->as_number()->float_value, 1000.0);
}

TEST(StrictJson, FaultsNameTheProblemAndWhereItWasNoticed) {
  // A null `error` marks text that must parse. Columns include the character at which the fault
  // was noticed: the "x" after the 14 characters of the object gives 15, while input that ends
  // early gives the count read so far, 0 for empty text.
  const struct {
    std::string text;
    const char* error;
  } kCases[] = {
      {R"({"cmd":"ping"}x)", "trailing characters at line 1 column 15"},
      {R"({"cmd":"ping"}  )", nullptr},
      {R"({"a" 1})", "expected `:` at line 1 column 6"},
      {R"({"a":1)", "EOF while parsing an object at line 1 column 6"},
      {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nux", "expected ident at line 1 column 3"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{\n\"a\":\n}", "expected value at line 3 column 1"},
      {"01", "invalid number at line 1 column 2"},
      {"-x", "invalid number at line 1 column 2"},
      {"1.e5", "invalid number at line 1 column 3"},
      {"1e400", "number out of range at line 1 column 5"},
      {"\"a\tb\"",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {R"("\q")", "invalid escape at line 1 column 3"},
      {R"("\udc00")", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\xC3\xA9\xFF\"", "invalid unicode code point at line 1 column 3"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    auto value = parse(c.text);
    if (c.error == nullptr) {
      EXPECT_TRUE(value.has_value()) << value.error().to_string();
      continue;
    }
    // Has to stop the test on failure, because error() below needs a result without a value.
    ASSERT_FALSE(value.has_value());
    EXPECT_EQ(value.error().to_string(), c.error);
  }
}

TEST(StrictJson, NestingStopsAtTheDepthLimit) {
  const auto nested = [](std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  };
  // 127 levels pass; at 128 the last opening bracket is refused, hence column 128 below.
  EXPECT_TRUE(parse(nested(kDepthLimit - 1)).has_value());
  auto refused = parse(nested(kDepthLimit));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().to_string(), "recursion limit exceeded at line 1 column 128");
  // Unclosed and far past the limit: the reader must return an error here instead of recursing
  // until the stack runs out.
  EXPECT_FALSE(parse(std::string(100000, '[')).has_value());
}

TEST(StrictJson, DecodesEscapesIncludingSurrogatePairs) {
  // The raw literal leaves the escapes for the reader to decode. The pair d83d, de00 combines to
  // U+1F600, four bytes in UTF-8.
  auto value = parse(R"("a\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00")");
  ASSERT_TRUE(value.has_value()) << value.error().to_string();
  EXPECT_EQ(*value->as_string(), "a\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(StrictJson, DescribesValuesForErrorTexts) {
  // Floats are named from their value, not their spelling: "1e3" becomes `1000.0`, and the sign of
  // negative zero stays.
  const struct {
    const char* text;
    const char* description;
    const char* kind;  // the same without the value
  } kCases[] = {
      {"null", "null", "null"},
      {"true", "boolean `true`", "boolean"},
      {"7", "integer `7`", "integer"},
      {"-1", "integer `-1`", "integer"},
      {"3.0", "floating point `3.0`", "floating point"},
      {"2.5", "floating point `2.5`", "floating point"},
      {"1e3", "floating point `1000.0`", "floating point"},
      {"-0.0", "floating point `-0.0`", "floating point"},
      {R"("3")", "string \"3\"", "string"},
      {R"("a\"b\\c\nd\u0001")", R"(string "a\"b\\c\nd\u{1}")", "string"},
      {"[1]", "sequence", "sequence"},
      {"{}", "map", "map"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    auto value = parse(c.text);
    ASSERT_TRUE(value.has_value()) << value.error().to_string();
    EXPECT_EQ(describe(*value), c.description);
    EXPECT_EQ(describe_kind(*value), c.kind);
  }
}

TEST(StrictJson, QuotesTextWithTheStandardEscapes) {
  // The explicit length 4 keeps the leading NUL, at which a plain C string would end.
  const struct {
    std::string text;
    std::string quoted;
  } kCases[] = {
      {"plain", R"("plain")"},
      {"\"\\/", R"("\"\\/")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
      {"\xC3\xA9\xE2\x80\xA8", "\"\xC3\xA9\xE2\x80\xA8\""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.quoted);
    std::string out;
    append_quoted(out, c.text);
    EXPECT_EQ(out, c.quoted);
    auto back = parse(out);
    ASSERT_TRUE(back.has_value()) << back.error().to_string();
    EXPECT_EQ(*back->as_string(), c.text);
  }
}

TEST(StrictJson, PositionsCountCharactersNotBytes) {
  // Seven bytes but five characters, since each accented letter takes two bytes.
  const std::string text = "\"\xC3\xA9\xC3\xA9\"x";
  EXPECT_EQ(parse(text).error().to_string(), "trailing characters at line 1 column 5");
  EXPECT_EQ(position_at("ab\ncd", 4).line, 2u);
  EXPECT_EQ(position_at("ab\ncd", 4).column, 1u);
}

}  // namespace
}  // namespace korvo_client::strict_json
