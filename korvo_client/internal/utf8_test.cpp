#include "korvo_client/internal/utf8.h"

#include <gtest/gtest.h>

namespace korvo_client::internal {
namespace {

constexpr std::string_view kFffd = "\xEF\xBF\xBD";

std::string r(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += kFffd;
  return out;
}

TEST(FromUtf8Lossy, ReplacesEachMaximalIllFormedSubpart) {
  const struct {
    std::string_view name;
    std::string bytes, text;
  } kCases[] = {
      {"ascii", "plain", "plain"},
      {"valid multibyte", "\xC3\xBC \xE2\x82\xAC \xF0\x9F\x98\x80",
       "\xC3\xBC \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"stray continuation", "a\200b", "a" + r(1) + "b"},
      {"invalid lead bytes", "\xC0\xC1\xF5\xFF", r(4)},
      {"truncated at the end", "ok\xE2\x82", "ok" + r(1)},
      {"truncated before ascii", "\xF0\x9F\x98x", r(1) + "x"},
      {"overlong three-byte", "\xE0\x80\x80", r(3)},
      {"surrogate", "\xED\xA0\x80", r(3)},
      {"past U+10FFFF", "\xF4\x90\x80\x80", r(4)},
      {"split character", "\xE2\x82", r(1)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(from_utf8_lossy(c.bytes), c.text);
  }
}

TEST(TrimWhiteSpace, CutsUnicodeWhiteSpaceAtBothEndsOnly) {
  const struct {
    std::string_view text, trimmed;
  } kCases[] = {
      {"", ""},
      {" \t\r\n\v\f", ""},
      {"  word  \n", "word"},
      {"two  words", "two  words"},
      {"\xC2\xA0\xE2\x80\x83x\xE3\x80\x80\xC2\x85", "x"},  // NBSP, em space, ideographic, NEL
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},                  // zero-width space is not White_Space
      {" \xFF ", "\xFF"},                                  // an invalid byte is kept
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(trim_white_space(c.text), c.trimmed);
  }
}

}  // namespace
}  // namespace korvo_client::internal
