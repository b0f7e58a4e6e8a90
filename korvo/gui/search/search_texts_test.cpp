// korvo/gui/search/search_texts_test.cpp — a result's detail line, the empty state the list picks,
// and the error lines with their labels.
#include "korvo/gui/search/search_texts.h"

#include <gtest/gtest.h>

namespace korvo::gui::search {
namespace {

TEST(SearchTexts, TheDetailLineJoinsOnlyThePartsPresent) {
  // Parts are missing at the front, in the middle and at the end, and in the last case everywhere,
  // so a stray separator would show in any position.
  const struct {
    DetailParts parts;
    std::string_view line;
  } kCases[] = {
      {{"app", "main", "build-box"}, "app · main · build-box"},
      {{"app", "", std::nullopt}, "app"},
      {{"", "main", std::nullopt}, "main"},
      {{"", "", "This computer"}, "This computer"},
      {{"", "", std::nullopt}, ""},
  };
  for (const auto& c : kCases) {
    // Names the failing case, since every pass of the loop reports the same source line.
    SCOPED_TRACE(c.line);
    EXPECT_EQ(detail_line(c.parts), c.line);
  }
}

TEST(SearchTexts, TheEmptyStateLooksAtTheUpdateTheTotalAndTheQueryOnly) {
  // The wording is spelled out again here, so a changed text in empty_text fails the test.
  const EmptyText indexing{"Indexing your sessions…",
                           "The first read of a large history can take a few seconds."};
  const EmptyText none{"No sessions yet",
                       "Sessions from Claude and Pi show up here once they have a prompt."};
  const EmptyText no_match{"No matching sessions", "Try fewer words, or clear the filters."};
  // {true, 0, "fix"} pins that an update of an empty index wins over the query, and {true, 4, ""}
  // that an update no longer matters once total is above 0.
  const struct {
    bool updating;
    std::uint64_t total;
    std::string_view query;
    EmptyText text;
  } kCases[] = {
      {true, 0, "", indexing},    {true, 0, "fix", indexing}, {true, 4, "", none},
      {false, 0, "", none},       {false, 9, "", none},       {false, 9, "fix", no_match},
      {true, 9, "fix", no_match},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.updating << " " << c.total << " " << c.query);
    // The defaulted == compares the string_views by their characters, so equal texts from separate
    // literals match.
    EXPECT_EQ(empty_text(c.updating, c.total, c.query), c.text);
  }
}

TEST(SearchTexts, ErrorLinesNameTheMachineByItsLabelInKeyOrder) {
  const std::vector<session_view::ScopeEntry> sources = {{"local", "This computer", std::nullopt},
                                                         {"m1", "Build box", std::nullopt}};
  // The map sorts by key (gone, index, local, m1), which puts "This computer" before "Build box"
  // although the labels alone would sort the other way. "gone" and "index" are not among the
  // sources and keep their keys as prefixes.
  const std::map<std::string, std::string> errors = {{"m1", "ssh: no route"},
                                                     {"index", "the index database failed: locked"},
                                                     {"gone", "no such machine"},
                                                     {"local", "no home directory"}};
  EXPECT_EQ(
      error_lines(errors, sources),
      (std::vector<std::string>{"gone: no such machine", "index: the index database failed: locked",
                                "This computer: no home directory", "Build box: ssh: no route"}));
}

}  // namespace
}  // namespace korvo::gui::search
