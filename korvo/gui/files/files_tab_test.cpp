// Visible rows, loading rows, fold states and the folded sets as the settings keep them.
#include "korvo/gui/files/files_tab.h"

#include <gtest/gtest.h>

namespace korvo::gui::files {
namespace {

// The name is what follows the last slash, so "/w/a/b" gives "b". A path without a slash is its
// own name, since npos + 1 wraps to 0.
TreeRow dir(std::string path, std::uint16_t depth, bool expanded = true) {
  return {path, path.substr(path.rfind('/') + 1), depth, true, expanded};
}
TreeRow file(std::string path, std::uint16_t depth) {
  return {path, path.substr(path.rfind('/') + 1), depth, false, false};
}

// /w
//   a/          0
//     b/        1
//       c.txt   2
//     d.txt     3
//   e/          4 (not loaded)
//   f.txt       5
FilesTree sample_tree() {
  // Depth first, each folder directly before its contents; the numbers drawn above are the indices
  // into this list.
  return {"/w",
          {dir("/w/a", 0), dir("/w/a/b", 1), file("/w/a/b/c.txt", 2), file("/w/a/d.txt", 1),
           dir("/w/e", 0, false), file("/w/f.txt", 0)}};
}

// Flattens the list as the view would walk it, from 0 to `list_items`. A loading row is written
// "~depth.number", so "~1.0" is the first one under a folder of depth 0.
std::vector<std::string> item_paths(const FilesTab& tab) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < tab.list_items; ++i) {
    auto item = tab.list_item(i);
    if (auto* row = std::get_if<TreeRow>(&item)) out.push_back(row->path);
    if (auto* skeleton = std::get_if<SkeletonItem>(&item)) {
      out.push_back("~" + std::to_string(skeleton->depth) + "." + std::to_string(skeleton->number));
    }
  }
  // One past the end must be nothing, which catches a `list_items` that is too small for the rows
  // there are.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(tab.list_item(tab.list_items)));
  return out;
}

TEST(FilesTabRows, FoldedFoldersAndExpansionsGiveTheListItems) {
  struct Case {
    const char* name;
    FoldedSet folded;
    std::optional<std::string> expanding;
    std::vector<std::string> items;
  };
  // The loading rows come straight after the folder being expanded and one level deeper than it:
  // "/w/a/b" has depth 1, so its rows read "~2.0" to "~2.2" and stand before the child it already
  // has. When the folder itself is hidden by a fold, none are added.
  const std::vector<Case> cases = {
      {"nothing folded",
       {},
       {},
       {"/w/a", "/w/a/b", "/w/a/b/c.txt", "/w/a/d.txt", "/w/e", "/w/f.txt"}},
      {"fold hides every deeper row", {"/w/a", "/w/a/b"}, {}, {"/w/a", "/w/e", "/w/f.txt"}},
      {"inner fold", {"/w/a/b"}, {}, {"/w/a", "/w/a/b", "/w/a/d.txt", "/w/e", "/w/f.txt"}},
      {"expanding a visible folder",
       {},
       "/w/e",
       {"/w/a", "/w/a/b", "/w/a/b/c.txt", "/w/a/d.txt", "/w/e", "~1.0", "~1.1", "~1.2",
        "/w/f.txt"}},
      {"expanding a nested folder",
       {},
       "/w/a/b",
       {"/w/a", "/w/a/b", "~2.0", "~2.1", "~2.2", "/w/a/b/c.txt", "/w/a/d.txt", "/w/e",
        "/w/f.txt"}},
      {"expanding a hidden folder", {"/w/a"}, "/w/a/b", {"/w/a", "/w/e", "/w/f.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FilesTab tab;
    EXPECT_FALSE(tab.update_visible_rows());  // no tree yet
    EXPECT_TRUE(std::holds_alternative<std::monostate>(tab.list_item(0)));
    tab.tree = sample_tree();
    tab.folded = c.folded;
    if (c.expanding) tab.expanding = PendingExpand{*c.expanding, Clock::now(), 0};
    // `visible` starts empty, so the first call with a tree has to report a change.
    EXPECT_TRUE(tab.update_visible_rows());
    EXPECT_EQ(item_paths(tab), c.items);
    // The same tree, folds and expansion give equal rows and an equal loading position, so the
    // view is not asked to redraw.
    EXPECT_FALSE(tab.update_visible_rows());  // nothing changed since
  }
}

TEST(FilesTabRows, AnExpansionEndingDropsItsLoadingRows) {
  FilesTab tab;
  tab.tree = sample_tree();
  tab.expanding = PendingExpand{"/w/e", Clock::now(), 0};
  ASSERT_TRUE(tab.update_visible_rows());
  // Six rows and three loading rows.
  EXPECT_EQ(tab.list_items, 9u);
  tab.expanding.reset();
  // The visible rows are the same as before, so this change is reported on account of the loading
  // rows alone. Clearing `expanding` does not touch `list_items` until this call.
  EXPECT_TRUE(tab.update_visible_rows());
  EXPECT_FALSE(tab.skeleton_shown);
  EXPECT_EQ(tab.list_items, 6u);
}

TEST(FilesTabRows, FoldStateOfAFolderRow) {
  // "/w/e" is in the set on purpose: its row is not expanded below, and the answer must still be 2
  // and not 1.
  const FoldedSet folded = {"/w/a", "/w/e"};
  EXPECT_EQ(fold_state(dir("/w/a", 0), folded), 1);
  EXPECT_EQ(fold_state(dir("/w/b", 0), folded), 0);
  EXPECT_EQ(fold_state(dir("/w/e", 0, false), folded), 2);
  EXPECT_EQ(fold_state(dir("/w/g", 0, false), folded), 2);
}

TEST(FilesTabFolded, SettingsAreSortedWithoutEmptySetsAndHoldTheCurrentOne) {
  FilesTab tab;
  // The paths are given out of order and one root has an empty list, so both the sorting and the
  // skipping show in the results.
  tab.restore(
      {{"local", {{"/w", {"/w/b", "/w/a"}}, {"/empty", {}}}}, {"devbox", {{"/w", {"/w/z"}}}}});
  EXPECT_FALSE(tab.folded_by_folder.contains({"local", "/empty"}));
  // Put in directly, past the check in restore(), so that folded_for_settings() has an empty set
  // of its own to leave out.
  tab.folded_by_folder[{"local", "/gone"}] = {};
  tab.machine.emplace(Machine{"devbox"});
  // The root "/srv" has no stored set, so the current folds must join the "/w" already kept for
  // devbox instead of replacing that machine's map.
  tab.tree = FilesTree{"/srv", {}};
  tab.folded = {"/srv/y", "/srv/x"};
  const FoldedSettings want = {{"local", {{"/w", {"/w/a", "/w/b"}}}},
                               {"devbox", {{"/w", {"/w/z"}}, {"/srv", {"/srv/x", "/srv/y"}}}}};
  EXPECT_EQ(tab.folded_for_settings(), want);
}

TEST(FilesTabFolded, ResetStashesUnderTheOldMachineAndKeepsMachinesApart) {
  FilesTab tab;
  tab.machine.emplace(Machine{});
  tab.tree = sample_tree();
  tab.folded = {"/w/a"};
  tab.doc = OpenDoc{"/w/f.txt"};
  tab.tree_error = "old";
  tab.last_refresh = Clock::now();
  // Fills the list first, so that the zero count expected after reset() is a real change.
  ASSERT_TRUE(tab.update_visible_rows());
  tab.reset();
  EXPECT_FALSE(tab.tree || tab.doc || tab.tree_error || tab.last_refresh);
  EXPECT_TRUE(tab.folded.empty());
  EXPECT_EQ(tab.list_items, 0u);
  EXPECT_TRUE(tab.list_to_top);
  // A default Machine is labelled "local", and reset() leaves `machine` set, so the folds are
  // found under the machine they were made on.
  EXPECT_EQ(tab.folded_by_folder.at({"local", "/w"}), FoldedSet{"/w/a"});

  tab.machine.emplace(Machine{"devbox"});
  // The same root on another machine: only the label in the key keeps the two sets apart.
  tab.tree = FilesTree{"/w", {}};
  tab.folded = {"/w/b"};
  tab.stash_folded();
  EXPECT_EQ(tab.folded_by_folder.at({"devbox", "/w"}), FoldedSet{"/w/b"});
  EXPECT_EQ(tab.folded_by_folder.at({"local", "/w"}), FoldedSet{"/w/a"});
  EXPECT_EQ(machine_label(std::nullopt), "");
  // An unset tab takes a result made for any machine; once set, a local tab and a remote one each
  // refuse another machine's.
  EXPECT_TRUE(machine_matches(std::nullopt, Machine{"x"}));
  EXPECT_FALSE(machine_matches(Machine{}, Machine{"x"}));
  EXPECT_FALSE(machine_matches(Machine{"y"}, Machine{"x"}));
}

TEST(FilesTabDoc, PlainViewIsAnEditedNonMarkdownTextInPreview) {
  FilesTab tab;
  EXPECT_FALSE(tab.is_plain_view());
  // Everything is_plain_view() asks for at once; the steps below take away one condition at a
  // time.
  tab.doc = OpenDoc{
      .path = "/w/a.rs", .content = DocText{}, .edit = Editing{}, .mode = ViewMode::Preview};
  EXPECT_TRUE(tab.is_plain_view());
  tab.doc->path = "/w/a.md";
  EXPECT_FALSE(tab.is_plain_view());
  // The path goes back to a plain one first, so that the missing edit is the only reason for the
  // last refusal.
  tab.doc->path = "/w/a.rs";
  tab.doc->edit = Viewing{};
  EXPECT_FALSE(tab.is_plain_view());
}

TEST(DocText, OnlyMarkdownPathsAreRendered) {
  int renders = 0;
  // Counts its calls and returns a null document, as this test looks at how often rendering
  // happens and not at what it yields.
  const MarkdownRenderer render = [&](std::string_view, bool) {
    ++renders;
    return std::shared_ptr<const RenderedMarkdown>();
  };
  const struct {
    const char* path;
    bool markdown, mdx;
  } kCases[] = {{"/w/a.md", true, false}, {"/w/a.mdx", true, true}, {"/w/a.rs", false, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    renders = 0;
    DocText doc = DocText::make("# hi\n", false, false, c.path, render);
    EXPECT_EQ(doc.markdown, c.markdown);
    EXPECT_EQ(doc.mdx, c.mdx);
    // Given a value beforehand, so that the check below sees set_text() drop it.
    doc.diff = line_diff::LineChanges{};
    doc.set_text("# edited\n", render);
    // One render from make() and one from set_text(); a path that is not Markdown never reaches
    // the renderer.
    EXPECT_EQ(renders, c.markdown ? 2 : 0);
    EXPECT_EQ(doc.text, "# edited\n");
    EXPECT_FALSE(doc.diff);  // the cached diff is stale
    EXPECT_TRUE(doc.rows_stale);
  }
}

TEST(DocText, EditableOnlyWholeUtf8AndAtMostOneMebibyte) {
  const struct {
    const char* what;
    std::size_t size;
    bool cut, replaced, editable;
  } kCases[] = {
      {"exactly 1 MiB", kEditableLimit, false, false, true},
      {"one byte more", kEditableLimit + 1, false, false, false},
      {"cut short", 10, true, false, false},
      {"bytes replaced", 10, false, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(editable(DocText::make(std::string(c.size, 'a'), c.cut, c.replaced, "/w/a.txt", {})),
              c.editable);
  }
}

}  // namespace
}  // namespace korvo::gui::files
