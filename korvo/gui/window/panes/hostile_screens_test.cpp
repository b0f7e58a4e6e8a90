// A daemon that misbehaves: a screen too large to show, a diff past the screen and a screen whose
// cells do not match its size, each on a connection of its own with the window reconnecting in
// between. The window survives them all, shows the last good screen and logs each once. A notice
// as long as a frame shows cut in its toast.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/codec.h"
#include "korvo_client/json.h"
#include "testing/captured_log.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_client::Json;
using testing::AttachFixture;
using testing::RootWindow;
namespace frame = korvo_protocol::frame;
namespace sm = korvo_client::server_message;

// A script step that writes `message` as the session stream frames it: its length, then its
// bytes in the connection's version.
Json raw_step(const korvo_client::ServerMessage& message) {
  std::vector<std::uint8_t> payload;
  korvo_client::codec::encode(message, payload);
  std::vector<std::uint8_t> bytes;
  for (int shift = 0; shift < 32; shift += 8) {
    bytes.push_back(static_cast<std::uint8_t>(payload.size() >> shift));
  }
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  std::string hex;
  for (const std::uint8_t b : bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return Json{{"raw_hex", hex}};
}

frame::FrameData sized(std::uint16_t width, std::uint16_t height, std::size_t cells) {
  frame::FrameData f;
  f.width = width;
  f.height = height;
  f.cells.resize(cells);
  return f;
}

// The resident memory of this process, in KiB.
long resident_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return -1;
}

TEST(HostileScreens, ThreeBadScreensOnThreeConnectionsLeaveTheLastGoodScreen) {
  AttachFixture f;
  korvo_testing::CapturedLog log(spdlog::level::warn);
  const Json good = {{"frame", {{"width", 20}, {"height", 3}, {"rows", {"hello"}}}}};
  f.script(Json{{"steps", {good}}}.dump());
  f.start_server("default");
  RootWindow w(f.shell(), QSizeF(1200, 800));
  const auto attached_and = [&](auto done) {
    return f.tick_until(w.view, [&](const KorvoView& v) { return v.session_attached && done(v); });
  };
  const auto lost = [&] {
    return f.tick_until(w.view, [](const KorvoView& v) { return !v.session_attached; });
  };
  ASSERT_TRUE(attached_and([](const KorvoView& v) { return shown_frame(v) != nullptr; }));
  w.redraw();
  const frame::FrameData shown = *shown_frame(*w.view);
  f.stop_server("default");
  ASSERT_TRUE(lost());
  w.redraw();

  frame::FrameDiff past_the_screen;
  past_the_screen.width = 20;
  past_the_screen.height = 3;
  past_the_screen.runs.push_back({10'000, 0, 0, 0, {"x"}});
  const struct {
    const char* name;
    Json message;
    std::string logged;
  } kConnections[] = {
      {"oversized, no cells", raw_step(sm::FrameData{sized(65535, 65535, 0)}),
       "refused a screen larger than 4096 cells a side"},
      {"diff past the screen", raw_step(sm::FrameDiff{past_the_screen}),
       "refused a screen diff that does not fit the screen"},
      {"cells short of the size", raw_step(sm::FrameData{sized(20, 3, 5)}),
       "refused a screen whose cells do not match its size"},
  };
  const long before = resident_kib();
  long after_oversized = 0;
  for (const auto& c : kConnections) {
    SCOPED_TRACE(c.name);
    f.script(Json{{"steps", {c.message}}}.dump());
    f.start_server("default");
    f.shell().clock.advance(60s);  // past any retry's back-off
    ASSERT_TRUE(attached_and([&](const KorvoView&) { return log.count(c.logged) > 0; }));
    w.redraw();
    f.stop_server("default");
    ASSERT_TRUE(lost());
    w.redraw();
    if (after_oversized == 0) after_oversized = resident_kib();

    ASSERT_NE(shown_frame(*w.view), nullptr);
    EXPECT_EQ(*shown_frame(*w.view), shown);
    EXPECT_FALSE(w.window.bounds("korvo-pane-placeholder"));
    EXPECT_EQ(log.count(c.logged), 1u);
  }
  EXPECT_LT(after_oversized - before, 8 * 1024) << "KiB resident before " << before;
}

// A notice as long as a frame may be, laid out whole in its toast, took the window past a gigabyte.
TEST(HostileScreens, ANoticeAsLongAsAFrameIsShownCutInItsToast) {
  AttachFixture f;
  korvo_testing::CapturedLog log(spdlog::level::warn);
  const Json good = {{"frame", {{"width", 20}, {"height", 3}, {"rows", {"hello"}}}}};
  f.script(Json{{"steps", {good, raw_step(sm::Notice{std::string(8 << 20, 'n')})}}}.dump());
  f.start_server("default");
  RootWindow w(f.shell(), QSizeF(1200, 800));
  const long before = resident_kib();
  ASSERT_TRUE(f.tick_until(w.view, [](const KorvoView& v) { return !v.toasts.entries().empty(); }));
  w.redraw();
  EXPECT_EQ(w.view->toasts.entries().back().message, std::string(4096, 'n'));
  EXPECT_EQ(log.count("cut a notice longer than 4096 bytes"), 1u);
  EXPECT_LT(resident_kib() - before, 64 * 1024) << "KiB resident before " << before;
}

}  // namespace
}  // namespace korvo::gui
