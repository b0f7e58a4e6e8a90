// korvo/gui/window/panes/screen_sequence_fuzzer.cpp — libFuzzer target for what a daemon's session
// sends a window, taken as a sequence: the input is several server messages, each decoded from
// its bytes, with reconnects between them. Each message goes to the window as the event pump
// hands it over (the surface, then the requests it carries out), and one render of the whole
// window follows on korvo_ui's offscreen harness. After each, the screen on show must be one the
// surface promises (its cells fill its size, within the bound, cursor and links inside it), and
// the pane frames and grid metrics the render kept must be those a fresh layout of it gives.
//
// Records: a tag byte (bit 0: a reconnect instead of a message; bit 1: the message in protocol
// version 18, else 20), a 16-bit little-endian length, then that many bytes of the message.
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "korvo/gui/window/panes/pane_frame_set.h"
#include "korvo/gui/window/panes/pane_geometry.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/panes/screen_copies.h"
#include "korvo/gui/window/session/session_events.h"
#include "korvo/gui/window/testing/recording_desktop_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/codec.h"
#include "korvo_client/connection.h"
#include "korvo_client/screen_checks.h"
#include "korvo_client/surface.h"

namespace {

namespace gui = korvo::gui;
namespace screen_checks = korvo_client::screen_checks;

void require(bool holds) {
  if (!holds) __builtin_trap();
}

// One window of one shell for the whole run, its desktop a recorder.
struct Harness {
  gui::testing::ShellFixture shell;
  gui::testing::RootWindow root{shell, QSizeF(1200, 800)};
  std::shared_ptr<gui::testing::RecordingDesktop> desktop =
      std::make_shared<gui::testing::RecordingDesktop>();
  Harness() { root.view->desktop = desktop; }
};

Harness* harness = nullptr;

// The promises of the surface about the screen it keeps.
void check_screen(const korvo_protocol::frame::FrameData& f) {
  require(f.width <= screen_checks::kMaxScreenSide && f.height <= screen_checks::kMaxScreenSide);
  require(f.cells.size() == std::size_t{f.width} * f.height);
  if (f.cursor) require(f.cursor->first < f.width && f.cursor->second < f.height);
  for (const auto& link : f.hyperlinks) {
    require(link.start < link.end && link.end <= f.cells.size());
  }
  for (const auto& cell : f.cells) require(cell.symbol.size() <= screen_checks::kMaxSymbolBytes);
}

// The pane frames and metrics the render kept equal a layout without the memo of the last one.
void check_layout(gui::KorvoView& v, korvo_ui::Window& window) {
  const gui::PaneFrameSet kept = v.core.pane_frames;
  const gui::PaneMetrics kept_metrics = gui::pane_layout_metrics(v, window);
  v.core.pane_frames_inputs = {};
  gui::refresh_pane_frames(v);
  require(v.core.pane_frames == kept);
  require(gui::pane_layout_metrics(v, window) == kept_metrics);
}

void deliver(gui::KorvoView& v, korvo_ui::Context& cx,
             korvo_client::connection::SessionEvent event) {
  std::vector<korvo_client::connection::SessionEvent> events;
  events.push_back(std::move(event));
  (void)gui::apply_session_events(v, cx, std::move(events));
}

}  // namespace

// Fontconfig keeps what it read of the system's fonts until the process ends; the leak checker
// that ends a run must not take that for the window's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication app(*argc, *argv);
  static Harness h;
  harness = &h;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Harness& h = *harness;
  auto& view = h.root.view;
  // A fresh attach: nothing of the last input's session is left.
  view.update([](gui::KorvoView& v, korvo_ui::Context&) {
    v.screen.reset();
    v.core.frozen_screen.reset();
  });
  h.root.redraw();
  std::span<const std::uint8_t> in(data, size);
  while (in.size() >= 3) {
    const std::uint8_t tag = in[0];
    const std::size_t length = std::min<std::size_t>(in[1] | (in[2] << 8), in.size() - 3);
    const auto payload = in.subspan(3, length);
    in = in.subspan(3 + length);
    if (tag & 1) {
      // The session is lost, and another connection takes the screen, as the window's reconnect
      // does.
      view.update([](gui::KorvoView& v, korvo_ui::Context& cx) {
        deliver(v, cx, korvo_client::connection::Closed{"connection reset by peer"});
        if (v.screen) v.screen->begin_connection();
      });
    } else {
      const std::uint32_t version = (tag & 2) ? korvo_client::codec::kFallbackProtocolVersion
                                              : korvo_client::codec::kProtocolVersion;
      auto message = korvo_client::codec::decode_server(payload, version);
      if (!message) continue;
      view.update(
          [&](gui::KorvoView& v, korvo_ui::Context& cx) { deliver(v, cx, std::move(*message)); });
    }
    h.root.redraw();
    if (const auto* shown = gui::shown_frame(*view)) check_screen(*shown);
    view.update(
        [&](gui::KorvoView& v, korvo_ui::Context&) { check_layout(v, h.root.window.window()); });
  }
  h.desktop->clipboard.clear();
  h.desktop->urls.clear();
  h.desktop->cues.clear();
  return 0;
}
