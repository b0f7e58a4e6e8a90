// korvo_client/tolka/history.h — how a fetched page of an agent conversation joins the items
// already shown: a page of older items goes in front without repeats, and a fresh newest page
// replaces the tail while the older pages loaded before stay. Items are ordered by their `id`.
// Pure: the shown items are copied, the page's items moved into the result.
//   auto merged = history::older(shown, std::move(page.items), page.more);
#pragma once

#include <span>
#include <vector>

#include "korvo_client/tolka/transcript.h"

namespace korvo_client::tolka::history {

// A transcript list, oldest first, and whether older items exist on the agent.
struct Merged {
  std::vector<TranscriptItem> items;
  bool more = false;
  friend bool operator==(const Merged&, const Merged&) = default;
};

// `page` was fetched as the items before the first shown one. Its items with an id below the
// first shown id go in front of the shown items, with the page's `more`; when none is older,
// the shown items stay and `more` is false: there is nothing older. With nothing shown, the page
// as it came.
Merged older(std::span<const TranscriptItem> shown, std::vector<TranscriptItem> page, bool more);

// `page` is the newest page fetched again. The shown items whose id is below the page's first id
// (taken from the oldest on, up to the first that is not) followed by the whole page; `more` is
// the shown list's when one of them was kept, else the page's. An empty page gives an empty list:
// the conversation is empty.
Merged newest(std::span<const TranscriptItem> shown, bool shown_more,
              std::vector<TranscriptItem> page, bool page_more);

}  // namespace korvo_client::tolka::history
