// korvo/gui/text_input/utf16_test.cpp — UTF-16 and byte offsets of the same text.
#include "korvo/gui/text_input/utf16.h"

#include <gtest/gtest.h>

#include <string_view>

namespace korvo::gui::text_input {
namespace {

// "a", "é" (2 bytes), "😀" (4 bytes, a surrogate pair), "b".
constexpr std::string_view kText =
    "a\xC3\xA9\xF0\x9F\x98\x80"
    "b";

TEST(Utf16, ConvertsOffsetsCharacterByCharacter) {
  const struct { std::size_t units, byte; } kCases[] = {{0, 0}, {1, 1}, {2, 3}, {4, 7}, {5, 8}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.units);
    EXPECT_EQ(utf16_to_byte(kText, c.units), c.byte);
    EXPECT_EQ(byte_to_utf16(kText, c.byte), c.units);
  }
  EXPECT_EQ(utf16_length(kText), 5u);
}

TEST(Utf16, OffsetsOutsideCharactersLandOnBoundaries) {
  // Inside the surrogate pair: the emoji's start; past the end: the text's length.
  EXPECT_EQ(utf16_to_byte(kText, 3), 3u);
  EXPECT_EQ(utf16_to_byte(kText, 99), kText.size());
  // A byte inside a character counts that character whole.
  EXPECT_EQ(byte_to_utf16(kText, 2), 2u);
  EXPECT_EQ(byte_to_utf16(kText, 99), 5u);
  // A stray continuation byte is one character of its own.
  EXPECT_EQ(utf16_length("\x80x"), 2u);
  EXPECT_EQ(utf16_to_byte("\x80x", 1), 1u);
}

}  // namespace
}  // namespace korvo::gui::text_input
