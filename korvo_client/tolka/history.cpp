// korvo_client/tolka/history.cpp — merging fetched transcript pages into the shown list.
#include "korvo_client/tolka/history.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace korvo_client::tolka::history {

Merged older(std::span<const TranscriptItem> shown, std::vector<TranscriptItem> page, bool more) {
  if (shown.empty()) return {std::move(page), more};
  const std::uint64_t first = shown.front().id;
  // A page may overlap the shown list: with 5 and 6 shown, a page of 3, 4, 5 shrinks to 3 and 4,
  // so the shown copy of 5 stays.
  std::erase_if(page, [first](const TranscriptItem& item) { return item.id >= first; });
  if (page.empty()) return {std::vector<TranscriptItem>(shown.begin(), shown.end()), false};
  page.insert(page.end(), shown.begin(), shown.end());
  return {std::move(page), more};
}

Merged newest(std::span<const TranscriptItem> shown, bool shown_more,
              std::vector<TranscriptItem> page, bool page_more) {
  if (page.empty()) return {std::move(page), page_more};
  const std::uint64_t start = page.front().id;
  const auto kept_end = std::find_if(
      shown.begin(), shown.end(), [start](const TranscriptItem& item) { return item.id >= start; });
  std::vector<TranscriptItem> items(shown.begin(), kept_end);
  // Taken before the insert, since the page is not empty and `items` would then never be empty
  // either.
  const bool kept_some = !items.empty();
  items.insert(items.end(), std::make_move_iterator(page.begin()),
               std::make_move_iterator(page.end()));
  // The page's flag tells what lies before the page; once older shown items lead the list, the
  // shown flag describes its front.
  return {std::move(items), kept_some ? shown_more : page_more};
}

}  // namespace korvo_client::tolka::history
