// Tests of transcript paging: older pages join in front without repeats, a fresh newest page
// keeps what was loaded before it.
#include "korvo_client/tolka/history.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korvo_client::tolka::history {
namespace {

using Ids = std::vector<std::uint64_t>;

// Items carry their origin in `text`, so that a test sees which copy of an id was kept.
std::vector<TranscriptItem> items(const Ids& ids, std::string_view from) {
  std::vector<TranscriptItem> out;
  for (auto id : ids) {
    TranscriptItem item;
    item.id = id;
    item.text = std::string(from) + std::to_string(id);
    out.push_back(std::move(item));
  }
  return out;
}

// Comparing these texts checks ids, order and origin at once: "s5" is the shown copy of item 5,
// "p5" the page's copy.
std::vector<std::string> texts(const Merged& merged) {
  std::vector<std::string> out;
  for (const auto& item : merged.items) out.push_back(item.text);
  return out;
}

// Read as signed, this value would sort below 1, so the rows that use it fail if ids are ever
// compared as signed integers.
constexpr std::uint64_t kHigh = (std::uint64_t{1} << 63) + 1;  // negative as a signed integer

// The rows with nothing to add pass `more` as true and expect false, which shows that the page's
// flag is overridden there. In the last row a signed comparison would drop item 1 as not older
// than the shown one.
TEST(HistoryOlder, PutsOnlyTheOlderPartOfThePageInFront) {
  const struct {
    const char* what;
    Ids shown;
    Ids page;
    bool more;
    std::vector<std::string> result;
    bool result_more;
  } kCases[] = {
      {"nothing shown: the page as it came", {}, {3, 4}, true, {"p3", "p4"}, true},
      {"older page in front", {5, 6}, {1, 2}, false, {"p1", "p2", "s5", "s6"}, false},
      {"overlap keeps the older part only",
       {5, 6},
       {3, 4, 5},
       true,
       {"p3", "p4", "s5", "s6"},
       true},
      {"nothing older: shown unchanged, no more", {5, 6}, {5, 6, 7}, true, {"s5", "s6"}, false},
      {"empty page: no more", {5}, {}, true, {"s5"}, false},
      {"ids compare unsigned",
       {kHigh},
       {1, kHigh - 1, kHigh},
       true,
       {"p1", "p" + std::to_string(kHigh - 1), "s" + std::to_string(kHigh)},
       true},
  };
  for (const auto& c : kCases) {
    // Names the row in a failure message, as all rows share the same two expectations.
    SCOPED_TRACE(c.what);
    const auto shown = items(c.shown, "s");
    const auto merged = older(shown, items(c.page, "p"), c.more);
    EXPECT_EQ(texts(merged), c.result);
    EXPECT_EQ(merged.more, c.result_more);
  }
}

// In each row `shown_more` and `page_more` differ, so `result_more` proves which of the two was
// taken. The last row expects "s1" to be kept with the shown flag; under a signed comparison 1
// would not be below the page's id, nothing would be kept, and both the list and the flag would
// come out wrong.
TEST(HistoryNewest, KeepsTheShownItemsBeforeThePageAndReplacesTheRest) {
  const struct {
    const char* what;
    Ids shown;
    bool shown_more;
    Ids page;
    bool page_more;
    std::vector<std::string> result;
    bool result_more;
  } kCases[] = {
      {"empty page: the conversation is empty", {1, 2}, true, {}, false, {}, false},
      {"page after everything shown keeps the shown more",
       {1, 2},
       true,
       {5, 6},
       false,
       {"s1", "s2", "p5", "p6"},
       true},
      {"page from the first shown id on stands alone",
       {3, 4},
       true,
       {3, 4, 5},
       false,
       {"p3", "p4", "p5"},
       false},
      {"page before everything shown stands alone",
       {3, 4},
       false,
       {1, 2},
       true,
       {"p1", "p2"},
       true},
      {"overlap: the page's copies win",
       {1, 2, 3, 4},
       false,
       {3, 4, 5},
       true,
       {"s1", "s2", "p3", "p4", "p5"},
       false},
      {"the kept run stops at the first item not below",
       {1, 5, 2},
       true,
       {4},
       false,
       {"s1", "p4"},
       true},
      {"nothing shown", {}, true, {7}, false, {"p7"}, false},
      {"ids compare unsigned",
       {1, kHigh},
       false,
       {kHigh},
       true,
       {"s1", "p" + std::to_string(kHigh)},
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto shown = items(c.shown, "s");
    // The page is built with the prefix "p" and moved in, while `shown` is only viewed through a
    // span.
    const auto merged = newest(shown, c.shown_more, items(c.page, "p"), c.page_more);
    EXPECT_EQ(texts(merged), c.result);
    EXPECT_EQ(merged.more, c.result_more);
  }
}

}  // namespace
}  // namespace korvo_client::tolka::history
