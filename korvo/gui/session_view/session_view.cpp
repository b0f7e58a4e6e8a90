/*
 * Keeps one session page in step with the replies of background transcript reads. Opening a page
 * decides whether a loader may start; the first reply fills the page, and later ones, asked for
 * once the list nears its top, are merged into it. A reply is judged by status and loading_more,
 * so both must still describe the request when it arrives. The items, rows, list and expanded set
 * share one item order, so a merge shifts them together or rebuilds them.
 */
#include "korvo/gui/session_view/session_view.h"

#include <algorithm>
#include <utility>

#include <spdlog/spdlog.h>

#include "korvo/gui/jobs/overview_messages.h"
#include "korvo/gui/jobs/spawn.h"

namespace korvo::gui::session_view {
namespace {

using korvo_index::transcript::SessionTranscript;

// Comparing with half the cap first keeps the product from overflowing and lands exactly on the
// cap: if that is 128 MiB, 32 gives 64 and 64 gives 128.
std::uint64_t doubled(std::uint64_t limit) {
  return limit >= kMaxReadBytes / 2 ? kMaxReadBytes : limit * 2;
}

void warn_earlier_failed(std::string_view error) {
  spdlog::warn("session page: could not read earlier history: {}", error);
}

// The smallest offset at which `items` holds `head` in order; none when it never does.
std::optional<std::size_t> find_head(std::span<const Item> items, std::span<const Item> head) {
  if (head.size() > items.size()) return std::nullopt;
  for (std::size_t at = 0; at + head.size() <= items.size(); ++at) {
    if (std::equal(head.begin(), head.end(), items.begin() + static_cast<std::ptrdiff_t>(at))) {
      return at;
    }
  }
  return std::nullopt;
}

}  // namespace

SessionView::SessionView()
    : near_top(std::make_shared<std::atomic<bool>>(false)), list(0, kListOverdraw) {
  list.scroll_to_end();
  // The handler holds its own share of the flag, not a pointer to the page, so it stays valid when
  // the page is moved or assigned.
  list.on_scroll([flag = near_top](std::size_t first_visible) {
    if (first_visible < kNearTopRows) flag->store(true);
  });
}

SessionView SessionView::opened(korvo_index::IndexedSession session, PageOrigin origin,
                                bool consent, std::span<const std::string> index_machines,
                                std::span<const ScopeEntry> scope, const LoaderStart& start) {
  SessionView view;
  view.origin = origin;
  const bool reading_on = consent && std::find(index_machines.begin(), index_machines.end(),
                                               session.machine) != index_machines.end();
  const ScopeEntry* entry = find_scope(scope, session.machine);
  if (!reading_on) {
    view.status = {PageStatus::Kind::Message, std::string(kReadingOff)};
  } else if (entry == nullptr) {
    view.status = {PageStatus::Kind::Message, std::string(kMachineGone)};
  } else {
    view.remote = entry->target;
    auto started = start(LoadRequest{session.path, session.agent, view.remote, view.limit});
    if (!started) {
      view.status = {PageStatus::Kind::Message,
                     std::string(kReadFailedPrefix) + std::string(jobs::kSpawnFailed)};
    }
  }
  // Moved last, since the machine, path and agent are read from it above.
  view.session = std::move(session);
  return view;
}

void SessionView::on_transcript(jobs::TranscriptLoaded&& reply) {
  if (!session || session->path != reply.path) return;
  if (!reply.transcript) {
    if (status.kind == PageStatus::Kind::Loading) {
      status = {PageStatus::Kind::Message,
                std::string(kReadFailedPrefix) + reply.transcript.error()};
    } else {
      warn_earlier_failed(reply.transcript.error());
      truncated = false;  // no further load is tried
    }
  } else if (status.kind == PageStatus::Kind::Loading) {
    reset_list(std::move(*reply.transcript));
  } else if (loading_more) {
    // limit still has the value poll_earlier doubled for the request, so doubling it here gives
    // the budget this reply was read with.
    apply_transcript(std::move(*reply.transcript), doubled(limit));
  }
  loading_more = false;
}

void SessionView::poll_earlier(const LoaderStart& start) {
  // The flag is taken even when the checks below refuse a load, so a scroll during a running load
  // is not remembered; another one must raise it.
  const bool was_near_top = near_top->exchange(false);
  if (!was_near_top || status.kind != PageStatus::Kind::Loaded || !session || loading_more ||
      !truncated || limit >= kMaxReadBytes) {
    return;
  }
  loading_more = true;
  auto started = start(LoadRequest{session->path, session->agent, remote, doubled(limit)});
  if (!started) {
    warn_earlier_failed(jobs::kSpawnFailed);
    loading_more = false;
    truncated = false;
  }
}

void SessionView::reset_list(SessionTranscript transcript) {
  status = {PageStatus::Kind::Loaded, {}};
  rows = transcript_rows(transcript.entries, transcript.entries.size());
  list.reset(rows.size());
  list.scroll_to_end();
  expanded.clear();
  items = std::move(transcript.entries);
  truncated = transcript.truncated;
}

void SessionView::apply_transcript(SessionTranscript transcript, std::uint64_t new_limit) {
  limit = new_limit;
  const std::size_t old_count = items.size();
  const std::size_t new_count = transcript.entries.size();
  std::size_t offset = 0;
  if (old_count > 0) {
    const std::size_t window = std::min(old_count, kHeadWindow);
    const auto found = find_head(transcript.entries, std::span<const Item>(items).first(window));
    if (!found) return reset_list(std::move(transcript));
    offset = *found;
  }
  // With ten old items found at offset 2, at least twelve are needed; ten would mean the page's
  // last items are gone.
  if (new_count < old_count + offset) return reset_list(std::move(transcript));

  auto new_rows = transcript_rows(transcript.entries, new_count);
  // Counted in rows, not items, because the list is spliced by row.
  const std::size_t leading = static_cast<std::size_t>(
      std::count_if(new_rows.begin(), new_rows.end(),
                    [&](const TranscriptRow& row) { return row.item < offset; }));
  if (offset > 0) {
    list.splice(0, 0, leading);
    std::unordered_set<std::uint64_t> shifted;
    // Open calls are kept by item index: with offset 3, {2, 5} becomes {5, 8}.
    for (const std::uint64_t index : expanded) shifted.insert(index + offset);
    expanded = std::move(shifted);
  }
  // rows must still be the old ones here. Three leading and ten old rows make 13, so fifteen new
  // rows append two at 13.
  const std::size_t kept = leading + rows.size();
  if (new_rows.size() > kept) list.splice(kept, 0, new_rows.size() - kept);
  rows = std::move(new_rows);
  items = std::move(transcript.entries);
  truncated = transcript.truncated;
}

void SessionView::toggle_tool(std::uint64_t item) {
  if (!expanded.erase(item)) expanded.insert(item);
  const auto row = std::find_if(rows.begin(), rows.end(),
                                [&](const TranscriptRow& r) { return r.item == item; });
  if (row != rows.end()) list.remeasure(static_cast<std::size_t>(row - rows.begin()));
}

void SessionView::close() { *this = SessionView(); }

}  // namespace korvo::gui::session_view
