#include "korvo/gui/home_paths.h"

#include <gtest/gtest.h>

#include "testing/scoped_env.h"

namespace korvo::gui {
namespace {

TEST(AbbreviateHome, WritesTheHomeAsTilde) {
  const struct {
    std::string_view path, home, shown;
  } kCases[] = {
      {"/home/ann/src/app", "/home/ann/", "~/src/app"},
      {"/home/ann/src/app", "/home/ann", "~/src/app"},
      {"/home/ann", "/home/ann/", "~"},
      {"/home/ann/", "/home/ann", "~/"},
      {"/home/ann/src", "/home/ann//", "~/src"},
      {"/home/annex", "/home/ann/", "/home/annex"},
      {"/home/annex/x", "/home/ann", "/home/annex/x"},
      {"/srv/data", "/home/ann", "/srv/data"},
      {"/home/ann/x", "///", "/home/ann/x"},
      {"/home/ann/x", "", "/home/ann/x"},
      {"", "/home/ann", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.path << " with home " << c.home);
    EXPECT_EQ(abbreviate_home(c.path, c.home), c.shown);
  }
}

TEST(AbbreviateHomePath, ReadsHomeFromTheEnvironment) {
  {
    korvo_testing::ScopedEnv env({{"HOME", "/home/ann/"}});
    EXPECT_EQ(abbreviate_home_path("/home/ann/notes"), "~/notes");
  }
  {
    korvo_testing::ScopedEnv env({{"HOME", std::nullopt}});
    EXPECT_EQ(abbreviate_home_path("/home/ann/notes"), "/home/ann/notes");
  }
}

TEST(CapitalizeFirst, UsesTheFullUpperCaseMapping) {
  const struct {
    std::string_view text, capitalised;
  } kCases[] = {
      {"working", "Working"},
      {"\xC3\x9F"
       "e",
       "SSe"},                                     // sharp s → SS
      {"\xEF\xAC\x83x", "FFIx"},                   // the ligature ﬃ → FFI, three characters
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89t\xC3\xA9"},  // only the first é
      {"Done", "Done"},
      {"1st", "1st"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(capitalize_first(c.text), c.capitalised);
  }
}

}  // namespace
}  // namespace korvo::gui
