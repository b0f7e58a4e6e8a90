// korvo/gui/session_view/transcript_rows_test.cpp — where long messages are cut into rows.
#include "korvo/gui/session_view/transcript_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo::gui::session_view {
namespace {

using korvo_index::transcript::TranscriptEntry;
using P = RowPosition;

Item said(std::string text) { return Item{TranscriptEntry::Assistant{std::move(text), 0}}; }

std::string bytes(std::size_t n, char c = 'a') { return std::string(n, c); }

TEST(TranscriptRows, CutsMessagesAtBlankLinesOutsideFences) {
  // The blank line starts at byte 6 + 1600 + 1 = 1607, far enough in to cut, so only the open
  // fence prevents it. This opening is 1608 bytes long; with the 1605 that follow, the single row
  // ends at 3213.
  const std::string fence_open = "```sh\n" + bytes(1600) + "\n\n";
  const struct {
    std::string name;
    std::string text;
    // A range includes the newline that ends its piece but skips the blank line: 1600 letters and
    // a feed end at 1601, and the next piece starts at 1602. Two U+3000 take 6 bytes, so there the
    // next piece starts at 1601 + 6 + 1 = 1608.
    std::vector<TranscriptRow> rows;
  } kCases[] = {
      {"a blank line after 1600 of 3000 bytes",
       bytes(1600) + "\n\n" + bytes(1398),
       {{0, 0, 1601, P::First}, {0, 1602, 3000, P::Last}}},
      {"after 1200 bytes the piece is too short",
       bytes(1200) + "\n\n" + bytes(1798),
       {{0, 0, 3000, P::Whole}}},
      {"a blank line inside a fence never cuts",
       fence_open + bytes(1600) + "\n```\n",
       {{0, 0, fence_open.size() + 1605, P::Whole}}},
      {"``` closed by ~~~ is closed",
       "```\n" + bytes(1600) + "\n~~~\n\n" + bytes(10),
       {{0, 0, 1609, P::First}, {0, 1610, 1620, P::Last}}},
      {"a final blank line adds no empty row", bytes(1500) + "\n\n", {{0, 0, 1501, P::Whole}}},
      {"three pieces",
       bytes(1500) + "\n\n" + bytes(1500) + "\n\n" + "end",
       {{0, 0, 1501, P::First}, {0, 1502, 3003, P::Middle}, {0, 3004, 3007, P::Last}}},
      {"CR LF lines",
       bytes(1600) + "\r\n\r\n" + bytes(5),
       {{0, 0, 1602, P::First}, {0, 1604, 1609, P::Last}}},
      {"a line of U+3000 is blank",
       bytes(1600) + "\n\u3000\u3000\n" + bytes(5),
       {{0, 0, 1601, P::First}, {0, 1608, 1613, P::Last}}},
      {"an empty text is one empty row", "", {{0, 0, 0, P::Whole}}},
  };
  // Each text is the sole item of its list, so every expected row has item index 0.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<Item> items{said(c.text)};
    EXPECT_EQ(transcript_rows(items, 1), c.rows);
  }
}

TEST(TranscriptRows, ToolCallsAreOneRowAndOnlyTheFirstCountItemsCount) {
  const std::vector<Item> items{
      Item{TranscriptEntry::User{"hi", 0}},
      Item{TranscriptEntry::Tool{"Bash", "ls", std::nullopt, false, 0}},
      said("done"),
  };
  // A count of 2 leaves the third item out, and the tool call's range stays 0, 0 although it
  // carries text.
  EXPECT_EQ(transcript_rows(items, 2),
            (std::vector<TranscriptRow>{{0, 0, 2, P::Whole}, {1, 0, 0, P::Whole}}));
  // A count beyond the list is cut to its three items.
  EXPECT_EQ(transcript_rows(items, 99).size(), 3u);
}

}  // namespace
}  // namespace korvo::gui::session_view
