// korvo/gui/history/history_state.h — the right sidebar's History tab as the event pump keeps it:
// the checkout's commit list of one endpoint (paged by 50), the selected commit and its
// contents, and how each worker answer is folded in. UI thread only; no I/O.
//   if (history::apply_commit_list(state, std::move(list))) cx.notify();
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "korvo/gui/history/commit_rows.h"
#include "korvo_client/commit.h"
#include "korvo_client/git_status.h"

namespace korvo::gui::history {

// The log grows by this many commits each time the list is scrolled to its end.
inline constexpr std::uint32_t kPageSize = 50;
// How close to its end the list must be scrolled before the next page is read.
inline constexpr float kPageAheadPx = 240;

// Which log was asked for: the checkout's branch, upstream and counts, and the page limit.
struct ListIdentity {
  korvo_client::git_status::GitStatus status{};
  std::uint32_t limit = kPageSize;
  friend bool operator==(const ListIdentity&, const ListIdentity&) = default;
};

struct CommitList {
  ListIdentity identity{};
  std::vector<korvo_client::git_status::GitCommit> commits{};
};

struct DetailLoading {};
// A commit as the commit view shows it: the record, each file's colouring (kept so that a fold
// asks for none), and the rows of the record with the files folded at the time.
struct LoadedCommit {
  korvo_client::commit::CommitView view;
  CommitColours colours;
  std::vector<CommitRow> rows;
};
using CommitDetail = std::variant<std::monostate, DetailLoading, LoadedCommit, std::string>;

// The commit list's scroll, as its list view last laid it out: `offset` is 0 at the top and
// negative when scrolled down; `overflow` is how far the list can scroll in all. Their sum is
// what is still below the bottom edge.
struct ListScroll {
  float offset = 0;
  float overflow = 0;
};
// A list not laid out yet with what it holds now: never near its end.
inline constexpr ListScroll kUnmeasuredScroll{0, std::numeric_limits<float>::infinity()};

struct HistoryState {
  // Whose log this is: none until the first upkeep; an absent endpoint is this computer's.
  std::optional<std::optional<std::string>> endpoint;
  std::optional<CommitList> list;
  std::optional<std::string> error;     // why the last list failed
  std::optional<std::string> selected;  // the selected commit's id
  CommitDetail detail;
  std::uint64_t detail_revision = 0;  // goes up when the detail's list must start at its top
  std::set<std::size_t> folded;       // the files of the detail whose bodies are hidden
  std::optional<std::size_t> focused_file;  // the file header clicked last
  std::uint32_t page_limit = kPageSize;
  bool list_in_flight = false;
  std::optional<std::chrono::steady_clock::time_point> last_refresh;
  ListScroll scroll;
};

// Same number of commits, each with the same id, subject, author, time and refs in order.
bool commits_equal(const std::vector<korvo_client::git_status::GitCommit>& a,
                   const std::vector<korvo_client::git_status::GitCommit>& b);

// A list answer; clears the in-flight flag. True when what the tab shows changed: a new error
// text, or a list unlike the last one (identity or commits); a selected commit that is no longer
// listed is deselected. The caller then loads the first commit when none is selected.
bool apply_commit_list(HistoryState& state, std::expected<CommitList, std::string> answer);

// A commit's contents, applied only while `id` is the selected commit, its rows built with the
// folds in force and `colours` (none: plain). True when applied.
bool apply_commit_detail(HistoryState& state, const std::string& id,
                         std::expected<korvo_client::commit::CommitView, std::string> detail,
                         CommitColours colours = {});

// Folds file `index` of the detail, or unfolds it, and makes it the focused file; a loaded
// commit's rows are rebuilt from its record and colours, and the list keeps its place.
void toggle_file(HistoryState& state, std::size_t index);

// Drops everything of the last endpoint; the page limit returns to 50. A list in flight stays
// in flight, so the next one is asked for only once its answer came (and was dropped).
void reset_for_endpoint(HistoryState& state);

// Whether the commit list is scrolled to within 240 px of its end.
bool near_list_end(const HistoryState& state);

}  // namespace korvo::gui::history
