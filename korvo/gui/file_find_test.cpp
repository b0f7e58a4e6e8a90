/*
 * Drives the find bar's model over small in-memory documents and checks the state it leaves. A
 * typical test builds a SharedText, calls open, after which the matches are already listed, then
 * steps, replaces or edits and reads the matches, the current index, the selection and the text.
 * Where a test expects a certain current match, it places the caret before opening, because the
 * caret decides the choice. State, query and document travel together through the calls, since the
 * cached matches hold for one query and one text revision.
 */
#include "korvo/gui/file_find.h"

#include <string>

#include <gtest/gtest.h>

namespace korvo::gui::file_find {
namespace {

using text_input::SharedText;

// The edits here carry this one fixed instant, so no result depends on the clock.
const text_input::Instant kNow{};

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(FileFind, SmartCaseAndNonOverlappingMatches) {
  // In "aaaa" the query "aa" matches at 0 and 2; the overlapping hit at 1 is skipped. A lower-case
  // query ignores case, while one capital makes the search exact, so "Note" finds one of three.
  // Case is not folded for É, which is why "é" finds one.
  const struct {
    std::string_view text, query;
    std::size_t count;
  } kCases[] = {
      {"aaaa", "aa", 2},          {"note NOTE Note", "note", 3}, {"note NOTE Note", "Note", 1},
      {"é É", "é", 1},            {"Foo foo", "foo", 2},         {"Foo foo", "Foo", 1},
      {"anything", "", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.query));
    SharedText doc(c.text);
    FindState state;
    open(state, c.query, doc);
    EXPECT_EQ(state.matches.size(), c.count);
  }
}

TEST(FileFind, TheCapShowsAPlusAndReplaceAllSaysMoreRemain) {
  const struct {
    std::size_t occurrences;
    std::string label, message;
  } kCases[] = {
      {6000, "1 of 5000+", "Replaced 5000, and more remain"},
      {5000, "1 of 5000", "Replaced 5000"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.occurrences);
    SharedText doc(repeat("x", c.occurrences));
    // With the caret at the start the first match becomes current, which gives the label its "1
    // of".
    doc.set_selection(0, 0);
    FindState state;
    open(state, "x", doc);
    EXPECT_EQ(match_count_label(state, "x"), c.label);
    state.current.reset();
    // substr(5) drops "1 of ", so "1 of 5000+" becomes "5000+ results", the label without a
    // current match.
    EXPECT_EQ(match_count_label(state, "x"), c.label.substr(5) + " results");
    auto done = replace_all(state, "x", doc, "y", kNow);
    ASSERT_TRUE(done);
    EXPECT_EQ(replaced_message(*done), c.message);
    // Of 6000 occurrences the last 1000 lie past the cap and stay "x"; with exactly 5000 nothing
    // is left over.
    EXPECT_EQ(doc.text(), repeat("y", 5000) + repeat("x", c.occurrences - 5000));
    EXPECT_EQ(doc.head(), 5000u) << "the caret ends after the rebuilt range";
  }
}

TEST(FileFind, LabelsForAnEmptyQueryAndNoResults) {
  SharedText doc("abc");
  FindState state;
  open(state, "zz", doc);
  EXPECT_EQ(match_count_label(state, "zz"), "No results");
  EXPECT_EQ(match_count_label(state, ""), "");
  EXPECT_FALSE(replace_all(state, "zz", doc, "y", kNow)) << "no matches: no edit";
  EXPECT_EQ(doc.text(), "abc");
}

TEST(FileFind, OpeningSelectsTheMatchNearestTheCaretAndStepsWrap) {
  SharedText doc("ab ab ab");
  // The matches start at 0, 3 and 6. The caret at 4 is inside the second, which starts before it,
  // so the third (index 2) is chosen.
  doc.set_selection(4, 4);
  FindState state;
  open(state, "ab", doc);
  ASSERT_EQ(state.current, 2u) << "the first match at or after the caret";
  EXPECT_EQ(doc.selection_range(), (std::pair<std::size_t, std::size_t>{6, 8}));
  EXPECT_TRUE(step(state, "ab", doc, true));
  EXPECT_EQ(state.current, 0u) << "forward from the last wraps to the first";
  EXPECT_TRUE(step(state, "ab", doc, false));
  EXPECT_EQ(state.current, 2u) << "backward from the first wraps to the last";

  // Without a current match: backward takes the last match before the caret, wrapping.
  state.current.reset();
  // No match starts before offset 0, so stepping backward has to wrap to the last one.
  doc.set_selection(0, 0);
  EXPECT_TRUE(step(state, "ab", doc, false));
  EXPECT_EQ(state.current, 2u);
}

TEST(FileFind, AnEditRenewsTheMatchesWithoutChoosingOne) {
  SharedText doc("one two one");
  FindState state;
  open(state, "one", doc);
  ASSERT_TRUE(state.current);
  EXPECT_FALSE(refresh(state, "one", doc)) << "same query and revision: cached";
  // The insertion gives the text a new revision, so the cache no longer holds. The query is the
  // same, so the new search lists three matches but selects none.
  doc.replace_range(0, 0, "one ", true, kNow);
  EXPECT_TRUE(refresh(state, "one", doc));
  EXPECT_EQ(state.matches.size(), 3u);
  EXPECT_FALSE(state.current);
}

TEST(FileFind, ReplaceOneMovesToTheNextMatch) {
  SharedText doc("cat cat cat");
  doc.set_selection(0, 0);
  FindState state;
  open(state, "cat", doc);
  replace_current(state, "cat", doc, "dog", kNow);
  EXPECT_EQ(doc.text(), "dog cat cat");
  EXPECT_EQ(state.matches.size(), 2u);
  // The caret stands at 3 after "dog". The list now holds the matches at 4 and 8, so the next one
  // has index 0, not 1.
  ASSERT_EQ(state.current, 0u) << "the first match after the caret";
  EXPECT_EQ(doc.selection_range(), (std::pair<std::size_t, std::size_t>{4, 7}));
}

TEST(FileFind, AMatchEndingInsideACharacterIsSelectedUpToItsBoundary) {
  SharedText doc("xé");
  FindState state;
  state.open = true;
  state.matches = {{1, 2}};  // the middle of é after some edit
  // The key names the present query and revision, so the hand-made match counts as up to date; a
  // new search for "x" would list {0, 1} instead. The two bytes of é are at 1 and 2, so an end of
  // 2 splits it and moves back to 1.
  state.cache_key.emplace("x", doc.revision());
  state.last_query = "x";
  ASSERT_TRUE(step(state, "x", doc, true));
  EXPECT_EQ(doc.selection_range(), (std::pair<std::size_t, std::size_t>{1, 1}));
}

TEST(FileFind, ClosingKeepsTheLastQueryAndSearchesAgainOnOpening) {
  SharedText doc("a a");
  FindState state;
  open(state, "a", doc);
  close(state);
  EXPECT_FALSE(state.open);
  EXPECT_TRUE(state.matches.empty());
  EXPECT_FALSE(state.cache_key);
  EXPECT_EQ(state.last_query, "a");
  EXPECT_FALSE(refresh(state, "a", doc)) << "closed: nothing to do";
  // The query equals last_query here, yet the matches must come back, because closing cleared the
  // cache key.
  open(state, "a", doc);
  EXPECT_EQ(state.matches.size(), 2u);
}

TEST(FileFind, OnlyAShortOneLineSelectionBecomesTheQuery) {
  // The limit is inclusive: 200 bytes pass and 201 do not.
  EXPECT_EQ(selection_query(std::string(200, 'q')), std::string(200, 'q'));
  EXPECT_FALSE(selection_query(std::string(201, 'q')));
  EXPECT_FALSE(selection_query(std::string("two\nlines")));
  EXPECT_FALSE(selection_query(std::nullopt));
}

}  // namespace
}  // namespace korvo::gui::file_find
