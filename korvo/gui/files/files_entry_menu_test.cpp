// korvo/gui/files/files_entry_menu_test.cpp — the Files tab's entry menu on a window: the window
// is asked for the entry's menu, on the window's machine.
#include "korvo/gui/files/files_tree_ops.h"

#include <gtest/gtest.h>

#include <memory>

#include "korvo/gui/files/files_test_support.h"
#include "korvo/gui/window/menus/menu_target.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/recording_menus_test_support.h"

namespace korvo::gui {
namespace {

using testing::FilesWindow;

TEST(FilesEntryMenu, AsksTheWindowForTheEntrysMenuOnTheWindowsMachine) {
  auto menus = std::make_shared<testing::RecordingMenus>();
  FilesWindow w([&](AppPorts& ports) { ports.context_menus = menus; });
  w.act([](KorvoView& v, korvo_ui::Context& cx) {
    files::files_entry_menu(v, cx, "/w", true, true);
  });
  w.act([](KorvoView& v, korvo_ui::Context& cx) {
    v.endpoint = "box";
    files::files_entry_menu(v, cx, "/w/a.txt", false, false);
  });
  ASSERT_EQ(menus->requests.size(), 2u);
  EXPECT_EQ(menus->requests[0].target, MenuTarget(FileEntryTarget{"local", "/w", true, true}));
  EXPECT_EQ(menus->requests[1].target,
            MenuTarget(FileEntryTarget{"box", "/w/a.txt", false, false}));
}

}  // namespace
}  // namespace korvo::gui
