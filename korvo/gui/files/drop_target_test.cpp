// The drop target's life, its hint, and the marks and chevrons of tree rows.
#include "korvo/gui/files/drop_target.h"

#include <gtest/gtest.h>

#include "korvo/gui/files/row_marks.h"

namespace korvo::gui::files {
namespace {

using namespace std::chrono_literals;
using korvo_client::diff::DiffLayer;

// Checks the drop target against invented instants, so that its 600 ms life is tested without
// waiting, and then the marks and chevrons of tree rows. The drop target tests set a target
// through set_drop_target or drag_move_over_row and read back the tab, the hint and the outline.
// The row tests fill a FileChanges or a FilesTab by hand and ask for the mark or chevron of single
// rows.
TEST(DropTarget, ASetReportsAChangeOnlyWhenTheFolderDiffers) {
  FilesTab tab;
  const auto t0 = Clock::time_point{} + 10s;
  EXPECT_TRUE(set_drop_target(tab, std::nullopt, t0)) << "no target before";
  EXPECT_FALSE(set_drop_target(tab, std::nullopt, t0 + 1ms));
  EXPECT_EQ(tab.drop_target->at, t0 + 1ms) << "renewed all the same";
  EXPECT_TRUE(set_drop_target(tab, "/w/src", t0 + 2ms));
  EXPECT_FALSE(set_drop_target(tab, "/w/src", t0 + 3ms));
  // The trailing slash alone makes this a change, though both spellings name the same folder.
  EXPECT_TRUE(set_drop_target(tab, "/w/src/", t0 + 4ms)) << "byte for byte";
}

TEST(DropTarget, ARowTakesTheDragOnItsLeftAndTopEdgesButNotItsRightAndBottom) {
  const RowBox row{10, 100, 210, 122};
  const struct {
    const char* name;
    double x, y;
    bool inside;
  } kCases[] = {
      {"middle", 100, 110, true},       {"left edge", 10, 110, true},
      {"top edge", 100, 100, true},     {"right edge", 210, 110, false},
      {"bottom edge", 100, 122, false}, {"above", 100, 99.5, false},
      {"left of it", 9.5, 110, false},
  };
  const auto t0 = Clock::time_point{} + 10s;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FilesTab tab;
    // Each case starts with a fresh tab, where a first set counts as a change, so the result is
    // true exactly when the point is inside.
    EXPECT_EQ(drag_move_over_row(tab, row, c.x, c.y, "/w/src", t0), c.inside);
    EXPECT_EQ(tab.drop_target.has_value(), c.inside);
  }
  // The row below, touching at y 122, takes the pointer there; a repeat changes nothing.
  FilesTab tab;
  // The same point (100, 122) was outside the row above as its bottom edge; here it is the top
  // edge and counts as inside.
  EXPECT_TRUE(drag_move_over_row(tab, {10, 122, 210, 144}, 100, 122, "/w/lib", t0));
  EXPECT_FALSE(drag_move_over_row(tab, {10, 122, 210, 144}, 100, 130, "/w/lib", t0 + 1ms))
      << "the same target: no redraw";
  EXPECT_TRUE(drag_move_over_row(tab, row, 100, 110, std::nullopt, t0 + 2ms))
      << "a file row: the root";
}

TEST(DropTarget, TheHintNamesTheFolderForSixHundredMillisecondsWhileADragIsOn) {
  const auto t0 = Clock::time_point{} + 10s;
  const struct {
    const char* name;
    std::optional<std::string> root;
    std::optional<std::string> folder;
    bool dragging;
    std::chrono::milliseconds age;
    std::optional<std::string> hint;
  } kCases[] = {
      {"trailing slashes", "/srv", "/srv/src//", true, 599ms, "Drop to upload into src"},
      {"at 600 ms it is gone", "/srv", "/srv/src//", true, 600ms, std::nullopt},
      {"a time after now is younger", "/srv", "/srv/src", true, -5s, "Drop to upload into src"},
      {"the root", "/srv/app/", std::nullopt, true, 0ms, "Drop to upload into app"},
      {"the root with no tree", std::nullopt, std::nullopt, true, 0ms,
       "Drop to upload into the root"},
      {"no drag", "/srv", "/srv/src", false, 0ms, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FilesTab tab;
    // Without a tree the hint has no root path to name and falls back to "the root".
    if (c.root) tab.tree = FilesTree{*c.root, {}};
    EXPECT_EQ(drop_hint(tab, c.dragging, t0), std::nullopt) << "no target yet";
    set_drop_target(tab, c.folder, t0);
    // An age of -5s puts the instant of reading before that of the set, and the target still
    // counts as live.
    EXPECT_EQ(drop_hint(tab, c.dragging, t0 + c.age), c.hint);
    if (c.folder) {
      // Hint and outline must come and go together. Root targets are left out, as they have no
      // folder path to ask about.
      EXPECT_EQ(is_drop_target_row(tab, *c.folder, c.dragging, t0 + c.age), c.hint.has_value());
    }
  }
}

TEST(RowMarks, FilesShowTheirGitStatusFoldersADotOfChangesInside) {
  FileChanges changes;
  changes.files["/w/new.txt"] = {"??", "new.txt", "", DiffLayer::Untracked};
  changes.files["/w/both.txt"] = {"UU", "both.txt", "", DiffLayer::Conflict};
  changes.files["/w/added.txt"] = {"A", "added.txt", "", DiffLayer::Staged};
  changes.files["/w/gone.txt"] = {"D", "gone.txt", "", DiffLayer::Worktree};
  changes.files["/w/edit.txt"] = {"M", "edit.txt", "", DiffLayer::Worktree};
  // Only /w/src is listed as holding changes, so /w/lib must come out without a dot.
  changes.dirs.insert("/w/src");
  using K = RowMark::Kind;
  const struct {
    const char* path;
    bool dir;
    RowMark mark;
  } kCases[] = {
      {"/w/new.txt", false, {K::Text, "?", MarkTone::Ok}},
      {"/w/both.txt", false, {K::Text, "UU", MarkTone::Alert}},
      {"/w/added.txt", false, {K::Text, "A", MarkTone::Ok}},
      {"/w/gone.txt", false, {K::Text, "D", MarkTone::Alert}},
      {"/w/edit.txt", false, {K::Text, "M", MarkTone::Branch}},
      {"/w/plain.txt", false, {}},
      {"/w/src", true, {K::Dot, "", MarkTone::Branch}},
      {"/w/lib", true, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    // The row's name "x" matches no entry, so the mark can only come from the path.
    EXPECT_EQ(row_mark(changes, TreeRow{c.path, "x", 0, c.dir, false}), c.mark);
  }
}

TEST(RowMarks, AFolderIsOpenWhileExpandingOrListedAndNotFolded) {
  FilesTab tab;
  const TreeRow listed{"/w/src", "src", 0, true, true};
  const TreeRow unlisted{"/w/lib", "lib", 0, true, false};
  // A file has no chevron at all, which is nullopt and not false.
  EXPECT_EQ(row_chevron_open(tab, TreeRow{"/w/a", "a", 0, false, false}), std::nullopt);
  EXPECT_EQ(row_chevron_open(tab, listed), true);
  EXPECT_EQ(row_chevron_open(tab, unlisted), false);
  tab.folded.insert("/w/src");
  // The row still says it is listed; the fold in the tab outranks that.
  EXPECT_EQ(row_chevron_open(tab, listed), false);
  // A pending expand shows the folder open before its children are listed.
  tab.expanding = PendingExpand{"/w/lib", {}, 1};
  EXPECT_EQ(row_chevron_open(tab, unlisted), true);
}

}  // namespace
}  // namespace korvo::gui::files
