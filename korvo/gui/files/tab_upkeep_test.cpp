// Polling intervals, refresh counters, machine sync, saving folded sets and entry follow-ups.
#include "korvo/gui/files/tab_upkeep.h"

#include "korvo/gui/files/apply_refresh.h"

#include <gtest/gtest.h>

namespace korvo::gui::files {
namespace {

using namespace std::chrono_literals;

TEST(TabUpkeep, TheFirstOfTwoRefreshesIsDroppedAndPollingResumesAtTheInterval) {
  FilesTab tab;
  const auto t0 = Clock::now();
  EXPECT_TRUE(tree_poll_due(tab, t0, true));
  const auto first = begin_refresh(tab, t0);
  const auto second = begin_refresh(tab, t0);
  EXPECT_FALSE(tree_poll_due(tab, t0 + 1h, true));
  end_refresh(tab);
  // The second answer arrives first; the first is then dropped but still counted.
  TreeRow row{"/w/a", "a", 0, false, false};
  EXPECT_TRUE(apply_refresh(tab, second, TreeWithChanges{{"/w", {row}}, {}}, t0));
  end_refresh(tab);
  EXPECT_FALSE(apply_refresh(tab, first, TreeWithChanges{{"/w", {}}, {}}, t0));
  end_refresh(tab);  // never below 0
  EXPECT_EQ(tab.refreshes_pending, 0u);
  EXPECT_EQ(tab.tree->rows.size(), 1u);
  struct Case {
    bool active;
    bool expanding;
    Clock::duration interval;
  };
  for (const Case c : {Case{true, false, 2s}, Case{false, false, 10s}, Case{true, true, 120ms},
                       Case{false, true, 120ms}}) {
    tab.expanding.reset();
    if (c.expanding) tab.expanding = PendingExpand{"/w/a", t0 + 3s, second};
    EXPECT_FALSE(tree_poll_due(tab, t0 + c.interval - 1ms, c.active));
    EXPECT_TRUE(tree_poll_due(tab, t0 + c.interval, c.active));
  }
}

TEST(TabUpkeep, TheTabFollowsTheWindowsMachine) {
  FilesTab tab;
  EXPECT_TRUE(sync_machine(tab, Machine{}));
  EXPECT_FALSE(sync_machine(tab, Machine{}));
  tab.tree = FilesTree{"/w", {}};
  tab.folded = {"/w/a"};
  tab.last_refresh = Clock::now();
  EXPECT_TRUE(sync_machine(tab, Machine{"devbox"}));
  EXPECT_EQ(tab.machine, Machine{"devbox"});
  EXPECT_FALSE(tab.tree || tab.last_refresh);
  EXPECT_EQ(tab.folded_by_folder.at({"local", "/w"}), FoldedSet{"/w/a"});
}

TEST(TabUpkeep, FoldedSetsAreSavedOncePerChangeAndNeverWhenEqual) {
  FilesTab tab;
  tab.machine = Machine{};
  tab.tree = FilesTree{"/w", {}};
  EXPECT_FALSE(folded_to_save(tab, {}));  // not dirty
  tab.folded = {"/w/a"};
  tab.folded_dirty = true;
  auto saved = folded_to_save(tab, {});
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, (FoldedSettings{{"local", {{"/w", {"/w/a"}}}}}));
  EXPECT_FALSE(tab.folded_dirty);
  EXPECT_FALSE(folded_to_save(tab, {}));  // written once
  tab.folded_dirty = true;
  EXPECT_FALSE(folded_to_save(tab, *saved));  // an equal map is never written
}

TEST(TabUpkeep, EntryChangesRefreshAndMoveOrCloseTheDocument) {
  FilesTab tab;
  tab.tree = FilesTree{
      "/w", {{"/w/closed", "closed", 0, true, false}, {"/w/open", "open", 0, true, true}}};
  tab.folded = {"/w/closed"};
  auto created = entry_follow_up(tab, EntryChange::Created, "/w/closed/x", "");
  ASSERT_TRUE(std::holds_alternative<RefreshExpand>(created.refresh));
  EXPECT_EQ(std::get<RefreshExpand>(created.refresh).folder, "/w/closed");
  EXPECT_TRUE(tab.folded.empty());
  EXPECT_TRUE(tab.folded_dirty);
  EXPECT_TRUE(std::holds_alternative<RefreshRescan>(
      entry_follow_up(tab, EntryChange::Created, "/w/open/y", "").refresh));

  tab.doc = OpenDoc{"/w/open/sub/d.txt"};
  auto renamed = entry_follow_up(tab, EntryChange::Renamed, "/w/moved", "/w/open");
  EXPECT_EQ(renamed.load, "/w/moved/sub/d.txt");
  EXPECT_TRUE(std::holds_alternative<RefreshRescan>(renamed.refresh));

  entry_follow_up(tab, EntryChange::Deleted, "/w/op", "");
  EXPECT_TRUE(tab.doc);  // a sibling whose name starts the same
  entry_follow_up(tab, EntryChange::Deleted, "/w/open", "");
  EXPECT_FALSE(tab.doc);  // closed unasked
}

}  // namespace
}  // namespace korvo::gui::files
