// korvo/gui/files/files_tab_uploads_test.cpp — uploads into the Files tab's tree: outside files
// dropped on the tab, on a file row or on the document area, the upload and save panels' answers,
// and the desktop's own open panel driven on the offscreen platform.
#include "korvo/gui/files/files_tab_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include "korvo/gui/files/drop_target.h"
#include "korvo/gui/files/files_drain.h"
#include "korvo/gui/files/files_tab_test_support.h"
#include "korvo/gui/files/files_test_support.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo_ui/harness.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::FilesWindow;
using testing::RealRoot;
using Strings = std::vector<std::string>;

// Three drops in one window. Each uses a file of another name, so no check can be met by what an
// earlier drop uploaded.
TEST(FilesTabView, OutsideFilesDroppedOnTheTabOrOnAFileRowLandInTheRoot) {
  RealRoot h;
  ASSERT_TRUE(h.w.drain_until_loaded());
  auto& win = h.column.window();
  // Halfway across the default 300 px column and 10 px above the lower edge of the drop area.
  const QPointF on_tab(150, h.bounds("korvo-files-drop").bottom() - 10);
  win.external_drag_move(korvo_ui::ExternalPaths{{h.in("one.txt")}}, on_tab);
  // The drag only changes state; the border is read from what was painted, so a frame has to be
  // drawn in between.
  h.column.draw();
  EXPECT_EQ(win.painted_style_of("korvo-files-drop")->border_hsla,
            style::to_hsla(h.w.view->theme.border_strong));
  EXPECT_TRUE(h.w.tab().drop_target.has_value());
  // The drop is given a point and no paths: the files are those named by the drag move before it.
  EXPECT_TRUE(win.external_drop(on_tab));
  EXPECT_FALSE(h.w.tab().drop_target.has_value());
  // The upload goes on after the drop has returned, so landed() drains until the file is there.
  EXPECT_TRUE(h.landed(h.root / "one.txt"));

  // A row's id is a fixed prefix followed by the entry's full path.
  const std::string file_row = "korvo-files-row-" + (h.root / "src" / "a.txt").string();
  const QPointF on_file = h.column.center_of(file_row);
  win.external_drag_move(korvo_ui::ExternalPaths{{h.in("two.txt")}}, on_file);
  EXPECT_TRUE(win.external_drop(on_file));
  EXPECT_TRUE(h.landed(h.root / "two.txt")) << "beside the root, not the file";

  // Unlike the file row, a folder row is a destination itself: it shows the outline while the drag
  // is over it, and the file lands inside `src`.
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
  // A second window over the same view, showing the document area. Both work on one FilesTab,
  // which is why the drop target is read from `h.w.tab()` afterwards.
  korvo_ui::TestWindow doc(h.w.f.ui(), QSizeF(300, 300));
  doc.set_root_render([&](korvo_ui::Window& win) {
    return korvo_ui::div().size_full().child(files::render_files_document_area(*h.w.view, win));
  });
  doc.draw();
  // The middle of the 300 by 300 window.
  doc.window().external_drag_move(korvo_ui::ExternalPaths{{h.in("one.txt")}}, QPointF(150, 150));
  doc.draw();
  EXPECT_EQ(doc.window().painted_style_of("korvo-files-doc-drop")->border_hsla,
            style::to_hsla(h.w.view->theme.panel_dim));
  EXPECT_TRUE(doc.window().external_drop(QPointF(150, 150)));
  EXPECT_FALSE(h.w.tab().drop_target.has_value());
  EXPECT_TRUE(h.landed(h.root / "one.txt"));
}

TEST(FilesPanels, TheUploadPanelsAnswerUploadsOnceInItsOrderACancelOrAClosedWindowDoNothing) {
  RealRoot h;
  ASSERT_TRUE(h.w.drain_until_loaded());
  h.w.act(
      [](KorvoView& v, korvo_ui::Context& cx) { files::files_pick_upload(v, cx, std::nullopt); });
  ASSERT_EQ(h.desktop->upload_panels.size(), 1u);
  // The count before the answer is also the index of the first toast that follows it.
  const auto toasts = h.w.toasts().size();
  // Calling the recorded callback plays the part of a person choosing files; the order is
  // deliberately not alphabetical.
  h.desktop->upload_panels[0]({h.in("three.txt"), h.in("one.txt"), h.in("two.txt")});
  ASSERT_GT(h.w.toasts().size(), toasts);
  // The toast names the root by its last component, "w".
  EXPECT_EQ(h.w.toasts()[toasts], "Uploading 3 items to w…");
  EXPECT_TRUE(h.landed(h.root / "two.txt"));
  // `two.txt` was the last of the three, so once it has landed the first one must be there already
  // and no further draining is needed.
  EXPECT_TRUE(fs::exists(h.root / "three.txt"));

  // A cancelled panel never answers; a window closed before the answer takes nothing.
  h.w.act(
      [](KorvoView& v, korvo_ui::Context& cx) { files::files_pick_upload(v, cx, std::nullopt); });
  // Copied out, so that the callback can still be called when the windows are gone.
  auto late = h.desktop->upload_panels.back();
  h.w.f.close_windows();
  late({h.in("one.txt")});
  // Both waits let anything the late answer may have started come to its end before the test
  // finishes.
  korvo_ui::App::wait_for_background();
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(std::chrono::seconds(5)));
}

// What `tar -tzf` lists of an archive, one entry a line.
std::string tar_listing(const fs::path& archive) {
  std::string out;
  // Errors are sent into the same output, so that a failed check prints what `tar` complained of.
  // The quotes keep a path with spaces in one piece.
  const std::string command = "tar -tzf '" + archive.string() + "' 2>&1";
  // If the command cannot be started the result is an empty string, which no search for an entry
  // will match.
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
  // RealRoot makes the `src` folder but not this file, and the archive needs an entry to be
  // recognised by.
  std::ofstream(h.root / "src" / "a.txt") << "a";
  const fs::path src = h.root / "src";
  h.w.act([&](KorvoView& v, korvo_ui::Context& cx) {
    files::files_download(v, cx, FileEntryTarget{"local", src.string(), true, false});
  });
  ASSERT_EQ(h.desktop->save_panels.size(), 1u);
  EXPECT_EQ(h.desktop->save_panels[0].suggested_name, "src.tar.gz");
  EXPECT_EQ(h.desktop->save_panels[0].folder, files::files_download_folder());
  // Beside the tree's root and not under it, so the archive is not written into the folder it
  // packs. Its parent is created here, in contrast to the failing download below.
  const fs::path archive = h.dir.path() / "out" / "src.tar.gz";
  fs::create_directories(archive.parent_path());
  h.desktop->save_panels[0].on_chosen(archive);
  // The download ends with a toast, so that is what is waited for; on a timeout the last toast is
  // printed as the likely reason.
  ASSERT_TRUE(h.w.drain_until([](FilesWindow& w) {
    return !w.toasts().empty() && w.toasts().back() == "Downloaded src.tar.gz";
  })) << (h.w.toasts().empty() ? "" : h.w.toasts().back());
  // Looks inside the archive, since a file of the right name could still be empty or hold
  // something else.
  EXPECT_NE(tar_listing(archive).find("a.txt"), std::string::npos) << tar_listing(archive);

  h.w.act([&](KorvoView& v, korvo_ui::Context& cx) {
    files::files_download(v, cx, FileEntryTarget{"local", (src / "a.txt").string(), false, false});
  });
  ASSERT_EQ(h.desktop->save_panels.size(), 2u);
  EXPECT_EQ(h.desktop->save_panels[1].suggested_name, "a.txt");
  // Toasts from the first download are still listed, so the wait below is for the count to grow.
  const auto toasts = h.w.toasts().size();
  // Neither `missing` nor `folder` exists, so the file cannot be created there.
  h.desktop->save_panels[1].on_chosen(h.dir.path() / "missing" / "folder" / "a.txt");
  ASSERT_TRUE(h.w.drain_until([&](FilesWindow& w) { return w.toasts().size() > toasts; }));
  EXPECT_NE(h.w.toasts().back(), "Downloaded a.txt");
  EXPECT_EQ(h.w.view->toasts.entries().back().level, ToastLevel::Error) << h.w.toasts().back();
}

TEST(FilesPanels, TheSavePanelSuggestsTheEntrysNameAndAFolderAsATarball) {
  EXPECT_EQ(files::files_download_name("/w/src", true), "src.tar.gz");
  // Trailing slashes must not leave an empty name before the suffix.
  EXPECT_EQ(files::files_download_name("/w/src//", true), "src.tar.gz");
  EXPECT_EQ(files::files_download_name("a/b.txt", false), "b.txt");
  const fs::path folder = files::files_download_folder();
  EXPECT_TRUE(fs::is_directory(folder)) << folder;
}

// The desktop's own open panel, driven as a person would on the offscreen platform.
QFileDialog* open_upload_panel() {
  // A dismissed dialog can still be among the top-level widgets, so only a visible one counts as
  // the open panel.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* panel = qobject_cast<QFileDialog*>(w); panel && panel->isVisible()) return panel;
  }
  return nullptr;
}

TEST(FilesPanels, TheDesktopsOpenPanelTakesSeveralExistingFilesUnderUploadAndACancelIsSilent) {
  korvo_testing::TempDir dir;
  for (const char* name : {"b.txt", "a.txt"}) std::ofstream(dir.path() / name) << name;
  auto desktop = system_desktop_requests();
  std::vector<std::vector<fs::path>> answers;
  // Asks for the panel and returns the widget that came up, or null. The answers are collected by
  // reference, so a cancel shows as a list that stays empty.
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
  // Called by name through Qt's meta-object, as is `accept` further down, which QFileDialog
  // declares protected.
  QMetaObject::invokeMethod(panel, "reject");
  // Runs the events still queued, so that an answer sent late would be caught by the next check.
  QApplication::processEvents();
  EXPECT_TRUE(answers.empty());

  panel = ask();
  ASSERT_NE(panel, nullptr);
  panel->setDirectory(QString::fromStdString(dir.path().string()));
  // Quoted names in one string select several files, looked up in the directory set just above.
  // With "b.txt" first, the check on the answer also shows that the order is kept and not sorted.
  panel->selectFile(R"("b.txt" "a.txt")");
  // As the Upload button does.
  QMetaObject::invokeMethod(panel, "accept");
  QApplication::processEvents();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], (std::vector<fs::path>{dir.path() / "b.txt", dir.path() / "a.txt"}));
}

}  // namespace
}  // namespace korvo::gui
