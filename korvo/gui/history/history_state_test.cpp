/*
 * Checks the state's transitions without a window, a daemon or git: answers are made by hand and
 * passed straight to the apply functions. The return values matter as much as the state, since
 * they tell the caller whether to redraw. Within a test the steps share one state, so each
 * expectation depends on the calls before it.
 */
#include "korvo/gui/history/history_state.h"

#include <gtest/gtest.h>

namespace korvo::gui::history {
namespace {

using korvo_client::git_status::GitCommit;

CommitList list_of(std::vector<std::string> ids, std::uint32_t limit = kPageSize) {
  CommitList list;
  list.identity.limit = limit;
  for (auto& id : ids) list.commits.push_back(GitCommit{.sha = std::move(id), .subject = "s"});
  return list;
}

TEST(CommitListAnswer, ChangesOnlyWhenWhatIsShownDiffers) {
  HistoryState state;
  state.list_in_flight = true;
  EXPECT_TRUE(apply_commit_list(state, list_of({"a", "b"})));
  EXPECT_FALSE(state.list_in_flight);
  EXPECT_FALSE(apply_commit_list(state, list_of({"a", "b"}))) << "the same list again";
  EXPECT_TRUE(apply_commit_list(state, list_of({"a", "b"}, 100))) << "another identity";

  // The ids and the identity stay the same here, so only the comparison of the commits' other
  // fields can report the change.
  CommitList renamed = list_of({"a", "b"}, 100);
  renamed.commits[1].subject = "other";
  EXPECT_TRUE(apply_commit_list(state, renamed)) << "a commit's text differs";

  EXPECT_TRUE(apply_commit_list(state, std::unexpected("git failed")));
  EXPECT_FALSE(apply_commit_list(state, std::unexpected("git failed"))) << "the same error";
  EXPECT_TRUE(state.list) << "an error keeps the list";
  // The list equals the stored one, so the true result comes from the cleared error alone.
  EXPECT_TRUE(apply_commit_list(state, renamed)) << "the error goes";
  EXPECT_FALSE(state.error);
}

TEST(CommitListAnswer, ASelectedCommitNoLongerListedIsDeselected) {
  HistoryState state;
  apply_commit_list(state, list_of({"a", "b"}));
  state.selected = "b";
  LoadedCommit shown;
  shown.view.hash = "b";
  state.detail = shown;
  // "b" is still listed, so the selection and its detail must survive a refresh.
  EXPECT_TRUE(apply_commit_list(state, list_of({"a", "b"})) == false);
  EXPECT_EQ(state.selected, "b");
  EXPECT_TRUE(apply_commit_list(state, list_of({"c", "a"})));
  EXPECT_FALSE(state.selected);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(state.detail));
}

TEST(CommitDetailAnswer, AppliesOnlyToTheSelectedCommit) {
  HistoryState state;
  // With nothing selected, no id matches and the answer is refused.
  EXPECT_FALSE(apply_commit_detail(state, "a", korvo_client::commit::CommitView{}));
  state.selected = "a";
  EXPECT_FALSE(apply_commit_detail(state, "b", korvo_client::commit::CommitView{}));
  // A failure is applied like a success: its text takes the place of the commit in the detail.
  EXPECT_TRUE(apply_commit_detail(state, "a", std::unexpected("bad object")));
  EXPECT_EQ(std::get<std::string>(state.detail), "bad object");
}

TEST(HistoryReset, KeepsTheListInFlightAndStartsPagingAgain) {
  HistoryState state;
  apply_commit_list(state, list_of({"a"}));
  state.selected = "a";
  state.folded = {1};
  state.focused_file = 1;
  state.page_limit = 150;
  // Set after apply_commit_list, which clears the flag. The reset must leave it set, because the
  // request is still out and only its answer may clear it.
  state.list_in_flight = true;
  state.last_refresh = std::chrono::steady_clock::now();
  reset_for_endpoint(state);
  EXPECT_FALSE(state.list);
  EXPECT_FALSE(state.selected);
  EXPECT_TRUE(state.folded.empty());
  EXPECT_FALSE(state.focused_file);
  EXPECT_EQ(state.page_limit, kPageSize);
  EXPECT_FALSE(state.last_refresh);
  EXPECT_TRUE(state.list_in_flight);
}

TEST(HistoryScroll, NearTheEndWithin240Px) {
  // The pairs sit on either side of the limit: -500 + 740 leaves exactly 240 and is near, while
  // 741 leaves 241 and is not. A list with nothing to scroll, {0, 0}, is near its end.
  const struct {
    float offset, overflow;
    bool near;
  } kCases[] = {
      {0, 0, true}, {0, 240, true}, {0, 241, false}, {-500, 740, true}, {-500, 741, false}};
  for (const auto& c : kCases) {
    HistoryState state;
    state.scroll = {c.offset, c.overflow};
    EXPECT_EQ(near_list_end(state), c.near) << c.offset << " " << c.overflow;
  }
}

}  // namespace
}  // namespace korvo::gui::history
