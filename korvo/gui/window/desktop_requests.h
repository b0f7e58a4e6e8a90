// korvo/gui/window/desktop_requests.h — what a daemon session may ask of the desktop: text for the
// clipboard, a URL for the browser, a sound cue. Behind one interface so that tests see what the
// window asked for instead of touching the desktop.
//   view.desktop->open_url("https://example.com/");
#pragma once

#include <memory>
#include <string>

#include "korvo/gui/sound_cue.h"

namespace korvo::gui {

class DesktopRequests {
 public:
  virtual ~DesktopRequests() = default;
  // Puts `text` on the system clipboard as plain text. UI thread. The text is never logged: it
  // may be a password the person copied in the terminal.
  virtual void write_clipboard(const std::string& text) = 0;
  // Hands an http, https or mailto URL to the desktop's default handler (`xdg-open` with the URL
  // as its one argument, no shell) on a worker thread; never waits. Any other URL is refused.
  virtual void open_url(const std::string& url) = 0;
  // Plays the cue without waiting for it.
  virtual void play_cue(CueKind cue, CueStyle style) = 0;
};

// The desktop itself: Qt's clipboard, xdg-open and the sound player.
std::shared_ptr<DesktopRequests> system_desktop_requests();

}  // namespace korvo::gui
