// korvo/gui/session_view/recent_items.h — the recent lists the session pages show: newest first by
// each item's time text, cut to a list's length. A time that cannot be read counts as the oldest;
// items of equal time keep their order.
//   keep_newest(sessions, kRecentSessions, [](const auto& s) -> std::string_view { return s.at; });
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "korvo_index/timestamp.h"

namespace korvo::gui::session_view {

// The lengths of the first and the second recent list.
inline constexpr std::size_t kRecentFirst = 10;
inline constexpr std::size_t kRecentSecond = 5;

// Sorts `items` newest first by `time_of(item)` (a text as the transcript index reads times) and
// keeps the first `count`.
template <class T, class TimeOf>
void keep_newest(std::vector<T>& items, std::size_t count, TimeOf time_of) {
  auto seconds = [&](const T& item) {
    return korvo_index::scan::parse_timestamp(time_of(item))
        .value_or(std::numeric_limits<std::int64_t>::min());
  };
  std::vector<std::pair<std::int64_t, std::size_t>> keys;
  keys.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) keys.emplace_back(seconds(items[i]), i);
  std::ranges::stable_sort(keys, [](const auto& a, const auto& b) { return a.first > b.first; });
  if (keys.size() > count) keys.resize(count);
  std::vector<T> kept;
  kept.reserve(keys.size());
  for (const auto& key : keys) kept.push_back(std::move(items[key.second]));
  items = std::move(kept);
}

}  // namespace korvo::gui::session_view
