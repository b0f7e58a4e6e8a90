/*
 * Scripts a fake daemon, attaches a main window to it and drives that window for the tests.
 * Construction sends the fixture through serving before the window is built, so the server is
 * already running, then ticks until the session and its lists have come in. After that each call
 * acts on the one view, or reads what it left in the log or the settings file.
 */
#include "korvo/gui/window/palette/palette_window_test_support.h"

#include <chrono>

#include "korvo/gui/window/palette/palette_commands.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "testing/shell_output.h"

namespace korvo::gui::testing {

// The three tabs and the agent waited for are those scripted in serving, so change the two
// together.
PaletteWindow::PaletteWindow() : w(serving(f), QSizeF(1200, 800)) {
  attached = f.tick_until(w.view, [](const KorvoView& v) {
    return v.session_attached && v.lists.tabs.size() == 3 && !v.lists.agents.empty();
  });
}

ShellFixture& PaletteWindow::serving(AttachFixture& f) {
  f.script(R"({"steps": [{"frame": {}}], "api": {"default": {"result": {}}, "replies": {
    "tab.list": {"result": {"tabs": [{"tab":"1","tab_id":"a","name":"one"},
                                     {"tab":"2","tab_id":"b","name":"two"},
                                     {"tab":"3","tab_id":"c","name":"three"}]}},
    "agent.list": {"result": {"agents": [{"pane": "%7", "agent": "claude", "tab": "1"}]}}
  }}})");
  f.start_server("default");
  return f.shell();
}

void PaletteWindow::run(const PaletteCommand& command) {
  w.view.update([&](KorvoView& v, korvo_ui::Context& cx) { run_palette_command(v, command, cx); });
}

const PaletteEntry* PaletteWindow::entry(std::string_view prefix) {
  // Refills the member the result points into: a pointer from an earlier call dangles after this.
  entries = command_entries(*w.view);
  for (const auto& e : entries) {
    if (e.label.starts_with(prefix)) return &e;
  }
  return nullptr;
}

std::vector<std::string> PaletteWindow::logged(std::string_view part) {
  f.tick_for(w.view, std::chrono::milliseconds(300));
  return f.log_lines_containing(part);
}

std::string PaletteWindow::jq(const std::string& filter) {
  // The filter goes to the shell between single quotes, so it can't hold one itself.
  return korvo_testing::shell_output("jq -c '" + filter + "' " +
                                     (f.shell().config_dir() / "settings.json").string());
}

}  // namespace korvo::gui::testing
