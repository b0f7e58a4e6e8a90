// korvo/gui/ports_tab/ports_view_test_support.h — for the tests of the Ports tab's view: a main
// window whose right sidebar shows the tab, its frames read back through the window's debug tree
// (texts, how often an id shows, a row's buttons left to right), the tab's own pump steps, and
// the listings and machines those tests build. Its members are compiled once, in
// ports_view_test_support.cpp.
//   PortsHost h;  h.listed({serving(3000, 1, "node", "node srv.js")});
//   EXPECT_EQ(h.buttons(3000), (Strings{"open", "kill"}));
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/window/testing/recording_desktop_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo_client/json.h"
#include "korvo_client/machines.h"
#include "korvo_client/ports.h"
#include "testing/temp_dir.h"

namespace korvo::gui::ports_tab {
struct PortsTab;
}  // namespace korvo::gui::ports_tab

namespace korvo::gui::testing {

korvo_client::ports::ListeningPort serving(std::uint16_t port, std::optional<std::uint32_t> pid,
                                           std::string process, std::string command);
// A machine with an SSH target (ssh_machine's), enabled or not.
korvo_client::machines::MachineInfo reachable(std::string id, bool enabled = true);

struct PortsHost {
  PortsHost();
  // Waits for a listing still running, which reads the environment the next test's fixture sets;
  // stops the control tunnels.
  ~PortsHost();

  KorvoView& v();
  ports_tab::PortsTab& tab();
  // Lets the springs end and draws.
  void settle();
  // The tab's own pump steps, then a frame: the window's whole tick would find no daemon here and
  // show its install page in place of the sidebar.
  void tick();
  // Ticks until `done` holds; a test failure after 30 s.
  bool tick_until(const std::function<bool()>& done);
  void click(std::string_view id);
  // The tab shows `ports` of the endpoint on show, just listed, as an answered listing leaves it.
  void listed(std::vector<korvo_client::ports::ListeningPort> ports);
  void on_machine(std::vector<korvo_client::machines::MachineInfo> machines, std::string shown);

  // The last frame's elements.
  korvo_client::Json frame();
  bool shown(std::string_view id);
  // "<none>" when the element is not shown.
  std::string text(std::string_view id);
  bool shows_text(std::string_view text);
  std::size_t count_id(std::string_view id);
  // The buttons of `port`'s row, left to right: "open", "forward", "stop", "dismiss", "kill".
  std::vector<std::string> buttons(std::uint16_t port);

  korvo_testing::TempDir dir;
  std::filesystem::path tree = dir.path() / "tree.jsonl";
  std::shared_ptr<RecordingDesktop> desktop = std::make_shared<RecordingDesktop>();
  ShellFixture f;
  RootWindow w;
};

}  // namespace korvo::gui::testing
