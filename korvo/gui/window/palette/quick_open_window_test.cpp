// Quick open in the window: its rows and keys, the listing it opens from, a listing that cannot
// start, and the overlay's rows or why there are none.
#include "korvo/gui/window/palette/quick_open.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/jobs/files_messages.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/search_keys.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/palette/overlay_render.h"
#include "korvo/gui/window/palette/palette_open.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/palette/palette_test_support.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/recording_ports_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/discovery.h"
#include "korvo_client/machines.h"

namespace korvo::gui {
namespace {

using testing::AttachFixture;
using testing::palette_press;
using testing::RootWindow;

// A Files tab showing folder `root` on this computer, with quick open listing `count` files.
void give_quick_open_files(KorvoView& v, std::string root, std::size_t count) {
  // The tree's root and the listing's root are the same string and the endpoint is the window's
  // own, so current_workspace_listing accepts the result.
  files::FilesTree tree;
  tree.root = root;
  v.pages.get<files::FilesView>().tab.tree = tree;
  jobs::FileListing listing{korvo_client::walk::FileList{}, root, v.endpoint};
  // Three zero-padded digits keep name order equal to number order: a count of 99 gives f000.txt
  // to f098.txt.
  for (std::size_t i = 0; i < count; ++i) {
    listing.files->files.push_back(fmt::format("f{:03}.txt", i));
  }
  // One more file than `count` asks for. Appended last, it sorts to index 0 because "a" comes
  // before "f", so file 0 and the first f file are known to the tests.
  listing.files->files.push_back("a.txt");
  std::sort(listing.files->files.begin(), listing.files->files.end());
  // Stands in for a running worker, whose mark the answer then ends.
  v.palette.quick_open.scanning = true;
  apply_quick_open_listing(v, listing);
}

TEST(QuickOpenWindow, RowsKeysAndOpening) {
  AttachFixture f;
  f.script(R"({"steps": [{"frame": {}}], "api": {"default": {"result": {}}}})");
  f.start_server("default");
  RootWindow w(f.shell(), QSizeF(1200, 800));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    // The root ends in two slashes on purpose: the path opened at the end of the test must still
    // have a single one.
    give_quick_open_files(v, "/w//", 99);
    // The recent path is absolute with one slash, while the listed names are relative to "/w//",
    // so finding it first also shows that the two spellings meet.
    v.palette.quick_open.recent = {"/w/f042.txt"};
    open_quick_open(v, cx);
    refresh_quick_open_rows(v);
  });
  const auto& list = w.view->palette.quick_open;
  // 100 files are listed and 50 rows are shown. A mismatch stops the test here, before the results
  // are indexed below.
  ASSERT_EQ(list.shown, 50u);
  EXPECT_EQ((*list.files)[list.results[0]], "f042.txt") << "recent files first";
  EXPECT_EQ((*list.files)[list.results[1]], "a.txt");

  auto press = [&](korvo_ui::KeyDownEvent e) {
    w.view.update([&](KorvoView& v, korvo_ui::Context& cx) { quick_open_key(v, e, cx); });
  };
  press(palette_press("up"));
  EXPECT_EQ(list.picker.selected, 0u) << "up on the first row stays";
  // Ctrl+J moves from row 0 to 1, and Tab from 1 to 2.
  press(palette_press("j", true));
  press(palette_press("tab"));
  EXPECT_EQ(list.picker.selected, 2u);
  w.view->palette.quick_open.picker.selected = 70;  // past the rows shown
  press(palette_press("up"));
  // 70 is first brought back to 49, the last of the 50 rows, and Up then gives 48.
  EXPECT_EQ(list.picker.selected, 48u) << "a stale row counts as the last one first";

  // Row 1 is a.txt, since the recent file took row 0.
  w.view->palette.quick_open.picker.selected = 1;
  press(palette_press("enter"));
  EXPECT_FALSE(quick_open_is_open(*w.view));
  EXPECT_EQ((*list.files)[list.results[1]], "a.txt");
  // A plain text file is the daemon's to preview: one slash between root and file.
  EXPECT_TRUE(f.tick_until(w.view, [&](const KorvoView&) {
    return !f.log_lines_containing(R"("method":"files.open")").empty();
  }));
  // The request arrives some ticks after the key, hence the wait above. Exactly one line means
  // that Enter opened the file once.
  const auto opened = f.log_lines_containing(R"("method":"files.open")");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find(R"("/w/a.txt")"), std::string::npos) << opened[0];
}

TEST(QuickOpenWindow, AListingOfAnotherFolderOrMachineIsNeverOpened) {
  testing::ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  w.view.update([](KorvoView& v, korvo_ui::Context&) { give_quick_open_files(v, "/w", 3); });
  ASSERT_TRUE(current_workspace_listing(*w.view));
  // Only the tab's folder changes here, not the listing, so the match has to be made again at each
  // call.
  w.view->pages.get<files::FilesView>().tab.tree->root = "/elsewhere";
  EXPECT_FALSE(current_workspace_listing(*w.view));
  // The folder is put back so that the endpoint is the one difference left.
  w.view->pages.get<files::FilesView>().tab.tree->root = "/w";
  w.view->endpoint = "box";
  EXPECT_FALSE(current_workspace_listing(*w.view));
  // Index 0 is within the four listed files, so it is the foreign endpoint, not the index, that
  // stops the opening.
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { open_quick_open_entry(v, cx, 0); });
  EXPECT_TRUE(f.files->calls.empty());

  // The machine has no SSH profile: the listing becomes that error, for its folder.
  korvo_client::machines::MachineInfo box;
  // Only the id is filled in, which leaves the machine without an SSH profile.
  box.id = "box";
  w.view->machines = {box};
  // Without `force` a listing is still tried, because the earlier one was made for another
  // endpoint.
  w.view.update(
      [](KorvoView& v, korvo_ui::Context& cx) { spawn_quick_open_listing(v, cx, false); });
  const auto& list = w.view->palette.quick_open;
  EXPECT_FALSE(list.scanning);
  // The failed try leaves its key behind, which is what keeps an unforced call from trying the
  // same folder and endpoint again.
  ASSERT_TRUE(list.scan_key);
  EXPECT_EQ(list.scan_key->machine, "box");
  // The files listed for the other endpoint must be gone, since an error shows only while no list
  // does.
  EXPECT_FALSE(list.files);
  EXPECT_EQ(list.failed, "This machine has no SSH profile to read files over");
}

TEST(QuickOpenWindow, AListingThatCannotStartToastsAndCanStartAgain) {
  testing::ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  files::FilesTree tree;
  // A folder that exists on disk, because the second attempt below really reads it.
  tree.root = f.config_dir().string();
  w.view->pages.get<files::FilesView>().tab.tree = tree;
  {
    // The refusal lasts for this block only, so the later call gets its thread.
    jobs::RefuseThreadsForTesting refuse;
    w.view.update(
        [](KorvoView& v, korvo_ui::Context& cx) { spawn_quick_open_listing(v, cx, true); });
  }
  EXPECT_TRUE(testing::has_toast(*w.view, "failed to spawn thread"));
  EXPECT_FALSE(w.view->palette.quick_open.scanning);
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { spawn_quick_open_listing(v, cx, true); });
  // The mark is still set here because the answer is taken in by a tick, and none has run since
  // the call.
  EXPECT_TRUE(w.view->palette.quick_open.scanning);
  // Ticks until the mark ends, for at most 4000 rounds of 5 ms, about 20 seconds. Running out of
  // rounds shows up as missing files below.
  for (int i = 0; i < 4000 && w.view->palette.quick_open.scanning; ++i) {
    f.tick(w.view);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(w.view->palette.quick_open.files) << "the folder's files came back";
}

TEST(QuickOpenWindow, TheOverlayShowsRowsOrWhyThereAreNone) {
  testing::ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { open_quick_open(v, cx); });
  w.redraw();
  ASSERT_TRUE(w.window.bounds("korvo-quick-open-enter"));
  EXPECT_FALSE(w.window.bounds("korvo-quick-open-0"));
  EXPECT_NE(w.window.text("korvo-quick-open-enter").value_or("").find("Reading files…"),
            std::string::npos);

  w.view.update([](KorvoView& v, korvo_ui::Context&) {
    // Two files plus a.txt make rows 0 to 2, so row 3 must not exist.
    give_quick_open_files(v, "/w", 2);
    refresh_quick_open_rows(v);
  });
  w.redraw();
  ASSERT_TRUE(w.window.bounds("korvo-quick-open-2"));
  EXPECT_FALSE(w.window.bounds("korvo-quick-open-3"));
  EXPECT_EQ(w.window.text("korvo-quick-open-enter").value_or("").find("Showing the first"),
            std::string::npos);
  // Set by hand, so the notice can be checked without listing 50000 files.
  w.view->palette.quick_open.truncated = true;
  w.redraw();
  EXPECT_NE(
      w.window.text("korvo-quick-open-enter").value_or("").find("Showing the first 50000 files"),
      std::string::npos);
  // Row 1 is f000.txt, after a.txt in row 0.
  w.window.click("korvo-quick-open-1");
  EXPECT_FALSE(quick_open_is_open(*w.view)) << "a click opens the row's file";
}

}  // namespace
}  // namespace korvo::gui
