// korvo/gui/window/menus/machine_picker_test.cpp — the work pages' machine picker in a window's
// tree: shown only with a machine to choose, its menu's rows, and a pick that switches the window.
#include "korvo/gui/window/menus/machine_picker.h"
#include "korvo/gui/mission/page_state.h"

#include <gtest/gtest.h>

#include "korvo/gui/mission/mission_view.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"

namespace korvo::gui {
namespace {

using korvo_client::machines::MachineInfo;
using testing::RootWindow;
using testing::ShellFixture;

MachineInfo machine(std::string id, bool enabled) {
  MachineInfo m;
  m.id = std::move(id);
  m.enabled = enabled;
  return m;
}

TEST(MachinePicker, OffersThisComputerAndTheEnabledMachinesAndAClickSelectsOne) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1400, 900));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { mission::open_mission_page(v, cx); });
  w.redraw();
  ASSERT_TRUE(w.window.bounds("korvo-page-mission"));
  EXPECT_FALSE(w.window.bounds("korvo-mission-machine-picker")) << "only this computer";

  w.view.update([](KorvoView& v, korvo_ui::Context&) {
    v.machines = {machine("build", true), machine("off", false), machine("local", true)};
  });
  EXPECT_EQ(picker_endpoint_keys(*w.view), (std::vector<std::string>{"local", "build"}));
  w.redraw();
  ASSERT_TRUE(w.window.bounds("korvo-mission-machine-picker"));
  EXPECT_FALSE(w.window.bounds("korvo-mission-machine-menu"));
  w.window.click("korvo-mission-machine-picker");
  EXPECT_TRUE(w.view->pages.get<mission::MissionPageState>().machine_menu_open);
  w.redraw();
  EXPECT_TRUE(w.window.bounds("korvo-mission-machine-local"));
  EXPECT_TRUE(w.window.bounds("korvo-mission-machine-build"));
  EXPECT_FALSE(w.window.bounds("korvo-mission-machine-off"));
  w.window.click("korvo-mission-machine-build");
  EXPECT_FALSE(w.view->pages.get<mission::MissionPageState>().machine_menu_open);
  EXPECT_EQ(w.view->selected_endpoint, std::optional<std::optional<std::string>>("build"));
}

}  // namespace
}  // namespace korvo::gui
