#include "korvo_client/unicode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korvo_client::unicode {
namespace {

TEST(UnicodeUpperFirst, UsesTheFullCaseMapping) {
  const struct {
    std::string_view in, out;
  } kCases[] = {{"", ""},
                {"abc", "Abc"},
                {"Abc", "Abc"},
                {"ßig", "SSig"},
                {"éclair", "Éclair"},
                {"\xff"
                 "a",
                 "\xff"
                 "a"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(upper_first(c.in), c.out);
  }
}

TEST(UnicodeToLower, UsesTheFullCaseMappingAndKeepsBadBytes) {
  const struct {
    std::string_view text, lower;
  } kCases[] = {
      {"", ""},
      {"ReadMe.MD", "readme.md"},
      {"ÉCOLE", "école"},
      {"İstanbul", "i̇stanbul"},  // İ lower-cases to i and a combining dot above
      {"ΣΑΣ", "σας"},            // a final sigma
      {"ⱯA", "ɐa"},              // three bytes become two
      {"a\xFF"
       "B",
       "a\xFF"
       "b"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(to_lower(c.text), c.lower);
  }
  const std::string long_dotted_i = [] {
    std::string s;
    for (int i = 0; i < 1000; ++i) s += "\xC4\xB0";
    return s;
  }();
  EXPECT_EQ(to_lower(long_dotted_i).size(), 3000u);
  EXPECT_EQ(trim_white_space("\xE3\x80\x80 a b\n"), "a b");  // ideographic space
}

TEST(UnicodeToUpper, UsesTheFullCaseMappingAndKeepsBadBytes) {
  const struct {
    std::string_view text, upper;
  } kCases[] = {
      {"", ""},
      {"user_version", "USER_VERSION"},
      {"straße", "STRASSE"},  // one character becomes two
      {"ǆemal", "ǄEMAL"},     // a digraph takes its upper form, not its title form
      {"ﬁle", "FILE"},        // a ligature becomes two letters
      {"a\xFF"
       "b",
       "A\xFF"
       "B"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(to_upper(c.text), c.upper);
  }
}

TEST(UnicodeDecode, ReadsEveryByteSequenceWithoutStalling) {
  EXPECT_EQ(decode_at("é!", 0).code_point, U'é');
  EXPECT_EQ(decode_at("é!", 0).length, 2u);
  EXPECT_EQ(decode_at("a", 1).length, 0u);
  EXPECT_EQ(decode_at("\x80", 0).code_point, U'\uFFFD');
  EXPECT_EQ(decode_at("\x80", 0).length, 1u);
  EXPECT_EQ(decode_before("a€", 4).code_point, U'€');
  EXPECT_EQ(decode_before("a€", 4).length, 3u);
  EXPECT_EQ(decode_before("a\x80", 2).length, 1u);
  EXPECT_EQ(decode_before("a", 0).length, 0u);
}

TEST(UnicodeProperties, FollowTheUnicodeCharacterData) {
  EXPECT_TRUE(is_white_space(U'\u3000'));
  EXPECT_FALSE(is_white_space(U'\u200B'));  // zero width space is not White_Space
  EXPECT_TRUE(is_alphanumeric(U'ж'));
  EXPECT_TRUE(is_alphanumeric(U'\u00BD'));  // ½ is No
  EXPECT_FALSE(is_alphanumeric(U'_'));
  EXPECT_TRUE(is_uppercase(U'Ä'));
  EXPECT_FALSE(is_uppercase(U'ä'));
}

TEST(UnicodeGraphemes, StepsOverWholeClusters) {
  const std::string text = "e\u0301x\U0001F1E9\U0001F1EA\r\n";
  EXPECT_EQ(next_grapheme(text, 0), 3u);
  EXPECT_EQ(next_grapheme(text, 1), 3u);  // from inside a cluster to its end
  EXPECT_EQ(next_grapheme(text, 4), 12u);
  EXPECT_EQ(next_grapheme(text, 12), 14u);
  EXPECT_EQ(next_grapheme(text, 14), 14u);
  EXPECT_EQ(prev_grapheme(text, 14), 12u);
  EXPECT_EQ(prev_grapheme(text, 3), 0u);
  EXPECT_EQ(prev_grapheme(text, 0), 0u);
  EXPECT_TRUE(is_single_grapheme("\r\n"));
  EXPECT_FALSE(is_single_grapheme("ab"));
  EXPECT_FALSE(is_single_grapheme(""));
}

std::string encode_utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Unicode's own conformance data, from Debian's unicode-data package (scripts/setup installs it).
// A missing file fails the test: a silent skip would hide that the check never ran.
TEST(UnicodeGraphemes, PassesEveryLineOfGraphemeBreakTest) {
  const char* kPath = "/usr/share/unicode/auxiliary/GraphemeBreakTest.txt";
  std::ifstream in(kPath);
  ASSERT_TRUE(in) << "cannot read " << kPath << ": install the unicode-data package";
  std::string line;
  int cases = 0;
  int line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    line = line.substr(0, line.find('#'));
    std::istringstream tokens(line);
    std::string token;
    std::string text;
    std::vector<std::size_t> boundaries;
    while (tokens >> token) {
      if (token == "\xC3\xB7") {  // ÷, a boundary
        boundaries.push_back(text.size());
      } else if (token != "\xC3\x97") {  // ×, no boundary
        text += encode_utf8(static_cast<char32_t>(std::stoul(token, nullptr, 16)));
      }
    }
    if (text.empty()) continue;
    ++cases;
    SCOPED_TRACE(line_number);
    std::vector<std::size_t> forward{0};
    while (forward.back() < text.size()) forward.push_back(next_grapheme(text, forward.back()));
    EXPECT_EQ(forward, boundaries);
    std::vector<std::size_t> backward{text.size()};
    while (backward.back() > 0) backward.push_back(prev_grapheme(text, backward.back()));
    std::vector<std::size_t> reversed(boundaries.rbegin(), boundaries.rend());
    EXPECT_EQ(backward, reversed);
  }
  EXPECT_GT(cases, 500);
}

}  // namespace
}  // namespace korvo_client::unicode
