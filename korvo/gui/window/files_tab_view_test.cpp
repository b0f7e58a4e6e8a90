// The Files tab's tree panel in a column of its own: the body's states, its sizes, the drop hint,
// the buttons, drops of outside files, the rows' clicks and the file panels' tasks.
#include "korvo/gui/window/files_tab_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <fmt/format.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include "korvo/gui/files/drop_target.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/attach_test_support.h"
#include "korvo/gui/window/files_drain.h"
#include "korvo/gui/window/files_test_support.h"
#include "korvo/gui/window/menu_target.h"
#include "korvo_client/machines.h"
#include "korvo_ui/harness.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::FilesWindow;
using Strings = std::vector<std::string>;

// A Files window with recorders for its menus and panels, and its tree panel hosted in a column
// `width` px wide.
struct TabHost {
  // The menus go in as a port while the window is being built, the desktop afterwards through the
  // view. The column renders the panel from that same view, so a change made through `w` shows at
  // the column's next draw.
  explicit TabHost(float width = 300, float height = 400)
      : w([this](AppPorts& ports) { ports.context_menus = menus; }),
        column(w.f.ui(), QSizeF(width, height)) {
    w.act([this](KorvoView& v, korvo_ui::Context&) { v.desktop = desktop; });
    column.set_root_render([this](korvo_ui::Window& win) {
      return korvo_ui::div().size_full().child(render_files_tab(*w.view, win));
    });
  }
  void set_font(float u) {
    w.act([u](KorvoView& v, korvo_ui::Context&) { v.settings.ui_font_size = u; });
  }
  // Draws first, so that the measure follows the state just set. An element that was not painted
  // gives a null rectangle, which is what `shown` tests for.
  QRectF bounds(std::string_view id) {
    column.draw();
    auto b = column.bounds(id);
    return b ? *b : QRectF();
  }
  std::string text(std::string_view id) {
    column.draw();
    return column.text(id).value_or("<none>");
  }
  bool shown(std::string_view id) { return !bounds(id).isNull(); }
  // Requests are recorded as "method params", so a prefix is enough to match the method whatever
  // its parameters.
  std::size_t count_requests(std::string_view method) {
    const auto all = w.file_requests();
    return std::count_if(all.begin(), all.end(),
                         [&](const std::string& r) { return r.starts_with(method); });
  }

  // Both recorders stand before `w`, because the lambda given to its constructor reads `menus`,
  // and members are built in the order they are declared.
  std::shared_ptr<testing::RecordingMenus> menus = std::make_shared<testing::RecordingMenus>();
  std::shared_ptr<testing::RecordingDesktop> desktop =
      std::make_shared<testing::RecordingDesktop>();
  FilesWindow w;
  korvo_ui::TestWindow column;
};

TEST(FilesTabView, TheBodyGoesFromSkeletonToNoticeToRowsToAnErrorLineToEmpty) {
  TabHost h;
  ASSERT_TRUE(h.shown("korvo-files-skeleton"));
  const QRectF bars[] = {h.bounds("korvo-files-skeleton-0"), h.bounds("korvo-files-skeleton-1"),
                         h.bounds("korvo-files-skeleton-2")};
  // Rows of the 300 px column less 1 px borders, 0.5 rem padding and 0.5 rem row padding.
  const double row = 300 - 2 - 16 - 16;
  // The row comes to 266 px, so the bars are about 186, 146 and 213 px wide.
  EXPECT_NEAR(bars[0].width(), 0.70 * row, 1);
  EXPECT_NEAR(bars[1].width(), 0.55 * row, 1);
  EXPECT_NEAR(bars[2].width(), 0.80 * row, 1);
  // The step from one bar's centre to the next is the row height: 28 px is 13 + 15 for an
  // interface font of 13.
  EXPECT_NEAR(bars[1].center().y() - bars[0].center().y(), 28, 0.5) << "rows max(U + 15, 8)";

  // With no listing yet, an error takes the whole body and replaces the skeleton.
  h.w.tab().tree_error = "the daemon is away";
  EXPECT_EQ(h.text("korvo-files-notice"), "the daemon is away");
  EXPECT_FALSE(h.shown("korvo-files-skeleton"));

  h.w.tab().tree_error.reset();
  ASSERT_TRUE(h.w.drain_until_loaded());
  EXPECT_TRUE(h.shown("korvo-files-row-/w/src"));
  EXPECT_TRUE(h.shown("korvo-files-row-/w/lib"));
  EXPECT_FALSE(h.shown("korvo-files-notice"));
  EXPECT_EQ(h.text("korvo-files-folder"), "/w");

  // Once rows are listed, an error no longer replaces them but takes one line above them. 400
  // letters cannot fit in 300 px, so the text must be cut inside the column.
  h.w.tab().tree_error = std::string(400, 'x');
  const QRectF error = h.bounds("korvo-files-error");
  EXPECT_EQ(error.height(), 28);
  EXPECT_LE(h.bounds("korvo-files-error-text").right(), 300);
  EXPECT_TRUE(h.text("korvo-files-error-text").ends_with("…")) << "one line, cut";
  EXPECT_LT(error.bottom(), h.bounds("korvo-files-row-/w/src").top()) << "above the rows";

  h.w.tab().tree_error.reset();
  // The tree is still there but has no rows, which is a different state from having no tree: it
  // gives the notice, not the skeleton.
  h.w.tab().tree->rows.clear();
  EXPECT_EQ(h.text("korvo-files-notice"), "This folder is empty");
}

TEST(FilesTabView, SizesFollowTheInterfaceFontWithTheEightPixelFloor) {
  // The first size lies below the floor, the other two above it. Icon and bar are then 8, 13 and
  // 20 px high, while the row step is 20, 28 and 35 px, since u + 15 passes 8 even at the smallest
  // size.
  for (float u : {5.0f, 13.0f, 20.0f}) {
    SCOPED_TRACE(u);
    TabHost h;
    h.set_font(u);
    const float floor8 = std::max(u, 8.0f);
    EXPECT_EQ(h.bounds("korvo-files-folder-icon").size(), QSizeF(floor8, floor8));
    EXPECT_EQ(h.bounds("korvo-files-skeleton-0").height(), floor8);
    const QRectF b0 = h.bounds("korvo-files-skeleton-0"), b1 = h.bounds("korvo-files-skeleton-1");
    EXPECT_NEAR(b1.center().y() - b0.center().y(), std::max(u + 15, 8.0f), 0.5);
    const double x_new = h.bounds("korvo-files-new").x();
    const double x_upload = h.bounds("korvo-files-upload").x();
    const double x_refresh = h.bounds("korvo-files-refresh").x();
    EXPECT_LT(x_new, x_upload);
    EXPECT_LT(x_upload, x_refresh);
  }
}

TEST(FilesTabView, ALongMachineLabelStaysInsideTheBarBeforeTheButtons) {
  TabHost h(220);
  // The endpoint names the machine by its id, so the entry and the endpoint must agree for the
  // label to be found. Eighty letters are far wider than the 220 px column.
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

TEST(FilesTabView, TheDropHintNamesTheTargetForSixHundredMillisecondsOfADrag) {
  TabHost h;
  h.w.tab().tree = korvo_client::files::FilesTree{"/srv", {{"/srv/src", "src", 0, true, false}}};
  EXPECT_EQ(h.text("korvo-files-folder"), "/srv");
  // The pointer is over the body and not on a row, so the drag aims at the root, which the hint
  // names by its last part.
  h.column.window().external_drag_move(korvo_ui::ExternalPaths{{"/tmp/a"}},
                                       h.column.center_of("korvo-files-notice"));
  EXPECT_EQ(h.text("korvo-files-folder"), "Drop to upload into srv") << "the root, by the drag";
  // Sets a folder as the target at the clock's present time. The trailing slashes must not count
  // as a part of the path, or the hint would have an empty name.
  files::set_drop_target(h.w.tab(), "/srv/src//", h.w.f.clock.now());
  const style::Theme& theme = h.w.view->theme;
  auto icon_color = [&] {
    h.column.draw();
    return h.column.window().painted_style_of("korvo-files-folder-icon")->text.color;
  };
  // The hint lasts while less than 600 ms have passed since the target was set: it is still up at
  // 599 and gone at 600. The test clock is moved by hand, so nothing waits in real time.
  h.w.f.clock.advance(599ms);
  EXPECT_EQ(h.text("korvo-files-folder"), "Drop to upload into src");
  EXPECT_EQ(icon_color(), style::to_hsla(theme.panel_fg)) << "the upload icon";
  h.w.f.clock.advance(1ms);
  EXPECT_EQ(h.text("korvo-files-folder"), "/srv");
  EXPECT_EQ(icon_color(), style::to_hsla(theme.muted)) << "the folder icon";

  // With neither a tree nor a target there is no name to show, so the hint falls back to "the
  // root".
  h.w.tab().tree.reset();
  files::set_drop_target(h.w.tab(), std::nullopt, h.w.f.clock.now());
  EXPECT_EQ(h.text("korvo-files-folder"), "Drop to upload into the root");
  // The clock has not moved since the target was set, so it is the end of the drag, not the time
  // limit, that takes the hint away.
  h.column.window().external_drag_leave();
  EXPECT_EQ(h.text("korvo-files-folder"), "") << "no drag, no hint";
}

TEST(FilesTabView, NewAndARightPressAskForTheRootsMenuRefreshRescansUploadOpensThePanel) {
  TabHost h;
  h.column.draw();
  h.column.click("korvo-files-new");
  EXPECT_TRUE(h.menus->requests.empty()) << "nothing before the first listing";
  ASSERT_TRUE(h.w.drain_until_loaded());
  h.column.draw();
  h.column.click("korvo-files-new");
  // The press lands 5 px above the bottom of the drop zone, below the two folders and their file,
  // so that it reaches the tab and not a row.
  const QRectF zone = h.bounds("korvo-files-drop");
  h.column.click_at(QPointF(zone.center().x(), zone.bottom() - 5), korvo_ui::MouseButton::Right);
  ASSERT_EQ(h.menus->requests.size(), 2u);
  // The New button and the right press must ask for the same target: the root as a folder on this
  // machine, with the last flag marking it as the root.
  for (const auto& r : h.menus->requests) {
    EXPECT_EQ(r.target, MenuTarget(FileEntryTarget{"local", "/w", true, true}));
  }

  // The count before the click is also the index of the first request after it, which lets the
  // next checks read the new requests in order.
  const auto before = h.w.file_requests().size();
  h.column.click("korvo-files-refresh");
  ASSERT_TRUE(h.w.settle());
  const auto after = h.w.file_requests();
  ASSERT_GE(after.size(), before + 2);
  // The rescan must be asked for ahead of the listing, or the tree would be read before the daemon
  // had looked again.
  EXPECT_TRUE(after[before].starts_with("files.refresh")) << after[before];
  EXPECT_TRUE(after[before + 1].starts_with("files.tree")) << after[before + 1];

  h.column.click("korvo-files-upload");
  EXPECT_EQ(h.desktop->upload_panels.size(), 1u);

  // The row lies inside the tab, which has a right press handler of its own. One more request, not
  // two, shows that the row's press does not go on to the tab.
  h.column.click("korvo-files-row-/w/src/a.txt", korvo_ui::MouseButton::Right);
  ASSERT_EQ(h.menus->requests.size(), 3u) << "a row's own menu, not the root's as well";
  EXPECT_EQ(h.menus->requests[2].target,
            MenuTarget(FileEntryTarget{"local", "/w/src/a.txt", false, false}));
}

// A tree whose root is a real folder, so that uploads land where `ls` sees them.
struct RealRoot : TabHost {
  // The base has already built a window whose script lists /w. The script is then pointed at the
  // real folder and a refresh is asked for explicitly. Each input file holds its own name as its
  // text.
  RealRoot() {
    fs::create_directories(root / "src");
    fs::create_directories(dir.path() / "in");
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
      std::ofstream(dir.path() / "in" / name) << name;
    }
    w.script->set_tree_under(root.string());
    w.act([](KorvoView& v, korvo_ui::Context&) { v.layout_motion.open = false; });
    w.act([](KorvoView& v, korvo_ui::Context& cx) { files_refresh(v, cx, files::RefreshPlain{}); });
  }
  fs::path in(const char* name) const { return dir.path() / "in" / name; }
  // An upload finishes on a worker, so the check drains until the file exists, for as long as
  // `drain_until` allows.
  bool landed(const fs::path& where) {
    return w.drain_until([&](FilesWindow&) { return fs::exists(where); });
  }
  korvo_testing::TempDir dir;
  // Reads `dir`, so it must be declared after it.
  fs::path root = dir.path() / "w";
};

TEST(FilesTabView, OutsideFilesDroppedOnTheTabOrOnAFileRowLandInTheRoot) {
  RealRoot h;
  ASSERT_TRUE(h.w.drain_until_loaded());
  auto& win = h.column.window();
  // A point 10 px above the lower edge, clear of the rows, makes the tab itself the target.
  const QPointF on_tab(150, h.bounds("korvo-files-drop").bottom() - 10);
  win.external_drag_move(korvo_ui::ExternalPaths{{h.in("one.txt")}}, on_tab);
  h.column.draw();
  EXPECT_EQ(win.painted_style_of("korvo-files-drop")->border_hsla,
            style::to_hsla(h.w.view->theme.border_strong));
  // The target lives in the tab's state for the length of the drag, and the drop must clear it, or
  // the hint would outlast the drag until its time ran out.
  EXPECT_TRUE(h.w.tab().drop_target.has_value());
  EXPECT_TRUE(win.external_drop(on_tab));
  EXPECT_FALSE(h.w.tab().drop_target.has_value());
  EXPECT_TRUE(h.landed(h.root / "one.txt"));

  // The file row sits inside src, yet a drop on it goes to the root: a file is no target, and
  // neither is the folder that holds it.
  const std::string file_row = "korvo-files-row-" + (h.root / "src" / "a.txt").string();
  const QPointF on_file = h.column.center_of(file_row);
  win.external_drag_move(korvo_ui::ExternalPaths{{h.in("two.txt")}}, on_file);
  EXPECT_TRUE(win.external_drop(on_file));
  EXPECT_TRUE(h.landed(h.root / "two.txt")) << "beside the root, not the file";

  // A folder row is a target itself. It draws an outline during the drag, and the file lands
  // inside that folder.
  const std::string folder_row = "korvo-files-row-" + (h.root / "src").string();
  const QPointF on_folder = h.column.center_of(folder_row);
  win.external_drag_move(korvo_ui::ExternalPaths{{h.in("three.txt")}}, on_folder);
  h.column.draw();
  EXPECT_TRUE(h.shown("korvo-files-row-outline"));
  EXPECT_TRUE(win.external_drop(on_folder));
  EXPECT_TRUE(h.landed(h.root / "src" / "three.txt"));
}

TEST(FilesTabView, ADocumentAreaDropAlsoUploadsIntoTheRoot) {
  RealRoot h;
  ASSERT_TRUE(h.w.drain_until_loaded());
  // The document area is hosted in a second window but renders the same view, so a drop there
  // works on the same tab state and root as a drop on the tree.
  korvo_ui::TestWindow doc(h.w.f.ui(), QSizeF(300, 300));
  doc.set_root_render([&](korvo_ui::Window& win) {
    return korvo_ui::div().size_full().child(render_files_document_area(*h.w.view, win));
  });
  doc.draw();
  doc.window().external_drag_move(korvo_ui::ExternalPaths{{h.in("one.txt")}}, QPointF(150, 150));
  doc.draw();
  // The area marks the drag with a dimmer border than the tree panel's strong one.
  EXPECT_EQ(doc.window().painted_style_of("korvo-files-doc-drop")->border_hsla,
            style::to_hsla(h.w.view->theme.panel_dim));
  EXPECT_TRUE(doc.window().external_drop(QPointF(150, 150)));
  EXPECT_FALSE(h.w.tab().drop_target.has_value());
  EXPECT_TRUE(h.landed(h.root / "one.txt"));
}

TEST(FilesTabView, AFirstClickOnAnUnlistedFolderShowsThreeLoadingRowsASecondChangesNothing) {
  TabHost h;
  ASSERT_TRUE(h.w.drain_until_loaded());
  // Holding the answer back keeps the folder in its loading state, so the placeholder rows can be
  // measured without racing the daemon.
  h.w.script->hold_next_tree();
  h.column.draw();
  h.column.click("korvo-files-row-/w/lib");
  const QRectF row = h.bounds("korvo-files-row-/w/lib");
  // Shares of the room left in the row after the 60 px indent and the 8 px on the right. For a row
  // 282 px wide that leaves 214 px, and bars of about 118, 86 and 139 px.
  const double widths[] = {0.55, 0.40, 0.65};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const QRectF bar = h.bounds("korvo-files-loading-" + std::to_string(k));
    ASSERT_FALSE(bar.isNull());
    EXPECT_GT(bar.top(), row.top());
    // The children sit at depth 1: the bar starts 14 + 46 px into its row, which keeps 0.5 rem
    // on the right.
    EXPECT_NEAR(bar.left() - row.left(), 60, 0.5);
    EXPECT_NEAR(bar.width(), widths[k] * (row.width() - 60 - 8), 1);
  }
  // The held request is already in the count or on its way, and the second click must neither ask
  // again, nor move the selection, nor fold the loading rows away.
  const auto refreshes = h.count_requests("files.tree");
  const auto selected = h.w.tab().selected;
  h.w.f.clock.advance(1s);  // not a double click
  h.column.click("korvo-files-row-/w/lib");
  EXPECT_EQ(h.count_requests("files.tree"), refreshes);
  EXPECT_EQ(h.w.tab().selected, selected);
  EXPECT_TRUE(h.shown("korvo-files-loading-0"));
  // Lets the waiting answer go, so that no server thread is left blocked on the script when the
  // window closes.
  h.w.script->release();
}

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
    if (target == "preview") n += h.w.f.files->calls.size();
    return n;
  };
  h.column.draw();
  // The clock does not move between the two clicks, so the second one counts as a double click.
  // The first asks for the preview and the second for the pane, without a second preview.
  h.column.click("korvo-files-row-/w/src/a.txt");
  h.column.click("korvo-files-row-/w/src/a.txt");
  // Each opening runs on a worker of its own, so the daemon may hear them in either order.
  ASSERT_TRUE(h.w.drain_until(
      [&](FilesWindow&) { return openings("pane") == 1 && openings("preview") == 1; }));
  // A second later the next press starts a count of its own, so the result depends on the button
  // alone.
  h.w.f.clock.advance(1s);
  h.column.click("korvo-files-row-/w/src/a.txt", korvo_ui::MouseButton::Middle);
  h.w.settle();
  EXPECT_EQ(openings("preview"), 1u) << "only the primary button opens";
  EXPECT_EQ(openings("pane"), 1u);
}

TEST(FilesPanels, TheUploadPanelsAnswerUploadsOnceInItsOrderACancelOrAClosedWindowDoNothing) {
  RealRoot h;
  ASSERT_TRUE(h.w.drain_until_loaded());
  h.w.act([](KorvoView& v, korvo_ui::Context& cx) { files_pick_upload(v, cx, std::nullopt); });
  ASSERT_EQ(h.desktop->upload_panels.size(), 1u);
  // The number of toasts so far is the index of the next one, which must be the single line for
  // the whole batch and not one for each file.
  const auto toasts = h.w.toasts().size();
  // Calling the recorded callback stands for the person choosing the files. They are given out of
  // alphabetical order so that sorting would show.
  h.desktop->upload_panels[0]({h.in("three.txt"), h.in("one.txt"), h.in("two.txt")});
  ASSERT_GT(h.w.toasts().size(), toasts);
  EXPECT_EQ(h.w.toasts()[toasts], "Uploading 3 items to w…");
  // two.txt was given last, so once it is there three.txt, given first, must be there too without
  // any more waiting.
  EXPECT_TRUE(h.landed(h.root / "two.txt"));
  EXPECT_TRUE(fs::exists(h.root / "three.txt"));

  // A cancelled panel never answers; a window closed before the answer takes nothing.
  h.w.act([](KorvoView& v, korvo_ui::Context& cx) { files_pick_upload(v, cx, std::nullopt); });
  // Keeps a copy of the callback past the window's life. Calling it then must do no harm, and the
  // background work must still come to an end within five seconds.
  auto late = h.desktop->upload_panels.back();
  h.w.f.close_windows();
  late({h.in("one.txt")});
  korvo_ui::App::wait_for_background();
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(std::chrono::seconds(5)));
}

// What `tar -tzf` lists of an archive, one entry a line.
std::string tar_listing(const fs::path& archive) {
  std::string out;
  // The path is quoted so that spaces in it hold, and tar's error output joins the listing, so a
  // bad archive explains itself in the failure message.
  const std::string command = "tar -tzf '" + archive.string() + "' 2>&1";
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

TEST(FilesPanels, AFolderDownloadsAsATarballWhereThePanelSaysAFailureToastsItsError) {
  RealRoot h;
  ASSERT_TRUE(h.w.drain_until_loaded());
  // The script lists a.txt whether or not it exists, but the archive is made from the disk, so the
  // file has to be written for real.
  std::ofstream(h.root / "src" / "a.txt") << "a";
  const fs::path src = h.root / "src";
  h.w.act([&](KorvoView& v, korvo_ui::Context& cx) {
    files_download(v, cx, FileEntryTarget{"local", src.string(), true, false});
  });
  ASSERT_EQ(h.desktop->save_panels.size(), 1u);
  EXPECT_EQ(h.desktop->save_panels[0].suggested_name, "src.tar.gz");
  EXPECT_EQ(h.desktop->save_panels[0].folder, files_download_folder());
  const fs::path archive = h.dir.path() / "out" / "src.tar.gz";
  // The folder the panel answers with must exist. The second download below leaves its folder out
  // on purpose, to make the write fail.
  fs::create_directories(archive.parent_path());
  h.desktop->save_panels[0].on_chosen(archive);
  ASSERT_TRUE(h.w.drain_until([](FilesWindow& w) {
    return !w.toasts().empty() && w.toasts().back() == "Downloaded src.tar.gz";
  })) << (h.w.toasts().empty() ? "" : h.w.toasts().back());
  EXPECT_NE(tar_listing(archive).find("a.txt"), std::string::npos) << tar_listing(archive);

  h.w.act([&](KorvoView& v, korvo_ui::Context& cx) {
    files_download(v, cx, FileEntryTarget{"local", (src / "a.txt").string(), false, false});
  });
  ASSERT_EQ(h.desktop->save_panels.size(), 2u);
  EXPECT_EQ(h.desktop->save_panels[1].suggested_name, "a.txt");
  // The wait is for any new toast, since the wording of the failure comes from elsewhere. What is
  // checked is that it is an error and not the success line.
  const auto toasts = h.w.toasts().size();
  h.desktop->save_panels[1].on_chosen(h.dir.path() / "missing" / "folder" / "a.txt");
  ASSERT_TRUE(h.w.drain_until([&](FilesWindow& w) { return w.toasts().size() > toasts; }));
  EXPECT_NE(h.w.toasts().back(), "Downloaded a.txt");
  EXPECT_EQ(h.w.view->toasts.entries().back().level, ToastLevel::Error) << h.w.toasts().back();
}

TEST(FilesPanels, TheSavePanelSuggestsTheEntrysNameAndAFolderAsATarball) {
  // A folder gets the tarball ending and a file keeps its name. Trailing slashes are dropped
  // first, so "/w/src//" still gives src and not an empty name.
  EXPECT_EQ(files_download_name("/w/src", true), "src.tar.gz");
  EXPECT_EQ(files_download_name("/w/src//", true), "src.tar.gz");
  EXPECT_EQ(files_download_name("a/b.txt", false), "b.txt");
  const fs::path folder = files_download_folder();
  EXPECT_TRUE(fs::is_directory(folder)) << folder;
}

// The desktop's own open panel, driven as a person would on the offscreen platform.
QFileDialog* open_upload_panel() {
  // Asks for a visible dialog, so a panel that was closed but not yet destroyed is passed over.
  // Gives null when none is up.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* panel = qobject_cast<QFileDialog*>(w); panel && panel->isVisible()) return panel;
  }
  return nullptr;
}

TEST(FilesPanels, TheDesktopsOpenPanelTakesSeveralExistingFilesUnderUploadAndACancelIsSilent) {
  korvo_testing::TempDir dir;
  for (const char* name : {"b.txt", "a.txt"}) std::ofstream(dir.path() / name) << name;
  auto desktop = system_desktop_requests();
  // The callbacks write here by reference, so the list is declared ahead of the panels that may
  // answer into it.
  std::vector<std::vector<fs::path>> answers;
  auto ask = [&] {
    desktop->choose_upload_paths(
        [&](std::vector<fs::path> chosen) { answers.push_back(std::move(chosen)); });
    return open_upload_panel();
  };

  QFileDialog* panel = ask();
  ASSERT_NE(panel, nullptr) << "open() returns at once with the panel up";
  EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFiles);
  EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(panel->labelText(QFileDialog::Accept), "Upload");
  // The slots are called by name through Qt's meta-object, as QFileDialog does not make `accept`
  // public. Events are processed afterwards so that a queued answer would arrive before the check.
  QMetaObject::invokeMethod(panel, "reject");
  QApplication::processEvents();
  // A cancel must not call back at all; an answer with no paths would show here as one empty
  // entry.
  EXPECT_TRUE(answers.empty());

  panel = ask();
  ASSERT_NE(panel, nullptr);
  panel->setDirectory(QString::fromStdString(dir.path().string()));
  // Several names are typed as quoted words with spaces between them. b.txt comes first so that
  // the answer is seen to keep the given order.
  panel->selectFile(R"("b.txt" "a.txt")");
  // As the Upload button does.
  QMetaObject::invokeMethod(panel, "accept");
  QApplication::processEvents();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], (std::vector<fs::path>{dir.path() / "b.txt", dir.path() / "a.txt"}));
}

}  // namespace
}  // namespace korvo::gui
