/*
 * Puts state straight into the window and its Ports tab, draws a frame, and reads the result back
 * by element id or from the debug tree file. The constructor sets the tree's path and a recording
 * desktop before it opens the tab, so the first frame with the tab is already written. settle()
 * moves the fixture's clock for animations, while tick() runs the tab's upkeep, which takes in
 * what workers have posted. tick_until() and the destructor wait in real time, because workers do
 * not follow the fixture's clock.
 */
#include "korvo/gui/ports_tab/ports_view_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/ctl_tunnel.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/ports_tab/ports_tab_state.h"
#include "korvo/gui/ports_tab/ports_upkeep.h"
#include "korvo/gui/ports_tab/ports_upkeep_test_support.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"

namespace korvo::gui::testing {

using namespace std::chrono_literals;
using korvo_client::Json;

korvo_client::ports::ListeningPort serving(std::uint16_t port, std::optional<std::uint32_t> pid,
                                           std::string process, std::string command) {
  return {.process = std::move(process),
          .command = std::move(command),
          .host = "localhost",
          .pid = pid,
          .port = port};
}

korvo_client::machines::MachineInfo reachable(std::string id, bool enabled) {
  auto m = ssh_machine(std::move(id));
  m.enabled = enabled;
  return m;
}

PortsHost::PortsHost() : w(f, QSizeF(1400, 900)) {
  w.window.window().set_debug_tree_path(tree.string());
  w.view.update([this](KorvoView& v, korvo_ui::Context& cx) {
    // With the recorder in place, a pressed link ends up in its list of URLs and opens no browser.
    v.desktop = desktop;
    toggle_right_sidebar_on(v, cx, RightSidebarTab::Ports);
  });
  settle();
}

PortsHost::~PortsHost() {
  // Sleeping alone would not end the wait: the flag changes only when a tick takes in the posted
  // answer. The wait gives up after 1000 rounds of 5 ms, so after at least 5 s.
  for (int i = 0; i < 1000 && tab().listing_in_flight; ++i) {
    tick();
    std::this_thread::sleep_for(5ms);
  }
  ctl_tunnel::stop_all();
}

KorvoView& PortsHost::v() { return *w.view; }
ports_tab::PortsTab& PortsHost::tab() { return v().pages.get<ports_tab::PortsTab>(); }

void PortsHost::settle() {
  f.clock.advance(1s);
  w.redraw();
}

void PortsHost::tick() {
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { ports_tab::ports_upkeep(v, cx); });
  w.redraw();
}

bool PortsHost::tick_until(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < end) {
    // Ticks before asking, so the condition is judged on a fresh frame, at least once.
    tick();
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  ADD_FAILURE() << "the window never got there";
  return false;
}

void PortsHost::click(std::string_view id) {
  w.window.click(id);
  w.redraw();
}

void PortsHost::listed(std::vector<korvo_client::ports::ListeningPort> ports) {
  tab().endpoint = v().endpoint;
  tab().listing.apply(std::move(ports));
  // An empty loaded_at would ask for a new listing at the next tick, which could replace the given
  // ports.
  tab().loaded_at = f.clock.now();
  w.redraw();
}

void PortsHost::on_machine(std::vector<korvo_client::machines::MachineInfo> machines,
                           std::string shown) {
  // Draws nothing and leaves the tab's own endpoint alone; a call to listed() afterwards brings
  // the tab in line and redraws.
  v().machines = std::move(machines);
  v().endpoint = std::move(shown);
}

Json PortsHost::frame() {
  std::ifstream in(tree);
  std::string line, last;
  while (std::getline(in, line)) {
    // The file gains a line for each frame, so the last line that is not empty is the newest one.
    if (!line.empty()) last = line;
  }
  return Json::parse(last);
}

bool PortsHost::shown(std::string_view id) { return w.window.bounds(id).has_value(); }

std::string PortsHost::text(std::string_view id) { return w.window.text(id).value_or("<none>"); }

bool PortsHost::shows_text(std::string_view text) {
  const Json shown = frame();
  return std::any_of(shown["elements"].begin(), shown["elements"].end(), [&](const Json& e) {
    // Compares the whole text: "pid 42" does not match an element that reads "pid 4242".
    return e.contains("text") && e["text"].get<std::string>() == text;
  });
}

std::size_t PortsHost::count_id(std::string_view id) {
  const Json shown = frame();
  return static_cast<std::size_t>(
      std::count_if(shown["elements"].begin(), shown["elements"].end(),
                    [&](const Json& e) { return e.value("id", "") == id; }));
}

std::vector<std::string> PortsHost::buttons(std::uint16_t port) {
  static constexpr std::string_view kPrefix = "korvo-ports-";
  const std::string tail = fmt::format("-{}", port);
  std::vector<std::pair<double, std::string>> found;
  const Json shown = frame();
  for (const auto& e : shown["elements"]) {
    const std::string id = e.value("id", "");
    if (!id.starts_with(kPrefix) || !id.ends_with(tail)) continue;
    // For port 3000, "korvo-ports-kill-3000" has 21 characters; without the 12 of the prefix and
    // the 5 of the tail, "kill" is left. The dash in the tail keeps port 13000 from matching.
    std::string kind = id.substr(kPrefix.size(), id.size() - kPrefix.size() - tail.size());
    if (kind == "open" || kind == "forward" || kind == "stop" || kind == "dismiss" ||
        kind == "kill") {
      found.emplace_back(e["x"].get<double>(), std::move(kind));
    }
  }
  // Pairs sort by x first, which gives the order on screen whatever the order in the tree.
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (auto& [x, kind] : found) out.push_back(std::move(kind));
  return out;
}

}  // namespace korvo::gui::testing
