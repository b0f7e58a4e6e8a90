// korvo/gui/window/session/desktop_requests.h — what a daemon session or a menu may ask of the
// desktop: text for the clipboard, a URL for the browser, a sound cue, a place to save a download.
// Behind one interface so that tests see what the window asked for instead of touching the desktop.
//   view.desktop->open_url("https://example.com/");
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "korvo/gui/sound_cue.h"

namespace korvo::gui {

// One thing the clipboard holds: the files a file manager copied, plain text, or image data in
// one of the formats offered (its MIME type, as "image/png").
struct ClipboardFiles {
  std::vector<std::filesystem::path> paths;
  friend bool operator==(const ClipboardFiles&, const ClipboardFiles&) = default;
};
struct ClipboardText {
  std::string text;
  friend bool operator==(const ClipboardText&, const ClipboardText&) = default;
};
struct ClipboardImage {
  std::string format;
  std::vector<std::uint8_t> bytes;
  friend bool operator==(const ClipboardImage&, const ClipboardImage&) = default;
};
using ClipboardItem = std::variant<ClipboardFiles, ClipboardText, ClipboardImage>;

class DesktopRequests {
 public:
  virtual ~DesktopRequests() = default;
  // Puts `text` on the system clipboard as plain text. UI thread. The text is never logged: it
  // may be a password the person copied in the terminal.
  virtual void write_clipboard(const std::string& text) = 0;
  // What the system clipboard holds, in this order: the local files among its URLs, its text,
  // then each image format it offers. Empty when it holds nothing (or no GUI runs). UI thread.
  virtual std::vector<ClipboardItem> read_clipboard() = 0;
  // Hands an http, https or mailto URL to the desktop's default handler (`xdg-open` with the URL
  // as its one argument, no shell) on a worker thread; never waits. Any other URL is refused.
  virtual void open_url(const std::string& url) = 0;
  // Plays the cue without waiting for it.
  virtual void play_cue(CueKind cue, CueStyle style) = 0;
  // Asks where to save a download: the system's save panel, opened in `folder` with
  // `suggested_name`, without waiting for it. `on_chosen` runs on the UI thread with the chosen
  // path; a cancelled panel never calls it.
  virtual void choose_save_path(const std::filesystem::path& folder,
                                const std::string& suggested_name,
                                std::function<void(std::filesystem::path)> on_chosen) = 0;
  // Asks for files to upload: the system's open panel (existing files, several at once, no
  // folders; its button reads "Upload"), without waiting for it. `on_chosen` runs on the UI
  // thread with the chosen paths in the panel's order; a cancelled panel never calls it.
  virtual void choose_upload_paths(
      std::function<void(std::vector<std::filesystem::path>)> on_chosen) = 0;
};

// The desktop itself: Qt's clipboard, xdg-open and the sound player.
std::shared_ptr<DesktopRequests> system_desktop_requests();

}  // namespace korvo::gui
