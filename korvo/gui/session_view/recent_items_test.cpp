// korvo/gui/session_view/recent_items_test.cpp — the recent lists' order and length.
#include "korvo/gui/session_view/recent_items.h"

#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

namespace korvo::gui::session_view {
namespace {

struct Recent {
  std::string name;
  std::string at;
};

std::vector<std::string> names(const std::vector<Recent>& items) {
  std::vector<std::string> out;
  for (const auto& item : items) out.push_back(item.name);
  return out;
}

// Returns a view into the item's own string. `keep_newest` reads all the times before it moves any
// item, so the view is never used after a move.
auto time_of = [](const Recent& r) -> std::string_view { return r.at; };

// 23 readable days in rising order plus two unreadable times make 25 items, so the newest ten run
// from d23 down to d14.
TEST(KeepNewest, TwentyFiveItemsKeepTheNewestTenOrFiveWithUnreadableTimesLast) {
  std::vector<Recent> items;
  for (int day = 1; day <= 23; ++day) {
    items.push_back({fmt::format("d{}", day), fmt::format("2024-03-{:02}T10:00:00Z", day)});
  }
  // Placed among the readable days, so an item that merely kept its place would be noticed.
  items.insert(items.begin() + 3, {"bad", "yesterday"});
  items.push_back({"empty", ""});
  ASSERT_EQ(items.size(), 25u);
  // The list is cut in place, so each length works on a copy of its own.
  auto first = items;
  keep_newest(first, kRecentFirst, time_of);
  EXPECT_EQ(names(first), (std::vector<std::string>{"d23", "d22", "d21", "d20", "d19", "d18",
                                                     "d17", "d16", "d15", "d14"}));
  auto second = items;
  keep_newest(second, kRecentSecond, time_of);
  EXPECT_EQ(second.size(), 5u);

  // As text, "zoned" would sort after "old", but its offset makes it 30 minutes older. "bad" and
  // "none" tie as oldest and keep their input order. With four items and a limit of ten, nothing
  // is cut.
  std::vector<Recent> few{{"bad", "?"}, {"old", "2024-01-01T00:00:00Z"}, {"none", ""},
                          {"zoned", "2024-01-01T01:30:00+02:00"}};  // 23:30 the day before
  keep_newest(few, kRecentFirst, time_of);
  EXPECT_EQ(names(few), (std::vector<std::string>{"old", "zoned", "bad", "none"}));
}

}  // namespace
}  // namespace korvo::gui::session_view
