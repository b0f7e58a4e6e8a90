// korvo/gui/files/files_tab_view_test.cpp — the Files tab's tree panel in a column of its own:
// the body's states, its sizes, the drop hint, the buttons and the rows' clicks. Drops of outside
// files and the file panels are in files_tab_uploads_test.cpp.
#include "korvo/gui/files/files_tab_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include <fmt/format.h>

#include "korvo/gui/files/drop_target.h"
#include "korvo/gui/files/files_drain.h"
#include "korvo/gui/files/files_tab_test_support.h"
#include "korvo/gui/files/files_test_support.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/menus/menu_target.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/recording_ports_test_support.h"
#include "korvo_client/machines.h"
#include "korvo_ui/harness.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::FilesWindow;
using testing::TabHost;
using Strings = std::vector<std::string>;

// Walks one window through the body's states by setting the tab's fields directly. An error shows
// as a notice while there is no tree, but as a line above the rows once there is one.
TEST(FilesTabView, TheBodyGoesFromSkeletonToNoticeToRowsToAnErrorLineToEmpty) {
  TabHost h;
  ASSERT_TRUE(h.shown("korvo-files-skeleton"));
  const QRectF bars[] = {h.bounds("korvo-files-skeleton-0"), h.bounds("korvo-files-skeleton-1"),
                         h.bounds("korvo-files-skeleton-2")};
  // Rows of the 300 px column less 1 px borders, 0.5 rem padding and 0.5 rem row padding.
  const double row = 300 - 2 - 16 - 16;
  // The row's inner width is 266 px, so the three bars come to about 186, 146 and 213 px.
  EXPECT_NEAR(bars[0].width(), 0.70 * row, 1);
  EXPECT_NEAR(bars[1].width(), 0.55 * row, 1);
  EXPECT_NEAR(bars[2].width(), 0.80 * row, 1);
  // The 28 px step is 13 + 15, for an interface font of 13 px.
  EXPECT_NEAR(bars[1].center().y() - bars[0].center().y(), 28, 0.5) << "rows max(U + 15, 8)";

  // Set while no listing has been drained, so the message takes the place of the skeleton.
  h.w.tab().tree_error = "the daemon is away";
  EXPECT_EQ(h.text("korvo-files-notice"), "the daemon is away");
  EXPECT_FALSE(h.shown("korvo-files-skeleton"));

  h.w.tab().tree_error.reset();
  ASSERT_TRUE(h.w.drain_until_loaded());
  EXPECT_TRUE(h.shown("korvo-files-row-/w/src"));
  EXPECT_TRUE(h.shown("korvo-files-row-/w/lib"));
  EXPECT_FALSE(h.shown("korvo-files-notice"));
  EXPECT_EQ(h.text("korvo-files-folder"), "/w");

  // Far too long for a 300 px column, so the text has to be cut; the line must still be 28 px high
  // and not wrap.
  h.w.tab().tree_error = std::string(400, 'x');
  const QRectF error = h.bounds("korvo-files-error");
  EXPECT_EQ(error.height(), 28);
  EXPECT_LE(h.bounds("korvo-files-error-text").right(), 300);
  EXPECT_TRUE(h.text("korvo-files-error-text").ends_with("…")) << "one line, cut";
  EXPECT_LT(error.bottom(), h.bounds("korvo-files-row-/w/src").top()) << "above the rows";

  h.w.tab().tree_error.reset();
  // The tree itself stays set with no rows, which is what tells an empty folder from one still
  // loading.
  h.w.tab().tree->rows.clear();
  EXPECT_EQ(h.text("korvo-files-notice"), "This folder is empty");
}

// At 5 px the icon and the bars stop at 8 px, while the row step is still 5 + 15 = 20. At 13 and
// 20 px the step is 28 and 35, so the floor shows only in the icon and the bars.
TEST(FilesTabView, SizesFollowTheInterfaceFontWithTheEightPixelFloor) {
  for (float u : {5.0f, 13.0f, 20.0f}) {
    SCOPED_TRACE(u);
    TabHost h;
    h.set_font(u);
    const float floor8 = std::max(u, 8.0f);
    EXPECT_EQ(h.bounds("korvo-files-folder-icon").size(), QSizeF(floor8, floor8));
    EXPECT_EQ(h.bounds("korvo-files-skeleton-0").height(), floor8);
    const QRectF b0 = h.bounds("korvo-files-skeleton-0"), b1 = h.bounds("korvo-files-skeleton-1");
    EXPECT_NEAR(b1.center().y() - b0.center().y(), std::max(u + 15, 8.0f), 0.5);
    // The strict order New, Upload, Refresh also proves that no button lands on another's left
    // edge at any of these sizes.
    const double x_new = h.bounds("korvo-files-new").x();
    const double x_upload = h.bounds("korvo-files-upload").x();
    const double x_refresh = h.bounds("korvo-files-refresh").x();
    EXPECT_LT(x_new, x_upload);
    EXPECT_LT(x_upload, x_refresh);
  }
}

TEST(FilesTabView, ALongMachineLabelStaysInsideTheBarBeforeTheButtons) {
  TabHost h(220);
  // The label is looked up through the endpoint, so the endpoint must equal the added machine's id
  // for the long label to appear.
  h.w.act([](KorvoView& v, korvo_ui::Context&) {
    korvo_client::machines::MachineInfo box;
    box.id = box.destination = "box";
    box.label = std::string(80, 'm');
    v.machines.push_back(box);
    v.endpoint = "box";
  });
  const std::string label = h.text("korvo-files-machine");
  EXPECT_TRUE(label.ends_with("…")) << label;
  EXPECT_LE(h.bounds("korvo-files-machine").right(), h.bounds("korvo-files-new").left());
}

// The hint needs both a drag over the window and a target younger than 600 ms; each of the two is
// taken away in turn.
TEST(FilesTabView, TheDropHintNamesTheTargetForSixHundredMillisecondsOfADrag) {
  TabHost h;
  h.w.tab().tree = korvo_client::files::FilesTree{"/srv", {{"/srv/src", "src", 0, true, false}}};
  EXPECT_EQ(h.text("korvo-files-folder"), "/srv");
  // The drag is over the notice and not over a folder's row, so the hint falls back to the root,
  // named by its last component.
  h.column.window().external_drag_move(korvo_ui::ExternalPaths{{"/tmp/a"}},
                                       h.column.center_of("korvo-files-notice"));
  EXPECT_EQ(h.text("korvo-files-folder"), "Drop to upload into srv") << "the root, by the drag";
  // The doubled slash at the end checks that the hint still finds the name "src". The 600 ms count
  // from this call.
  files::set_drop_target(h.w.tab(), "/srv/src//", h.w.f.clock.now());
  const style::Theme& theme = h.w.view->theme;
  auto icon_color = [&] {
    h.column.draw();
    return h.column.window().painted_style_of("korvo-files-folder-icon")->text.color;
  };
  // The limit is exclusive: at 599 ms the hint still shows, and one millisecond later it is gone
  // although the drag goes on.
  h.w.f.clock.advance(599ms);
  EXPECT_EQ(h.text("korvo-files-folder"), "Drop to upload into src");
  EXPECT_EQ(icon_color(), style::to_hsla(theme.panel_fg)) << "the upload icon";
  h.w.f.clock.advance(1ms);
  EXPECT_EQ(h.text("korvo-files-folder"), "/srv");
  EXPECT_EQ(icon_color(), style::to_hsla(theme.muted)) << "the folder icon";

  // With neither a tree nor a target folder there is no name to show, so the hint speaks of "the
  // root".
  h.w.tab().tree.reset();
  files::set_drop_target(h.w.tab(), std::nullopt, h.w.f.clock.now());
  EXPECT_EQ(h.text("korvo-files-folder"), "Drop to upload into the root");
  // The target was set just now and the clock has not moved, so here it is the end of the drag,
  // not the time limit, that removes the hint.
  h.column.window().external_drag_leave();
  EXPECT_EQ(h.text("korvo-files-folder"), "") << "no drag, no hint";
}

TEST(FilesTabView, NewAndARightPressAskForTheRootsMenuRefreshRescansUploadOpensThePanel) {
  TabHost h;
  h.column.draw();
  // No tree has been drained yet, so the command returns before it asks for a menu.
  h.column.click("korvo-files-new");
  EXPECT_TRUE(h.menus->requests.empty()) << "nothing before the first listing";
  ASSERT_TRUE(h.w.drain_until_loaded());
  h.column.draw();
  h.column.click("korvo-files-new");
  const QRectF zone = h.bounds("korvo-files-drop");
  // Presses 5 px above the zone's lower edge, on the panel's free space below the rows, and so
  // asks for the same root menu as New.
  h.column.click_at(QPointF(zone.center().x(), zone.bottom() - 5), korvo_ui::MouseButton::Right);
  ASSERT_EQ(h.menus->requests.size(), 2u);
  for (const auto& r : h.menus->requests) {
    EXPECT_EQ(r.target, MenuTarget(FileEntryTarget{"local", "/w", true, true}));
  }

  // Taken after the first load, so the requests from here on belong to the refresh. The rescan has
  // to reach the daemon before the listing is asked for, and the indexes below check that order.
  const auto before = h.w.file_requests().size();
  h.column.click("korvo-files-refresh");
  ASSERT_TRUE(h.w.settle());
  const auto after = h.w.file_requests();
  ASSERT_GE(after.size(), before + 2);
  EXPECT_TRUE(after[before].starts_with("files.refresh")) << after[before];
  EXPECT_TRUE(after[before + 1].starts_with("files.tree")) << after[before + 1];

  h.column.click("korvo-files-upload");
  EXPECT_EQ(h.desktop->upload_panels.size(), 1u);

  // The row lies inside the panel, which has a right press of its own. A total of 3 and not 4
  // shows that the press was handled once.
  h.column.click("korvo-files-row-/w/src/a.txt", korvo_ui::MouseButton::Right);
  ASSERT_EQ(h.menus->requests.size(), 3u) << "a row's own menu, not the root's as well";
  EXPECT_EQ(h.menus->requests[2].target,
            MenuTarget(FileEntryTarget{"local", "/w/src/a.txt", false, false}));
}

TEST(FilesTabView, AFirstClickOnAnUnlistedFolderShowsThreeLoadingRowsASecondChangesNothing) {
  TabHost h;
  ASSERT_TRUE(h.w.drain_until_loaded());
  // Keeps the next listing unanswered, so the loading rows stay up long enough to be measured.
  h.w.script->hold_next_tree();
  h.column.draw();
  const auto trees_before = h.count_requests("files.tree");
  h.column.click("korvo-files-row-/w/lib");
  const QRectF row = h.bounds("korvo-files-row-/w/lib");
  const double widths[] = {0.55, 0.40, 0.65};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const QRectF bar = h.bounds("korvo-files-loading-" + std::to_string(k));
    ASSERT_FALSE(bar.isNull());
    EXPECT_GT(bar.top(), row.top());
    // The children sit at depth 1: the bar starts 14 + 46 px into its row, which keeps 0.5 rem
    // on the right.
    EXPECT_NEAR(bar.left() - row.left(), 60, 0.5);
    // The bar's share is of what is left after 60 px on the left and 8 px on the right: in a row
    // 282 px wide that is 214 px, so the first bar is about 118 px.
    EXPECT_NEAR(bar.width(), widths[k] * (row.width() - 60 - 8), 1);
  }
  // The click's listing reaches the daemon from a worker: a loaded machine may take a while.
  for (int i = 0; i < 400 && h.count_requests("files.tree") == trees_before; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Counted only once the worker's request has arrived; otherwise it could come in later and look
  // like the second click's.
  const auto refreshes = h.count_requests("files.tree");
  ASSERT_EQ(refreshes, trees_before + 1) << "the first click asks for the folder's listing";
  const auto selected = h.w.tab().selected;
  h.w.f.clock.advance(1s);  // not a double click
  h.column.click("korvo-files-row-/w/lib");
  EXPECT_EQ(h.count_requests("files.tree"), refreshes);
  EXPECT_EQ(h.w.tab().selected, selected);
  EXPECT_TRUE(h.shown("korvo-files-loading-0"));
  h.w.script->release();
}

// The first click of the pair previews the file, and the second, counted as a double click, opens
// it in a pane.
TEST(FilesTabView, ADoubleClickOnAFileShowsItThenOpensItInAPane) {
  TabHost h;
  ASSERT_TRUE(h.w.drain_until_loaded());
  // The preview of a plain text shows in the tab or, for a kind the tab does not show, by the
  // daemon; either way one opening per counted click.
  auto openings = [&](std::string_view target) {
    std::size_t n = 0;
    for (const auto& r : h.w.file_requests()) {
      if (r == fmt::format(R"(files.open {{"path":"/w/src/a.txt","target":"{}"}})", target)) ++n;
    }
    // A preview shown in the tab reaches the recording port instead of the daemon, so both are
    // added up and a preview made both ways would count as two.
    if (target == "preview") n += h.w.f.files->calls.size();
    return n;
  };
  h.column.draw();
  // The clock stands still between the two clicks, which makes the second one a double click.
  h.column.click("korvo-files-row-/w/src/a.txt");
  h.column.click("korvo-files-row-/w/src/a.txt");
  // Each opening runs on a worker of its own, so the daemon may hear them in either order.
  ASSERT_TRUE(h.w.drain_until(
      [&](FilesWindow&) { return openings("pane") == 1 && openings("preview") == 1; }));
  // Ends the click series, so the middle press is judged as a click of its own.
  h.w.f.clock.advance(1s);
  h.column.click("korvo-files-row-/w/src/a.txt", korvo_ui::MouseButton::Middle);
  h.w.settle();
  EXPECT_EQ(openings("preview"), 1u) << "only the primary button opens";
  EXPECT_EQ(openings("pane"), 1u);
}

}  // namespace
}  // namespace korvo::gui
