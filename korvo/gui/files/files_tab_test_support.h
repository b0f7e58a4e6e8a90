// korvo/gui/files/files_tab_test_support.h — the Files tab's tree panel hosted in a column of its
// own, for the panel's tests: a Files window (files_test_support.h) with recorders for its menus
// and panels, and one whose tree root is a real folder, so that uploads land where the test looks.
// Their members are compiled once, in files_tab_test_support.cpp.
//   TabHost h;  ASSERT_TRUE(h.w.drain_until_loaded());  h.column.click("korvo-files-new");
#pragma once

#include <QtCore/QRectF>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "korvo/gui/files/files_test_support.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/recording_desktop_test_support.h"
#include "korvo/gui/window/testing/recording_menus_test_support.h"
#include "korvo_ui/harness.h"
#include "testing/temp_dir.h"

namespace korvo::gui::testing {

// A Files window with recorders for its menus and panels, and its tree panel hosted in a column
// `width` px wide.
struct TabHost {
  explicit TabHost(float width = 300, float height = 400);
  void set_font(float u);
  // In a fresh frame; an empty rectangle when the element is not shown.
  QRectF bounds(std::string_view id);
  std::string text(std::string_view id);
  bool shown(std::string_view id);
  // The Files tab's requests whose line starts with `method`.
  std::size_t count_requests(std::string_view method);

  std::shared_ptr<RecordingMenus> menus = std::make_shared<RecordingMenus>();
  std::shared_ptr<RecordingDesktop> desktop = std::make_shared<RecordingDesktop>();
  FilesWindow w;
  korvo_ui::TestWindow column;
};

// A tree whose root is a real folder, so that uploads land where `ls` sees them; in/ holds
// one.txt, two.txt and three.txt to upload.
struct RealRoot : TabHost {
  RealRoot();
  std::filesystem::path in(const char* name) const;
  // Drains until `where` exists.
  bool landed(const std::filesystem::path& where);

  korvo_testing::TempDir dir;
  std::filesystem::path root = dir.path() / "w";
};

}  // namespace korvo::gui::testing
