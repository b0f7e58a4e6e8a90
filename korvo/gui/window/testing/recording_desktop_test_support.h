// korvo/gui/window/testing/recording_desktop_test_support.h — a recorder for what a window asks of
// the desktop: clipboard writes, URLs opened, sound cues and the save and upload panels, whose
// callbacks a test runs as the person choosing a path. Compiled once, in
// recording_desktop_test_support.cpp; AttachFixture hands one to each window it opens.
//   f.desktop->clipboard_items = {ClipboardText{"echo hi"}};  EXPECT_EQ(f.desktop->urls.size(),
//   1u);
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/window/session/desktop_requests.h"

namespace korvo::gui::testing {

class RecordingDesktop final : public DesktopRequests {
 public:
  ~RecordingDesktop() override;
  void write_clipboard(const std::string& text) override;
  std::vector<ClipboardItem> read_clipboard() override;
  void open_url(const std::string& url) override;
  void play_cue(CueKind cue, CueStyle style) override;
  void choose_save_path(const std::filesystem::path& folder, const std::string& suggested_name,
                        std::function<void(std::filesystem::path)> on_chosen) override;
  void choose_upload_paths(
      std::function<void(std::vector<std::filesystem::path>)> on_chosen) override;
  std::vector<std::function<void(std::vector<std::filesystem::path>)>> upload_panels;
  struct SavePanel {
    std::filesystem::path folder;
    std::string suggested_name;
    std::function<void(std::filesystem::path)> on_chosen;
  };
  std::vector<std::string> clipboard;
  std::vector<SavePanel> save_panels;
  std::vector<ClipboardItem> clipboard_items;  // what read_clipboard gives
  std::vector<std::string> urls;
  std::vector<std::pair<CueKind, CueStyle>> cues;
};

}  // namespace korvo::gui::testing
