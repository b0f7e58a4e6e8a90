#include "korvo/gui/history/history_state.h"

#include <algorithm>
#include <utility>

namespace korvo::gui::history {

bool commits_equal(const std::vector<korvo_client::git_status::GitCommit>& a,
                   const std::vector<korvo_client::git_status::GitCommit>& b) {
  return a.size() == b.size() && std::ranges::equal(a, b);
}

bool apply_commit_list(HistoryState& state, std::expected<CommitList, std::string> answer) {
  state.list_in_flight = false;
  if (!answer) {
    if (state.error == answer.error()) return false;
    state.error = std::move(answer.error());
    return true;
  }
  bool changed = state.error.has_value();
  state.error.reset();
  if (!state.list || state.list->identity != answer->identity ||
      !commits_equal(state.list->commits, answer->commits)) {
    changed = true;
  }
  state.list = *std::move(answer);
  if (state.selected) {
    const bool listed = std::ranges::any_of(
        state.list->commits, [&](const auto& commit) { return commit.sha == *state.selected; });
    if (!listed) {
      state.selected.reset();
      state.detail = std::monostate{};
      ++state.detail_revision;
      changed = true;
    }
  }
  return changed;
}

bool apply_commit_detail(HistoryState& state, const std::string& id,
                         std::expected<korvo_client::commit::CommitView, std::string> detail) {
  if (!state.selected || *state.selected != id) return false;
  if (detail) {
    state.detail = *std::move(detail);
  } else {
    state.detail = std::move(detail.error());
  }
  ++state.detail_revision;
  return true;
}

void reset_for_endpoint(HistoryState& state) {
  state.list.reset();
  state.selected.reset();
  state.detail = std::monostate{};
  ++state.detail_revision;
  state.expanded.clear();
  state.error.reset();
  state.page_limit = kPageSize;
  state.last_refresh.reset();
  state.scroll = {};
}

bool near_list_end(const HistoryState& state) {
  return state.scroll.offset + state.scroll.overflow <= kPageAheadPx;
}

}  // namespace korvo::gui::history
