/*
 * These tests pin down the pure font-name functions: which names pass the monospace test, and what
 * the two list functions keep, in which order. They need no window or font system, only literal
 * names.
 */
#include "korvo/gui/appearances/font_families.h"

#include <gtest/gtest.h>

namespace korvo::gui::appearances {
namespace {

TEST(IsMonospace, KnowsTheWordsOfMonospaceNames) {
  // "Comic Code" passes through "code" alone, and "IOSEVKA" only after lowering. In "MONO\xC3\x89"
  // the word is complete before the extra bytes, while in "M\xC3\x98NO" they split it.
  const struct {
    std::string_view family;
    bool monospace;
  } kCases[] = {
      {"JetBrains Mono", true},
      {"SF Mono", true},
      {"Fira Code", true},
      {"Comic Code", true},
      {"IOSEVKA", true},
      {"Menlo", true},
      {"Ubuntu Mono", true},
      {"IBM Plex Mono", true},
      {"Helvetica", false},
      {"DejaVu Sans", false},
      {"Arimo", false},
      {"", false},
      // Only A-Z are lowered, so a non-ASCII capital does not spell a word.
      {"MONO\xC3\x89", true},
      {"Fira\xC3\x89", true},
      {"M\xC3\x98NO", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.family);
    EXPECT_EQ(is_monospace(c.family), c.monospace);
  }
}

TEST(FontLists, KeepOrderAndLeaveOutOnlyTheExactSystemEntry) {
  // "System" stands at both ends to show that each occurrence is left out, beside two near misses
  // that must stay.
  const std::vector<std::string> families = {"System",  "Arimo", "JetBrains Mono", "system",
                                             "System ", "Hack",  "System"};
  EXPECT_EQ(monospace_families(families), (std::vector<std::string>{"JetBrains Mono", "Hack"}));

  // The existing entry shows that the function appends and does not replace.
  std::vector<std::string> target = {"first"};
  families_without_system(target, families, false);
  EXPECT_EQ(target, (std::vector<std::string>{"first", "Arimo", "JetBrains Mono", "system",
                                              "System ", "Hack"}));
  std::vector<std::string> all;
  // With `keep_all` set even the repeated "System" comes through, so the result equals the input.
  families_without_system(all, families, true);
  EXPECT_EQ(all, families);
}

}  // namespace
}  // namespace korvo::gui::appearances
