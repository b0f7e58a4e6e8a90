// The changed-file list and its rows in a test window: the loading and empty-filter states, the
// groups, the tree's folders and their clicks, the status letters and the row's controls.
#include "korvo/gui/diff/file_list.h"

#include <gtest/gtest.h>

#include "korvo/gui/diff/view_test_support.h"
#include "korvo/gui/style/internal/test_nodes.h"

namespace korvo::gui::diff {
namespace {

using namespace testing;
using style::internal::text_node;

// A 500 × 600 window whose body draws the list 400 px wide, or 200 px high when stacked. The body
// reads `side`, `lines` and the state at each draw, so a test changes them between draws and looks
// again. The lambda holds `this`, so the window has to stay where it was built.
struct ListWindow : ViewWindow {
  explicit ListWindow(DiffState s) : ViewWindow(std::move(s), QSizeF(500, 600)) {
    body = [this](const DiffViewInputs& in) {
      return render_file_list(in, lines, side, 400, 200);
    };
  }
  // Draws first, so a change made to the state just before the call is already on screen.
  bool shows(const std::string& text) {
    t.draw();
    return text_node(t.window(), text) != nullptr;
  }
  // Draws, finds the text's node and follows its style index into the same frame's style table.
  // Text that is not on screen gives nullopt, which fails a comparison with a colour instead of
  // reading a null node.
  std::optional<korvo_ui::Hsla> color_of(const std::string& text) {
    t.draw();
    const auto* n = text_node(t.window(), text);
    if (n == nullptr) return std::nullopt;
    return t.window().frame().text_styles[n->text_style].color;
  }
  bool side = true;
  korvo_ui::ListState lines;
};

// The files with no hunks: these tests look at the list and not at a diff body.
DiffState listed_state(std::vector<ChangedFile> files) { return state_with(std::move(files), {}); }

TEST(FileList, BeforeTheFirstListOnlyFourSkeletonBarsShow) {
  ListWindow w{DiffState{}};
  w.t.draw();
  // The row's width is worked back from the first bar, which takes 0.70 of it: a bar of 210 px
  // means a row of 300 px, so the second should measure 165 px.
  const double row = w.t.bounds("korvo-diff-skeleton-0")->width() / 0.70;
  const float widths[] = {0.70f, 0.55f, 0.80f, 0.50f};
  for (int i = 0; i < 4; ++i) {
    const auto b = w.t.bounds("korvo-diff-skeleton-" + std::to_string(i));
    ASSERT_TRUE(b) << i;
    EXPECT_NEAR(b->width(), row * widths[i], 1.0) << i;
  }
  EXPECT_FALSE(w.t.bounds("korvo-diff-skeleton-4"));
  // Nothing has been listed yet, which must not read as a filter that hid everything.
  EXPECT_FALSE(w.shows("No files match this filter"));
}

TEST(FileList, AFilterThatHidesEveryFileSaysWhatHidIt) {
  struct Case {
    const char* search;
    const char* message;
  };
  // The search is trimmed before it is used, so the message quotes zz without the spaces around
  // it.
  const Case cases[] = {{"   ", nullptr},  // blank: nothing is hidden
                        {" zz ", "No files match \u201czz\u201d"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    ListWindow w{listed_state({listed(Layer::Worktree, "a.txt")})};
    w.state.search = c.search;
    if (c.message) {
      EXPECT_TRUE(w.shows(c.message));
    } else {
      EXPECT_TRUE(w.shows("a.txt"));
    }
  }
  // Here the notes filter hides the file, which has no notes. The search is blank once trimmed, so
  // the message has no text to quote and uses its general wording.
  ListWindow w{listed_state({listed(Layer::Worktree, "a.txt")})};
  w.state.filter = FileFilter::WithNotes;
  w.state.search = "   ";
  EXPECT_TRUE(w.shows("No files match this filter"));
  ListWindow empty{listed_state({})};
  EXPECT_FALSE(empty.shows("No files match this filter")) << "no files at all: the body says so";
}

TEST(FileList, GroupsShowOnlyTheirVisibleFilesInLayerOrder) {
  // The layer holds three files and the search keeps two, so a header that counted the whole layer
  // would show 3.
  ListWindow w{listed_state({listed(Layer::Untracked, "n1.txt"), listed(Layer::Untracked, "n2.txt"),
                             listed(Layer::Untracked, "other.c")})};
  w.state.search = ".txt";
  EXPECT_TRUE(w.shows("UNTRACKED"));
  EXPECT_TRUE(w.shows("2")) << "the visible count, not the layer's";
  for (const char* absent : {"CONFLICTS", "STAGED", "CHANGES"}) EXPECT_FALSE(w.shows(absent));

  // The files come in a different order from the headings, so the order on screen has to come from
  // the grouping.
  ListWindow all{listed_state({listed(Layer::Untracked, "u.c"), listed(Layer::Staged, "s.c"),
                               listed(Layer::Conflict, "c.c"), listed(Layer::Worktree, "w.c")})};
  all.t.draw();
  // Starts below zero so that a first heading at the very top, at 0, still counts as further down.
  float last = -1;
  for (const char* heading : {"CONFLICTS", "STAGED", "CHANGES", "UNTRACKED"}) {
    const auto* n = text_node(all.t.window(), heading);
    ASSERT_NE(n, nullptr) << heading;
    EXPECT_GT(n->bounds.top(), last) << heading;
    last = n->bounds.top();
  }
}

TEST(FileList, TreeFoldersCollapsePerLayerAndStayOpenWhileSearching) {
  // Directory a holds nothing but b, so the two join into one folder line. The two src directories
  // share a path but lie in different layers.
  ListWindow w{listed_state({listed(Layer::Worktree, "a/b/c.txt"), listed(Layer::Staged, "src/x.c"),
                             listed(Layer::Worktree, "src/y.c")})};
  w.state.display = diff_model::FileDisplay::Tree;
  w.t.draw();
  ASSERT_TRUE(w.t.bounds("korvo-diff-folder-worktree-a/b")) << "a lone chain is one folder";
  w.t.click("korvo-diff-folder-worktree-a/b");
  EXPECT_EQ(w.state.collapsed.size(), 1u);
  EXPECT_FALSE(w.shows("c.txt"));
  EXPECT_EQ(w.state.focused_folder, (diff_model::LayerPath{Layer::Worktree, "a/b"}));
  w.t.click("korvo-diff-folder-worktree-a/b");
  EXPECT_TRUE(w.shows("c.txt"));
  // Opening a folder focuses it just as closing does.
  EXPECT_EQ(w.state.focused_folder, (diff_model::LayerPath{Layer::Worktree, "a/b"}));

  w.t.click("korvo-diff-folder-staged-src");
  EXPECT_FALSE(w.shows("x.c"));
  EXPECT_TRUE(w.shows("y.c")) << "the worktree's src is another key";
  // The staged src is still in the collapsed set here; the search only overrides it while drawing.
  w.state.search = " .c ";
  EXPECT_TRUE(w.shows("x.c")) << "a search expands every folder";
  // One command for each of the three clicks; typing a search sends none.
  EXPECT_EQ(w.commands, (std::vector<std::string>{"folder", "folder", "folder"}));
}

TEST(FileList, ATreeRowIsIndentedByDepthAndShowsNoDirectory) {
  // Directory a holds both b and d, so it cannot join with either. That puts a at depth 0, b at 1
  // and c.txt at 2.
  ListWindow w{listed_state({listed(Layer::Worktree, "a/b/c.txt"), listed(Layer::Worktree, "a/d/e.txt")})};
  w.state.display = diff_model::FileDisplay::Tree;
  w.t.draw();
  const float tree_left = w.t.bounds("korvo-diff-file-worktree-a/b/c.txt")->left();
  EXPECT_FALSE(w.shows("a/b"));
  w.state.display = diff_model::FileDisplay::List;
  w.t.draw();
  // The row has the same id in both displays, so the two left edges differ by the tree's indent
  // alone.
  const float flat_left = w.t.bounds("korvo-diff-file-worktree-a/b/c.txt")->left();
  EXPECT_NEAR(tree_left - flat_left, 44.0f, 0.5f) << "depth 2: 14 × 2 + 16";
  EXPECT_TRUE(w.shows("a/b")) << "the flat list shows the directory";
}

TEST(FileRow, StatusLettersAndTheirColours) {
  struct Case {
    Layer layer;
    const char* status;
    const char* letter;
    // A pointer to the theme's field, so that each case names its colour and the window's own
    // theme supplies the value.
    style::Rgba style::Theme::* color;
  };
  // The untracked case has status A yet shows a question mark, because the layer is looked at
  // before the status. AM is neither A nor D, so it keeps its text and takes the branch colour.
  const Case cases[] = {{Layer::Untracked, "A", "?", &style::Theme::ok},
                        {Layer::Conflict, "UU", "UU", &style::Theme::alert},
                        {Layer::Worktree, "A", "A", &style::Theme::ok},
                        {Layer::Worktree, "D", "D", &style::Theme::alert},
                        {Layer::Staged, "AM", "AM", &style::Theme::branch}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    ChangedFile file = listed(c.layer, "dir/f.c");
    file.status = c.status;
    ListWindow w{listed_state({file})};
    EXPECT_EQ(w.color_of(c.letter), style::to_hsla(w.theme.*c.color));
  }
}

TEST(FileRow, ControlsFollowTheLayer) {
  struct Case {
    Layer layer;
    bool stage;
    bool discard;
  };
  // A staged file's stage control is the one that unstages it. A conflict has neither control.
  const Case cases[] = {{Layer::Staged, true, false},
                        {Layer::Worktree, true, true},
                        {Layer::Untracked, true, true},
                        {Layer::Conflict, false, false}};
  for (const Case& c : cases) {
    const std::string word{korvo_client::diff::layer_wire_name(c.layer)};
    SCOPED_TRACE(word);
    ListWindow w{listed_state({listed(c.layer, "x")})};
    w.t.draw();
    EXPECT_EQ(w.t.bounds("korvo-diff-stage-" + word + "-x").has_value(), c.stage);
    EXPECT_EQ(w.t.bounds("korvo-diff-discard-" + word + "-x").has_value(), c.discard);
  }
  // Both controls lie inside a row that has a click of its own, so a click that went through would
  // add an "open" to the commands.
  ListWindow w{listed_state({listed(Layer::Staged, "x"), listed(Layer::Worktree, "y")})};
  w.t.draw();
  w.t.click("korvo-diff-stage-staged-x");
  w.t.click("korvo-diff-discard-worktree-y");
  EXPECT_EQ(w.commands, (std::vector<std::string>{"stage", "discard"}))
      << "the controls' clicks do not also open the file";
}

TEST(FileRow, NotesCountsAndTheViewedMark) {
  ChangedFile file = listed(Layer::Worktree, "dir/f.c", "fp");
  file.notes = 3;
  // A count that is present but 0, which is not the same value as an unset one.
  file.additions = 0;
  file.deletions = 5;
  file.viewed = true;
  ListWindow w{listed_state({file})};
  EXPECT_TRUE(w.shows("3 notes"));
  EXPECT_FALSE(w.shows("+0")) << "a row hides a count of 0";
  // The sign is U+2212, the minus sign, and not a hyphen.
  EXPECT_TRUE(w.shows("\u22125"));
  EXPECT_EQ(w.color_of("f.c"), style::to_hsla(w.theme.muted)) << "a viewed file's name";
  // Whatever this click does to the local mark, the file's own viewed flag is still true, and
  // either one is enough to mute the name.
  w.t.click("korvo-diff-viewed-worktree-dir/f.c");
  EXPECT_EQ(w.color_of("f.c"), style::to_hsla(w.theme.muted)) << "the daemon's mark holds";
  w.t.click("korvo-diff-file-worktree-dir/f.c");
  EXPECT_EQ(w.commands, (std::vector<std::string>{"viewed", "open"}));
}

TEST(FileList, SideBySideFillsThePageHeightAndStackedKeepsItsHeight) {
  ListWindow w{listed_state({listed(Layer::Worktree, "a")})};
  w.t.draw();
  EXPECT_EQ(w.t.bounds("korvo-diff-files")->width(), 400);
  EXPECT_EQ(w.t.bounds("korvo-diff-files")->height(), 600);
  w.side = false;
  w.t.draw();
  EXPECT_EQ(w.t.bounds("korvo-diff-files")->width(), 500);
  EXPECT_EQ(w.t.bounds("korvo-diff-files")->height(), 200);
}

TEST(FileList, OnlyTheLinesNearTheViewportAreBuilt) {
  std::vector<ChangedFile> files;
  for (int i = 0; i < 500; ++i) files.push_back(listed(Layer::Worktree, "f" + std::to_string(i)));
  ListWindow w{listed_state(std::move(files))};
  w.side = false;  // 200 px high
  w.t.draw();
  EXPECT_TRUE(w.t.bounds("korvo-diff-file-worktree-f0"));
  EXPECT_FALSE(w.t.bounds("korvo-diff-file-worktree-f100")) << "far below the viewport";
  EXPECT_EQ(w.lines.item_count(), 501u) << "the header and 500 files";
  // Much further than 501 lines reach, so the list has to stop at its last line.
  w.t.scroll("korvo-diff-files", QPointF(0, -100'000));
  EXPECT_TRUE(w.t.bounds("korvo-diff-file-worktree-f499")) << "scrolled to the end";
  EXPECT_FALSE(w.t.bounds("korvo-diff-file-worktree-f0"));

  w.state.search = "f42";  // f42 and f420 to f429
  w.t.draw();
  // Eleven files and their header. The list was at its end with 501 lines, so its count has to
  // shrink on this draw.
  EXPECT_EQ(w.lines.item_count(), 12u) << "the list follows the lines shown";
}

}  // namespace
}  // namespace korvo::gui::diff
