/*
 * Stands in for the updater, the auxiliary windows, the menu bar helper and the neighbours of the
 * Files tab. Calls are counted or stored for the test to read, and a few are ignored; no window is
 * opened and no process is started. What the code under test reads back, the updater's state and
 * whether the update window is open, is whatever the test has set.
 */
#include "korvo/gui/window/testing/recording_ports_test_support.h"

namespace korvo::gui::testing {

ScriptedUpdater::~ScriptedUpdater() = default;
UpdaterState ScriptedUpdater::state() const { return state_; }
void ScriptedUpdater::reload(const updater::FeedConfig& feed) {
  ++reloads;
  last_feed = feed;
}
void ScriptedUpdater::check() { ++checks; }

RecordingPorts::~RecordingPorts() = default;
std::shared_ptr<Updater> RecordingPorts::make(const updater::FeedConfig&) {
  auto u = std::make_shared<ScriptedUpdater>();
  // Shared with the caller, so a test can set the state of an updater already in use.
  updaters.push_back(u);
  return u;
}
// Opening the update window does not set this flag: two opens give a count of 2 while it stays
// false.
bool RecordingPorts::update_window_open() { return update_window_is_open; }
void RecordingPorts::open_update_window(std::shared_ptr<Updater>) { ++update_window_opens; }
void RecordingPorts::open_about() {}
void RecordingPorts::open_add_machine(const std::filesystem::path& daemon_home,
                                      const std::optional<std::string>& session) {
  add_machine_opens.emplace_back(daemon_home, session);
}
void RecordingPorts::open_appearances(const korvo_client::control::Endpoint& target,
                                      const std::filesystem::path&, std::function<bool()>) {
  appearances_opens.push_back(target);
}
void RecordingPorts::stop_stale(const std::filesystem::path&) {}
void RecordingPorts::spawn(const LaunchTarget&) { ++helper_spawns; }

RecordingFilesNeighbours::~RecordingFilesNeighbours() = default;
void RecordingFilesNeighbours::show_document(KorvoView&, korvo_ui::Context&,
                                             const std::string& path) {
  calls.push_back("show " + path);
}
void RecordingFilesNeighbours::load_document(KorvoView&, korvo_ui::Context&,
                                             const std::string& path) {
  calls.push_back("load " + path);
}
void RecordingFilesNeighbours::diff_refresh(KorvoView&, korvo_ui::Context&, std::uint8_t layer,
                                            const std::string& path) {
  // to_string turns the layer into digits, where appending the uint8_t itself would add a raw
  // character: layer 1 of "a.txt" gives "diff 1 a.txt".
  calls.push_back("diff " + std::to_string(layer) + " " + path);
}

}  // namespace korvo::gui::testing
