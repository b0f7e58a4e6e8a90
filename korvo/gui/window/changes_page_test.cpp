// The Changes page inside a main window: the arrangement by width and the divider each one
// shows, the list width from the layout at opening, a divider press starting its drag, the
// header's count and tooltips, the search row, the status bar, the list's commands on the
// window, and the discard prompt that waits for its confirmation.
#include "korvo/gui/window/changes_page.h"

#include <gtest/gtest.h>

#include "korvo/gui/diff/test_state.h"
#include "korvo/gui/diff_refresh.h"
#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/changes_rows.h"
#include "korvo/gui/window/changes_view_state.h"
#include "korvo/gui/window/inline_dialog.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/root_test_support.h"
#include "korvo/gui/window/splitter_tracker.h"
#include "korvo/gui/window/window_test_support.h"
#include "korvo/ui_state.h"
#include "korvo_client/json.h"
#include "korvo_db/db.h"

namespace korvo::gui {
namespace {

using diff::testing::listed;
using diff::testing::state_with;
using diff_model::Layer;
using style::internal::text_node;
using testing::ShellFixture;

// A window whose Changes page is drawn alone in a test window `width` px wide.
struct PageWindow {
  // Two windows share one view: `root` owns it, `page` draws just the Changes page from it. The
  // callback captures `this`, so a `PageWindow` has to stay where it was built. The width is read
  // from the window at each draw and handed to `render_diff`.
  explicit PageWindow(float width = 700) : root(f, QSizeF(1200, 800)), page(f.ui(), QSizeF(width, 600)) {
    page.set_root_render([this](korvo_ui::Window& w) {
      return render_diff(*root.view, w, static_cast<float>(w.size().width()));
    });
  }
  KorvoView& view() { return *root.view; }
  diff_model::DiffState& changes() { return view().pages.changes.diff; }
  // Draws first, so it answers for the state as it is now and not for the last frame. Each call is
  // therefore also a frame, which matters where a test counts them.
  bool shows(const std::string& text) {
    page.draw();
    return text_node(page.window(), text) != nullptr;
  }
  // Also draws first, which gives elements their bounds; a click by id can safely follow a true
  // answer.
  bool has(std::string_view id) {
    page.draw();
    return page.bounds(id).has_value();
  }
  // Sends the command through `run_diff_command` inside an update of the view, without needing a
  // row or button on screen.
  void run(const diff::DiffCommand& command) {
    root.view.update([&](KorvoView& v, korvo_ui::Context& cx) { run_diff_command(v, cx, command); });
  }

  // `root` is opened from the fixture and `page` draws the view of `root`, so they are built in
  // this order and destroyed in reverse.
  ShellFixture f;
  testing::RootWindow root;
  korvo_ui::TestWindow page;
};

TEST(ChangesPage, TheWidthDecidesWhereTheListStands) {
  struct Case {
    float width;
    const char* divider;
    const char* absent;
    double list_width;  // 0: the page's width (stacked)
  };
  // The border is at 640 px and belongs to the side-by-side form: at 639 the list takes the whole
  // width above the diff, at 640 it's a 280 px column. The column doesn't grow with the page, as
  // 700 shows.
  const Case cases[] = {{639, "korvo-diff-divider", "korvo-diff-side-divider", 639},
                        {640, "korvo-diff-side-divider", "korvo-diff-divider", 280},
                        {700, "korvo-diff-side-divider", "korvo-diff-divider", 280}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    PageWindow w(c.width);
    w.changes() = state_with({listed(Layer::Worktree, "a.txt")}, {});
    EXPECT_TRUE(w.has(c.divider));
    EXPECT_FALSE(w.has(c.absent));
    EXPECT_NEAR(w.page.bounds("korvo-diff-files")->width(), c.list_width, 0.5);
    // Drawing leaves the page's width in the splitter state, where the drag code can find it
    // without asking the window.
    EXPECT_FLOAT_EQ(w.view().splitters.changes_panel_width, c.width) << "for the drag's range";
  }
}

TEST(ChangesPage, ADividerPressRecordsWhereItsDragBegan) {
  PageWindow side(1000);
  side.changes() = state_with({listed(Layer::Worktree, "a.txt")}, {});
  // A stored width below the minimum is shown as the minimum. The drag has to start from the shown
  // 180; starting from the stored 100 would make the divider jump by 80 px at the first move.
  side.view().splitters.diff_list_width = 100.0f;  // shown as 180
  side.page.draw();
  EXPECT_NEAR(side.page.bounds("korvo-diff-files")->width(), 180, 0.5);
  const QPointF at = side.page.center_of("korvo-diff-side-divider");
  side.page.mouse_down_at(at);
  ASSERT_TRUE(side.view().splitters.diff_list_width_drag);
  EXPECT_FLOAT_EQ(side.view().splitters.diff_list_width_drag->start_pointer, at.x());
  EXPECT_FLOAT_EQ(side.view().splitters.diff_list_width_drag->start_size, 180);
  side.page.mouse_up_at(at);

  PageWindow stacked(600);
  stacked.changes() = state_with({listed(Layer::Worktree, "a.txt")}, {});
  // The stacked form keeps its own size and its own drag record, and measures along y instead of
  // x. 150 is within its bounds, so it's shown as stored.
  stacked.view().splitters.diff_list_height = 150;
  stacked.page.draw();
  EXPECT_NEAR(stacked.page.bounds("korvo-diff-files")->height(), 150, 0.5);
  const QPointF on = stacked.page.center_of("korvo-diff-divider");
  stacked.page.mouse_down_at(on);
  ASSERT_TRUE(stacked.view().splitters.diff_list_drag);
  EXPECT_FLOAT_EQ(stacked.view().splitters.diff_list_drag->start_pointer, on.y());
  EXPECT_FLOAT_EQ(stacked.view().splitters.diff_list_drag->start_size, 150);
  stacked.page.mouse_up_at(on);
}

TEST(ChangesPage, HeaderSearchRowAndStatusBar) {
  PageWindow w;
  EXPECT_FALSE(w.has("korvo-diff-search")) << "no list yet";
  // A list that has arrived but is empty hides the search row too, the same as having no list at
  // all.
  w.changes() = state_with({}, {});
  EXPECT_FALSE(w.has("korvo-diff-search")) << "no files";
  w.changes() = state_with({listed(Layer::Worktree, "a.txt")}, {diff::testing::hunk(1, 1, {"+x"})},
                           {diff::testing::note("A", 1, 1)});
  EXPECT_TRUE(w.has("korvo-diff-search"));
  EXPECT_FALSE(w.has("korvo-diff-search-clear"));
  EXPECT_TRUE(w.shows("1 open notes"));
  EXPECT_FALSE(w.shows("Refreshing…"));
  // No tick follows the click, so the refresh is still pending when the next frame is drawn and
  // the status bar can be seen showing it.
  w.page.click("korvo-diff-refresh");
  EXPECT_TRUE(w.shows("Refreshing…")) << "the status bar";
  w.page.click("korvo-diff-view");
  EXPECT_EQ(w.changes().display, diff_model::FileDisplay::Tree);

  // The filter text is trimmed for both the search and the message, so " zz " is reported as "zz".
  // Changing the field is enough; the test presses no key to apply it.
  w.view().fields.changes_filter.update(
      [](text_input::TextInput& field, korvo_ui::Context& cx) { field.set_text(" zz ", cx); });
  EXPECT_TRUE(w.shows("No files match \u201czz\u201d")) << "typing filters the list";
  ASSERT_TRUE(w.has("korvo-diff-search-clear"));
  w.page.click("korvo-diff-search-clear");
  EXPECT_TRUE(w.changes().search.empty());
  EXPECT_FALSE(w.has("korvo-diff-search-clear"));
}

TEST(ChangesPage, HeaderMenusOpenCloseAndChoose) {
  using namespace std::chrono_literals;
  PageWindow w;
  w.changes() = state_with({listed(Layer::Worktree, "a.txt")}, {});
  // The first frame gives the header's buttons their bounds, without which the click has nowhere
  // to land.
  w.page.draw();
  w.page.click("korvo-diff-filter");
  EXPECT_EQ(w.changes().header_menu, diff_model::HeaderMenu::Filter);
  ASSERT_TRUE(w.has("korvo-diff-menu"));
  EXPECT_NEAR(w.page.bounds("korvo-diff-menu")->width(), 13 + 155, 0.5) << "S + 155";
  EXPECT_TRUE(w.shows("Show unviewed"));
  EXPECT_TRUE(w.shows("Show all"));
  w.page.click("korvo-diff-filter-Unviewed");
  EXPECT_EQ(w.changes().filter, diff_model::FileFilter::Unviewed);
  EXPECT_EQ(w.changes().layout, diff_model::DiffLayout::Auto) << "the layout is untouched";
  EXPECT_FALSE(w.has("korvo-diff-menu"));

  // The press outside the open menu lands on its own trigger: it stays closed.
  w.page.click("korvo-diff-layout");
  ASSERT_TRUE(w.has("korvo-diff-menu"));
  w.page.click("korvo-diff-layout");
  EXPECT_FALSE(w.has("korvo-diff-menu"));
  // The fixture's clock moves only when told to, so the clicks before this happen at the same
  // instant. After 250 ms the trigger opens the menu again.
  w.f.clock.advance(250ms);
  w.page.click("korvo-diff-layout");
  EXPECT_TRUE(w.has("korvo-diff-menu")) << "250 ms after the dismissal it opens";
  w.page.click("korvo-diff-layout-Split");
  EXPECT_EQ(w.changes().layout, diff_model::DiffLayout::Split);
  // A new layout rearranges the rows, so the view is asked to bring the cursor back into sight.
  EXPECT_TRUE(w.changes().scroll_to_cursor);
}

TEST(ChangesPage, TheListsCommandsReachTheWindow) {
  PageWindow w;
  w.changes() = state_with({listed(Layer::Worktree, "src/a.txt"), listed(Layer::Staged, "b.txt")}, {});
  // Folders are keyed by layer and path together, so "src" in the worktree can be collapsed while
  // a "src" in another layer stays open. The toggle also moves the focus to that folder.
  w.run(diff::FolderToggled{{Layer::Worktree, "src"}});
  EXPECT_TRUE(w.changes().collapsed.contains({Layer::Worktree, "src"}));
  EXPECT_EQ(w.changes().focused_folder, (diff_model::LayerPath{Layer::Worktree, "src"}));
  w.run(diff::ViewedToggled{"f1"});
  EXPECT_TRUE(w.changes().viewed.contains("f1"));
  // `FoldToggled` names no file and acts on the selected one, so a selection has to exist before
  // the command runs and before it's dereferenced below.
  ASSERT_TRUE(w.changes().selection);
  w.run(diff::FoldToggled{});
  EXPECT_TRUE(w.changes().folded.contains(*w.changes().selection));
}

TEST(ChangesPage, DiscardAsksFirstAndOnlyForWorkingTreeAndUntrackedFiles) {
  PageWindow w;
  w.changes() = state_with({listed(Layer::Untracked, "new.c"), listed(Layer::Staged, "s.c")}, {});
  // Two refusals that raise no prompt: a staged file that is in the list, and an untracked path
  // that isn't. The layer and the presence in the list are both checked before the question is
  // asked.
  w.run(diff::DiscardPressed{{Layer::Staged, "s.c"}});
  EXPECT_FALSE(w.view().menu_prompt) << "a staged file has no discard";
  w.run(diff::DiscardPressed{{Layer::Untracked, "gone.c"}});
  EXPECT_FALSE(w.view().menu_prompt) << "no longer listed";
  w.run(diff::DiscardPressed{{Layer::Untracked, "new.c"}});
  ASSERT_TRUE(w.view().menu_prompt);
  EXPECT_EQ(w.view().menu_prompt->title, "Discard changes");
  // The prompt carries the repository, the path and whether git tracks the file. new.c is
  // untracked, hence `tracked` is false.
  const auto* kind = std::get_if<DiscardChanges>(&w.view().menu_prompt->kind);
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->repository, "/src/app");
  EXPECT_EQ(kind->path, "new.c");
  EXPECT_FALSE(kind->tracked);
  EXPECT_TRUE(w.changes().status.empty()) << "nothing runs before the answer";
}

// A hunk of `lines` context lines, numbered from 1.
diff::testing::Hunk long_hunk(std::uint32_t lines) {
  // Old and new numbers are equal because context lines exist on both sides. The result has
  // `lines` + 1 rows with its header, and just the header for 0.
  diff::testing::Hunk h;
  h.header = "@@ long @@";
  for (std::uint32_t n = 1; n <= lines; ++n) {
    diff::testing::DiffLine line;
    line.text = "line " + std::to_string(n);
    line.kind = diff::testing::LineKind::Context;
    line.old_line = n;
    line.new_line = n;
    h.lines.push_back(std::move(line));
  }
  return h;
}

// `entry` counts display entries, including headers, notes and the editor, not diff lines. The
// range is half open: with 0 to 20 visible, 19 is on screen and 20 isn't. It reflects the last
// draw, so draw before asking.
bool on_screen(PageWindow& w, std::size_t entry) {
  const auto [first, last] = w.view().pages.changes.rows.visible_range();
  return entry >= first && entry < last;
}

TEST(ChangesPage, SteadyFramesBuildTheDisplayListOnlyWhenANoteArrives) {
  PageWindow w;
  w.changes() = state_with({listed(Layer::Worktree, "a.txt")}, {long_hunk(40)},
                           {diff::testing::note("A", 3, 3)});
  w.page.draw();
  // Read after the first draw, which does the initial build. The generation goes up by one per
  // build, so equality later means that no frame built the list again.
  const auto built = w.changes().display_generation;
  EXPECT_EQ(w.view().pages.changes.rows.item_count(), 42u) << "header, 40 lines, the note";
  for (int frame = 0; frame < 100; ++frame) w.page.draw();
  EXPECT_EQ(w.changes().display_generation, built) << "100 steady frames build nothing";

  // The next list brings a second note on the same file.
  diff_model::ChangeList list = *w.changes().changes;
  diff_model::apply_change_list(w.changes(), std::move(list),
                                {diff::testing::note("A", 3, 3), diff::testing::note("B", 9, 9)});
  // Ten frames follow the arrival and the generation grows by one: the first frame builds and the
  // other nine reuse the result.
  for (int frame = 0; frame < 10; ++frame) w.page.draw();
  EXPECT_EQ(w.changes().display_generation, built + 1) << "one build for the arrival";
  EXPECT_EQ(w.view().pages.changes.rows.item_count(), 43u);
}

TEST(ChangesPage, TheCursorAndTheNoteEditorAreScrolledIntoView) {
  PageWindow w(700);
  w.changes() = state_with({listed(Layer::Worktree, "a.txt")}, {long_hunk(300)});
  w.page.draw();
  EXPECT_TRUE(on_screen(w, 1)) << "a new diff starts at the top";
  w.changes().cursor = 250;
  w.changes().scroll_to_cursor = true;
  w.page.draw();
  // The cursor counts rows of the diff while the visible range counts display entries, so the
  // index has to be mapped. The two drift apart as soon as a note or an editor stands between
  // rows.
  EXPECT_TRUE(on_screen(w, w.changes().display_list->row_to_display[250]));

  w.run(diff::NoteStarted{{280, diff_model::NoteSide::New, false}});
  ASSERT_TRUE(w.changes().composer.open);
  w.page.draw();
  EXPECT_TRUE(w.page.window().frame_requested()) << "the editor is revealed once more";
  w.page.draw();
  const auto& rows = w.changes().display_list->rows;
  // The editor is an entry of its own among the rows, so its index is found by type and not worked
  // out from the line number.
  const auto editor = std::ranges::find_if(rows, [](const diff_model::DisplayRow& row) {
    return std::holds_alternative<diff_model::EditorEntry>(row);
  });
  ASSERT_NE(editor, rows.end());
  EXPECT_TRUE(on_screen(w, static_cast<std::size_t>(editor - rows.begin())));
  EXPECT_TRUE(w.has("korvo-diff-editor"));
}

TEST(ChangesPage, TheFieldsTakeTheWindowsThemeAndInterfaceSize) {
  PageWindow w;
  // Changed after the window was opened, so the fields can have these values only if the draw
  // passes them on. Both the note field and the filter are checked, as each is a separate input.
  w.view().settings.ui_font_size = 17;
  w.view().theme.panel_fg = style::Rgba{0.1f, 0.2f, 0.3f, 1};
  w.page.draw();
  for (const auto* field : {&*w.view().fields.change_note, &*w.view().fields.changes_filter}) {
    EXPECT_FLOAT_EQ(field->font_size, 17);
    EXPECT_FLOAT_EQ(field->line_height, 17 * text_input::kLineHeightFactor);
    EXPECT_EQ(field->theme.panel_fg, w.view().theme.panel_fg);
  }
}

// The layout of korvo.db's ui_state as a window reads it when it opens; written before the shell
// starts (the ports' hook runs first, with KORVO_HOME already the fixture's).
std::function<void(AppPorts&)> stored_layout(float width, float height) {
  // Width and height are captured by value because the hook runs later, when the fixture starts,
  // after this function has returned. KORVO_HOME is read inside it for the same reason: it has to
  // name the fixture's folder by then.
  return [width, height](AppPorts&) {
    const std::filesystem::path dir = std::getenv("KORVO_HOME");
    std::filesystem::create_directories(dir);
    settings::UiState state;
    state.layout = settings::Layout{};
    state.layout->diff_list_width = width;
    state.layout->diff_list_height = height;
    auto db = korvo_db::Db::at(dir);
    // `held` has to stay alive as long as its connection is in use, so it's a named variable and
    // not a temporary.
    auto held = db.conn();
    ASSERT_TRUE(korvo_db::put_text(held.connection(), "ui_state", settings::write_ui_state(state)));
  };
}

std::optional<double> stored_list_width(const std::filesystem::path& dir) {
  // Opens the database anew at each call, so it reports what has been written and not what a
  // window has in memory.
  auto db = korvo_db::Db::at(dir);
  auto held = db.conn();
  auto doc = korvo_db::get_text(held.connection(), "ui_state");
  // The outer check is for a read that failed, the inner one for a document that isn't there. Both
  // give no value, as does a document without a layout, whereas a layout lacking this member gives
  // -1.
  if (!doc || !doc->has_value()) return std::nullopt;
  const auto json = korvo_client::parse_json_or_discarded(**doc);
  if (!json.contains("layout") || !json["layout"].is_object()) return std::nullopt;
  return json["layout"].value("diff_list_width", -1.0);
}

TEST(ChangesPage, AWindowStartsWithTheListSizesTheLayoutKept) {
  // A width of 0 stands for no choice and becomes an empty optional, even beside a height that was
  // kept. The height has no such empty state: its 0 stays 0.
  const struct {
    float width, height;
    std::optional<float> list_width;
  } kCases[] = {{0, 0, std::nullopt}, {0, 150, std::nullopt}, {320, 210, 320.0f}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.width);
    ShellFixture f(stored_layout(c.width, c.height));
    testing::RootWindow w(f, QSizeF(1200, 800));
    EXPECT_EQ(w.view->splitters.diff_list_width, c.list_width) << "0 is none chosen";
    EXPECT_FLOAT_EQ(w.view->splitters.diff_list_height, c.height);
  }
}

TEST(ChangesPage, TheSideDividersDragStopsAtItsBoundsAndIsKeptOnRelease) {
  ShellFixture f;
  testing::RootWindow root(f, QSizeF(1200, 800));
  KorvoView& v = *root.view;
  v.pages.changes.diff = state_with({listed(Layer::Worktree, "a.txt")}, {});
  // The page as the right sidebar holds it, with the window's tracker of drags.
  korvo_ui::TestWindow page(f.ui(), QSizeF(1000, 600));
  // The tracker lies beside the page so that moves far from the divider still reach the drag. The
  // page alone sees the press but not where the pointer goes afterwards.
  page.set_root_render([&](korvo_ui::Window& window) {
    return korvo_ui::div()
        .size_full()
        .child(render_diff(v, window, static_cast<float>(window.size().width())))
        .child(splitter_tracker(v.self, window.size()));
  });
  page.draw();
  // Taken before the drag because a new fixture may have no stored layout; the later check
  // compares with this and not with a fixed value.
  const auto before = stored_list_width(f.config_dir());
  const QPointF start = page.center_of("korvo-diff-side-divider");
  page.mouse_down_at(start);
  // The page is drawn here as the right sidebar's part of the window's own frame would be.
  page.mouse_move_to(QPointF(5, start.y()), korvo_ui::MouseButton::Left);
  // The pointer at x = 5 would leave the list almost no width, and the drag holds it at 180. At x
  // = 995 the limit is the page's 1000 less the diff's 360, so 640.
  page.draw();
  EXPECT_NEAR(page.bounds("korvo-diff-files")->width(), 180, 0.5) << "the least width";
  page.mouse_move_to(QPointF(995, start.y()), korvo_ui::MouseButton::Left);
  page.draw();
  EXPECT_NEAR(page.bounds("korvo-diff-files")->width(), 1000 - 360, 0.5) << "the diff keeps 360";
  EXPECT_EQ(stored_list_width(f.config_dir()), before) << "nothing written while dragging";
  // The release ends the drag and writes the width in force, the limited 640 and not the pointer's
  // 995.
  page.mouse_up_at(QPointF(995, start.y()));
  EXPECT_FALSE(v.splitters.diff_list_width_drag);
  EXPECT_EQ(stored_list_width(f.config_dir()), 640);

  // Checks that the tick doesn't put an older layout over the one just written.
  f.tick(root.view);
  EXPECT_EQ(stored_list_width(f.config_dir()), 640) << "after the next tick";
  testing::RootWindow other(f, QSizeF(1200, 800));
  EXPECT_EQ(other.view->splitters.diff_list_width, 640.0f) << "a new window starts with it";
}

}  // namespace
}  // namespace korvo::gui
