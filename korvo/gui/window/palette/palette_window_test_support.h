// korvo/gui/window/palette/palette_window_test_support.h — for the palette commands' tests: a main
// window on the fake daemon with three tabs and an agent, which runs palette commands, looks up
// the palette's entries and reads back the saved settings. Its members are compiled once, in
// palette_window_test_support.cpp.
//   PaletteWindow p;  ASSERT_TRUE(p.attached);  p.run(FixedCommand::Insights);
//   EXPECT_EQ(p.jq(".index_machines"), R"(["local"])");
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/window/palette/palette_entries.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"

namespace korvo::gui::testing {

struct PaletteWindow {
  PaletteWindow();
  static ShellFixture& serving(AttachFixture& f);
  void run(const PaletteCommand& command);
  // The first command entry whose label starts with `prefix`; null when none does.
  const PaletteEntry* entry(std::string_view prefix);
  // The daemon's log lines containing `part`, after 300 ms of ticks.
  std::vector<std::string> logged(std::string_view part);
  // `filter` applied by jq to the window's settings.json.
  std::string jq(const std::string& filter);

  AttachFixture f;
  RootWindow w;
  std::vector<PaletteEntry> entries;
  bool attached = false;
};

}  // namespace korvo::gui::testing
