// korvo/gui/window/testing/recording_ports_test_support.h — the shell fixture's own ports: an
// updater whose state the test sets, a recorder of the auxiliary windows and helper spawns the
// shell asked for, and one of what the Files tab handed to its neighbours. Compiled once, in
// recording_ports_test_support.cpp; only the tests that look into them include this header.
//   ShellFixture f;  ...;  EXPECT_EQ(f.recording->update_window_opens, 1);
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/updater/feed.h"
#include "korvo/gui/window/shell/ports.h"

namespace korvo::gui::testing {

// An updater whose state the test sets; it counts reloads and checks.
class ScriptedUpdater final : public Updater {
 public:
  ~ScriptedUpdater() override;
  UpdaterState state() const override;
  void reload(const updater::FeedConfig& feed) override;
  void check() override;
  UpdaterState state_;
  int reloads = 0;
  int checks = 0;
  std::optional<updater::FeedConfig> last_feed;
};

class RecordingPorts final : public UpdaterFactory, public AuxWindows, public MenubarHelper {
 public:
  ~RecordingPorts() override;
  std::shared_ptr<Updater> make(const updater::FeedConfig&) override;
  bool update_window_open() override;
  void open_update_window(std::shared_ptr<Updater>) override;
  void open_about() override;
  void open_add_machine(const std::filesystem::path& daemon_home,
                        const std::optional<std::string>& session) override;
  void open_appearances(const korvo_client::control::Endpoint& target,
                        const std::filesystem::path& config_dir,
                        std::function<bool()> window_is_dark) override;
  void stop_stale(const std::filesystem::path&) override;
  void spawn(const LaunchTarget&) override;

  std::vector<std::shared_ptr<ScriptedUpdater>> updaters;
  bool update_window_is_open = false;
  int update_window_opens = 0;
  // The daemon home and session of each add-machine window asked for.
  std::vector<std::pair<std::filesystem::path, std::optional<std::string>>> add_machine_opens;
  std::vector<korvo_client::control::Endpoint> appearances_opens;
  int helper_spawns = 0;
};

// What the Files tab handed to the documents and to the Changes view, in order: "show {path}",
// "load {path}", "diff {layer} {path}".
class RecordingFilesNeighbours final : public FilesNeighbours {
 public:
  ~RecordingFilesNeighbours() override;
  void show_document(KorvoView&, korvo_ui::Context&, const std::string& path) override;
  void load_document(KorvoView&, korvo_ui::Context&, const std::string& path) override;
  void diff_refresh(KorvoView&, korvo_ui::Context&, std::uint8_t layer,
                    const std::string& path) override;
  std::vector<std::string> calls;
};

}  // namespace korvo::gui::testing
