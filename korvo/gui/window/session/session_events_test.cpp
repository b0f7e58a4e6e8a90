#include "korvo/gui/window/session/session_events.h"
#include "korvo/gui/window/shell/app_shell.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/window/panes/resize_batch.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/recording_desktop_test_support.h"
#include "korvo/gui/window/testing/recording_notices_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::AttachFixture;

TEST(SessionEvents, CarriesOutTheDaemonsRequestsInOrder) {
  AttachFixture f;
  f.script(R"({"session": "work", "steps": [
      {"frame": {}},
      {"open_url": "file:///etc/passwd"},
      {"open_url": "https://example.invalid/"},
      {"clipboard_tracked": {"text": "hello", "receipt": 42}},
      {"clipboard": "plain"},
      {"notice": "build finished"},
      {"sound": {"cue": 1, "style": 2}},
      {"sound": {"cue": 0, "style": 0}}]})");
  f.start_server("work");
  {
    auto shared = f.shell().shell->start().settings.borrow_mut();
    shared->session_labels["work"] = "Client work";
  }
  auto view = f.open_window();
  view.update([](KorvoView& v, korvo_ui::Context& cx) { connect_session(v, cx, "work"); });
  ASSERT_TRUE(f.tick_until(view, [&](const KorvoView&) { return f.desktop->cues.size() == 2; }));
  f.tick_for(view, 200ms);

  EXPECT_EQ(f.desktop->urls, std::vector<std::string>{"https://example.invalid/"});
  EXPECT_EQ(f.desktop->clipboard, (std::vector<std::string>{"hello", "plain"}));
  EXPECT_EQ(f.log_lines_containing("ClipboardReceipt").size(), 1u) << "only the tracked text";
  EXPECT_EQ(f.log_lines_containing("ClipboardReceipt receipt=42").size(), 1u);
  const std::vector<std::pair<CueKind, CueStyle>> cues{{CueKind::Blocked, CueStyle::Pulse},
                                                       {CueKind::Done, CueStyle::Retro}};
  EXPECT_EQ(f.desktop->cues, cues);
  ASSERT_FALSE(view->toasts.entries().empty());
  const Toast& notice = view->toasts.entries().back();
  EXPECT_EQ(notice.message, "build finished");
  EXPECT_EQ(notice.title, "Client work");
  EXPECT_EQ(f.notices->bumps, 1);
}

TEST(SessionEvents, ADiffBeforeAnyFrameAsksOnceUntilAFullFrameComes) {
  AttachFixture f;
  const std::string diff = R"({"diff": {"width": 80, "height": 24, "runs": []}})";
  f.script(R"({"steps": [)" + diff + "," + diff + "," + diff +
           R"(, {"sleep_ms": 300}, {"frame": {}}, {"diff": {"width": 4, "height": 2, "runs": []}}]})");
  f.start_server("default");
  auto view = f.open_window();
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) { return v.screen && v.screen->frame; }));
  f.tick_for(view, 300ms);
  // One from the attach, one for the three early diffs, one for the diff that does not fit.
  EXPECT_EQ(f.log_lines_containing("Resize").size(), 3u);
}

TEST(ResizeBatch, WaitsForQuietOrSendsAfterHalfASecond) {
  const Instant t0{};
  const WindowSize start{100, 30, 8, 16};
  ResizeBatch batch;
  EXPECT_FALSE(batch.due(t0));
  EXPECT_FALSE(batch.due_at().has_value());
  // Twenty changes, 50 ms apart: never quiet, so the open time decides.
  for (int i = 0; i < 20; ++i) {
    const Instant at = t0 + std::chrono::milliseconds(50 * i);
    batch.note_change(start, at, true);
    EXPECT_EQ(batch.due(at + 49ms), 50 * i + 49 >= 500) << i;
    EXPECT_EQ(batch.due_at(), std::min(at + 120ms, t0 + 500ms)) << i;
  }
  ResizeBatch quiet;
  quiet.note_change(start, t0, true);
  quiet.note_change(start, t0 + 100ms, true);
  EXPECT_FALSE(quiet.due(t0 + 219ms));
  EXPECT_TRUE(quiet.due(t0 + 220ms));
  EXPECT_EQ(quiet.due_at(), t0 + 220ms);
  EXPECT_FALSE(quiet.due(t0 - 1s)) << "a clock that went back counts as no time";
}

TEST(ResizeBatch, SendsOnlyWhatTheConnectionsLack) {
  AttachFixture f;
  auto view = f.open_window();
  auto& clock = f.shell().clock;
  const WindowSize start = view->core.window_size;
  const WindowSize wide{150, 40, 8, 16};

  view->core.window_size = wide;
  view->core.resize_batch.note_change(start, clock.now(), true);
  view->core.window_size = start;  // the drag ends where it began
  view->core.resize_batch.note_change(start, clock.now() + 50ms, true);
  clock.advance(200ms);
  f.shell().tick(view);
  EXPECT_FALSE(view->core.resize_batch.started) << "closed";
  EXPECT_EQ(view->core.resize_batch.links_size, start) << "the links keep the size they have";
  EXPECT_FALSE(view->core.interrupt_predictions);

  view->core.window_size = wide;
  view->core.resize_batch.note_change(start, clock.now(), true);
  clock.advance(100ms);
  f.shell().tick(view);
  EXPECT_EQ(view->core.resize_batch.links_size, start) << "not quiet for 120 ms yet";
  clock.advance(20ms);
  f.shell().tick(view);
  EXPECT_EQ(view->core.resize_batch.links_size, wide);
  EXPECT_EQ(view->core.resize_batch.session_size, wide);
  EXPECT_TRUE(view->core.interrupt_predictions) << "a resize interrupts the local echo";
}

}  // namespace
}  // namespace korvo::gui
