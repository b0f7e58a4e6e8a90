/*
 * Folds worker answers and clicks into HistoryState. The two apply functions return whether
 * anything changed, so that the caller can decide to redraw. A loaded commit's rows are derived
 * from its record, folds and colours, and are rebuilt here whenever one of these changes.
 */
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
  // An error on show counts as a change even when the list is the same, because its text now goes
  // away.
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
                         std::expected<korvo_client::commit::CommitView, std::string> detail,
                         CommitColours colours) {
  // Answers can come late: if "a" was asked for and "b" is selected by now, the answer for "a" is
  // dropped.
  if (!state.selected || *state.selected != id) return false;
  if (detail) {
    LoadedCommit loaded{*std::move(detail), std::move(colours), {}};
    // Built only after the moves, from the members of `loaded`, since the arguments no longer hold
    // the data.
    loaded.rows = commit_rows(loaded.view, state.folded, loaded.colours);
    state.detail = std::move(loaded);
  } else {
    state.detail = std::move(detail.error());
  }
  ++state.detail_revision;
  return true;
}

void toggle_file(HistoryState& state, std::size_t index) {
  // `erase` returns how many it removed: 0 means the file was unfolded, so it is folded now.
  if (!state.folded.erase(index)) state.folded.insert(index);
  state.focused_file = index;
  if (auto* loaded = std::get_if<LoadedCommit>(&state.detail)) {
    loaded->rows = commit_rows(loaded->view, state.folded, loaded->colours);
  }
}

// `endpoint` itself is left as it is; setting the new one is up to the caller.
void reset_for_endpoint(HistoryState& state) {
  state.list.reset();
  state.selected.reset();
  state.detail = std::monostate{};
  ++state.detail_revision;
  state.folded.clear();
  state.focused_file.reset();
  state.error.reset();
  state.page_limit = kPageSize;
  state.last_refresh.reset();
  state.scroll = {};
}

bool near_list_end(const HistoryState& state) {
  // Scrolled down by 500 of 740 px, the sum is -500 + 740 = 240, which still counts as near. An
  // infinite overflow never does.
  return state.scroll.offset + state.scroll.overflow <= kPageAheadPx;
}

}  // namespace korvo::gui::history
