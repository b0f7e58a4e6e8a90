#include "korvo_protocol/frame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace korvo_protocol {
namespace {

struct WidthCase {
  std::string_view what;
  std::string_view text;
  std::size_t width;
};

void expect_widths(std::initializer_list<WidthCase> cases) {
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(symbol_width(c.text), c.width);
  }
}

TEST(SymbolWidth, SingleCharacters) {
  expect_widths({
      {"empty", "", 0},
      {"letter", "a", 1},
      {"bell", "\a", 1},
      {"escape", "\x1b", 1},
      {"C1 control", "\u0085", 1},
      {"no-break space", "\u00A0", 1},
      {"ambiguous middle dot", "\u00B7", 1},
      {"ambiguous greek", "\u03B1", 1},
      {"ambiguous circled digit", "\u2460", 1},
      {"han", "\u4E2D", 2},
      {"han extension B", "\U00020000", 2},
      {"unassigned in a wide plane", "\U0003FFFD", 2},
      {"ideographic full stop", "\u3002", 2},
      {"fullwidth exclamation", "\uFF01", 2},
      {"halfwidth ideographic full stop", "\uFF61", 1},
      {"hangul syllable", "\uD55C", 2},
      {"private use", "\U000F0000", 1},
      {"last code point", "\U0010FFFF", 1},
      {"emoji presentation", "\U0001F600", 2},
      {"text-default emoji", "\u2764", 1},
      {"lone modifier", "\U0001F3FD", 2},
      {"lone regional indicator", "\U0001F1FA", 1},
      {"khmer beyyal", "\u17D8", 3},
  });
}

TEST(SymbolWidth, ZeroWidthClasses) {
  expect_widths({
      {"lone combining acute", "\u0301", 0},
      {"enclosing circle", "\u20DD", 0},
      {"wide nonspacing mark", "\u3099", 0},
      {"zero width space", "\u200B", 0},
      {"zero width joiner", "\u200D", 0},
      {"soft hyphen", "\u00AD", 0},
      {"variation selector 16", "\uFE0F", 0},
      {"language tag", "\U000E0001", 0},
      {"hangul medial vowel", "\u1161", 0},
      {"hangul final consonant", "\u11AB", 0},
      {"hangul extended-B vowel", "\uD7B0", 0},
      {"hangul extended-B final", "\uD7FB", 0},
  });
}

TEST(SymbolWidth, WholeTextRules) {
  expect_widths({
      {"two letters", "ab", 2},
      {"two han", "\u4E2D\u6587", 4},
      {"mixed", "a\u4E2Db", 4},
      {"e with combining acute", "e\u0301", 1},
      {"CR LF", "\r\n", 1},
      {"LF CR", "\n\r", 2},
      {"CR LF then han", "\r\n\u4E2D", 3},
      {"hangul jamo syllable", "\u1112\u1161\u11AB", 2},
  });
}

TEST(SymbolWidth, EmojiSequences) {
  expect_widths({
      {"heart with VS16", "\u2764\uFE0F", 2},
      {"VS16 after a letter", "a\uFE0F", 1},
      {"VS15 on default emoji", "\u231A\uFE0E", 1},
      {"watch", "\u231A", 2},
      {"VS15 on grinning face", "\U0001F600\uFE0E", 1},
      {"thumbs up medium skin", "\U0001F44D\U0001F3FD", 2},
      {"text-default base with modifier", "\u261D\U0001F3FB", 2},
      {"modifier after a non-base", "\U0001F355\U0001F3FD", 4},
      {"flag", "\U0001F1FA\U0001F1F8", 2},
      {"three regional indicators", "\U0001F1FA\U0001F1F8\U0001F1FA", 3},
      {"two flags", "\U0001F1FA\U0001F1F8\U0001F1E9\U0001F1EA", 4},
      {"keycap one", "1\uFE0F\u20E3", 2},
      {"keycap hash", "#\uFE0F\u20E3", 2},
      {"keycap without VS16", "1\u20E3", 1},
      {"family ZWJ sequence", "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 2},
      {"rainbow flag", "\U0001F3F3\uFE0F\u200D\U0001F308", 2},
      {"technologist with skin tone", "\U0001F9D1\U0001F3FD\u200D\U0001F4BB", 2},
      {"heart on fire", "\u2764\uFE0F\u200D\U0001F525", 2},
      {"trailing ZWJ", "\U0001F468\u200D", 2},
      {"ZWJ then a letter", "\U0001F468\u200Da", 3},
      {"England tag flag", "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F",
       2},
      {"two emoji", "\U0001F600\U0001F600", 4},
  });
}

TEST(SymbolWidth, ScriptLigatures) {
  expect_widths({
      {"arabic lam alef", "\u0644\u0627", 1},
      {"arabic lam alef with hamza", "\u0644\u0623", 1},
      {"arabic lam, fatha, alef", "\u0644\u064E\u0627", 1},
      {"arabic lam ZWNJ alef", "\u0644\u200C\u0627", 2},
      {"arabic alef lam", "\u0627\u0644", 2},
      {"hebrew alef lamed", "\u05D0\u05DC", 1},
      {"hebrew lamed alef", "\u05DC\u05D0", 2},
      {"khmer coeng consonant", "\u1780\u17D2\u1780", 1},
      {"khmer two subscripts", "\u179F\u17D2\u178F\u17D2\u179A", 1},
      {"khmer coeng before a vowel sign", "\u1780\u17D2\u17B6", 2},
      {"tifinagh bi-consonant", "\u2D4E\u2D7F\u2D59", 1},
      {"tifinagh without joiner", "\u2D4E\u2D59", 2},
      {"buginese iya", "\u1A15\u1A17\u200D\u1A10", 1},
      {"buginese a i ya unjoined", "\u1A15\u1A17\u1A10", 2},
      {"old turkic ligature", "\U00010C32\u200D\U00010C03", 1},
      {"old turkic unjoined", "\U00010C32\U00010C03", 2},
      {"kirat rai AA E spells O", "\U00016D44\U00016D63\U00016D67", 2},
      {"kirat rai E E spells AI", "\U00016D44\U00016D67\U00016D67", 2},
      {"kirat rai AA E E spells AU", "\U00016D44\U00016D63\U00016D67\U00016D67", 2},
      {"kirat rai precomposed AU", "\U00016D44\U00016D6A", 2},
  });
}

TEST(SymbolWidth, InvalidUtf8CountsOneColumnPerByte) {
  expect_widths({
      {"stray byte", "\xFF", 1},
      {"lone continuation", "a\x80z", 3},
      {"truncated han", "\xE4\xB8", 2},
      {"truncated han then han", "\xE4\xB8\u4E2D", 4},
      {"overlong slash", "\xC0\xAF", 2},
      {"encoded surrogate", "\xED\xA0\x80", 3},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 4},
      {"broken sequence before a mark", "\xE4\xB8\u0301", 2},
  });
}

TEST(SymbolWidth, ArbitraryTextNeverExceedsItsByteCount) {
  // Texts put together from the fragments that drive the sequence rules, plus stray bytes. No text
  // is wider than its byte count (a 3-column character takes three bytes), which catches a
  // sequence rule that adds columns where it should rewrite them. A fixed seed reproduces.
  constexpr std::array<std::string_view, 16> kFragments = {
      "a",          "1",          "\r",     "\n",     "\u200D", "\uFE0F", "\uFE0E",   "\U0001F1FA",
      "\U0001F3FD", "\U0001F468", "\u261D", "\u0644", "\u0627", "\u17D2", "\xE4\xB8", "\xFF"};
  std::uint32_t state = 12345;
  const auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return state >> 16;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (std::uint32_t n = next() % 8; n > 0; --n) text += kFragments[next() % kFragments.size()];
    ASSERT_LE(symbol_width(text), text.size()) << testing::PrintToString(text);
  }
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(symbol_width(std::string(1, static_cast<char>(b))), 1u) << b;
  }
}

}  // namespace
}  // namespace korvo_protocol
