/*
 * Tests how control requests reach a window, first with requests built by hand and then over a
 * real socket. make_pending keeps the receiving end of a reply, serve_pending runs the request
 * against a FakeApp, and answered tells a reply from a slot still held or let go. In the socket
 * test the clients run on threads of their own while the test thread plays the UI thread and polls
 * serve_available, so FakeApp needs no lock.
 */
#include "korvo/ctl/handoff.h"

#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/ctl/internal/line_socket.h"
#include "korvo/ctl/reply.h"
#include "korvo/ctl/server.h"
#include "korvo_client/json.h"
#include "testing/temp_dir.h"

namespace korvo::ctl {
namespace {

using namespace std::chrono_literals;
namespace channel = korvo_client::channel;

// An application with a scripted set of windows; each main window's handler notes the request
// and answers with its own id, unless the test keeps the slot.
class FakeApp final : public WindowHost {
 public:
  std::optional<WindowId> active;
  std::vector<WindowId> order;
  std::map<WindowId, bool> main;
  std::optional<std::string> busy;  // the reason an update cannot run now
  bool defer = false;               // keep the slot instead of answering
  std::shared_ptr<ReplySlot> kept;
  std::vector<WindowId> handled_by;

  std::optional<WindowId> active_window() override { return active; }
  std::vector<WindowId> windows() override { return order; }
  // An id missing from the map is inserted as false, so an unlisted window counts as not main.
  bool is_main_window(WindowId window) override { return main[window]; }
  std::expected<HandlerOutcome, std::string> handle_request(
      WindowId window, const Request&, std::shared_ptr<ReplySlot> slot) override {
    // Checked before the window is noted, so handled_by holds just the windows whose handler ran.
    if (busy) return std::unexpected(*busy);
    handled_by.push_back(window);
    if (defer) {
      kept = std::move(slot);
      return std::nullopt;
    }
    return Reply{.ok = true, .data = static_cast<int>(window)};
  }
};

// One request with the receiving end of its reply.
struct Sent {
  Pending pending;
  channel::Receiver<Reply> reply;
};
Sent make_pending(Request request) {
  // Room for one reply lets the answer be sent before anyone reads it; serving and reading happen
  // one after the other on the same thread.
  auto [tx, rx] = channel::bounded<Reply>(1);
  return Sent{Pending{std::move(request), std::make_shared<ReplySlot>(std::move(tx))},
              std::move(rx)};
}

// The reply, "dropped" when the slot was let go unanswered, "open" while it is still held.
std::string answered(const channel::Receiver<Reply>& rx) {
  auto reply = rx.try_recv();
  if (reply) return write_reply(*reply);
  return reply.error() == channel::ChannelError::Empty ? "open" : "dropped";
}

std::string serve_one(FakeApp& app, Request request) {
  Sent sent = make_pending(std::move(request));
  // The request is moved in and gone once serving ends, so a slot that nobody kept or answered
  // reads as dropped.
  serve_pending(app, std::move(sent.pending));
  return answered(sent.reply);
}

TEST(CtlHandoff, ChoosesTheActiveMainWindowElseTheFirstOne) {
  // In the third row the active window 3 beats 2, which comes first in order. In the fourth, 4 is
  // chosen over 2 because the window order counts, not the sorted order of the map.
  const struct {
    std::optional<WindowHost::WindowId> active;
    std::vector<WindowHost::WindowId> order;
    std::map<WindowHost::WindowId, bool> main;
    std::string state;
  } kCases[] = {
      {std::nullopt, {}, {}, R"({"ok":false,"error":"no korvo window is open"})"},
      {1, {1, 2}, {{1, false}, {2, false}}, R"({"ok":false,"error":"no korvo window is open"})"},
      {3, {2, 3}, {{2, true}, {3, true}}, R"({"ok":true,"data":3})"},
      {1, {1, 4, 2}, {{1, false}, {2, true}, {4, true}}, R"({"ok":true,"data":4})"},
      {std::nullopt, {5, 6}, {{5, false}, {6, true}}, R"({"ok":true,"data":6})"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.state);
    FakeApp app;
    app.active = c.active;
    app.order = c.order;
    app.main = c.main;
    EXPECT_EQ(serve_one(app, cmd::State{}), c.state);
    // Ping never looks at a window.
    EXPECT_EQ(serve_one(app, cmd::Ping{}), R"({"ok":true})");
  }
}

TEST(CtlHandoff, BusyWindowAnswersWithTheReason) {
  FakeApp app;
  app.order = {1};
  app.main = {{1, true}};
  app.busy = "the window is gone";
  EXPECT_EQ(serve_one(app, cmd::State{}),
            R"({"ok":false,"error":"the window is busy: the window is gone"})");
}

TEST(CtlHandoff, KeptRequestIsAnsweredLaterWhileOthersAreServed) {
  FakeApp app;
  app.order = {1};
  app.main = {{1, true}};
  app.defer = true;
  Sent first = make_pending(cmd::BrowserOpen{.url = "x.dev"});
  serve_pending(app, std::move(first.pending));
  EXPECT_EQ(answered(first.reply), "open");
  // Moving the pointer out empties app.kept, so the next request cannot disturb the first one's
  // slot.
  auto slot = std::move(app.kept);

  app.defer = false;
  EXPECT_EQ(serve_one(app, cmd::State{}), R"({"ok":true,"data":1})");

  answer(slot, Reply{.ok = true, .data = "loaded"});
  EXPECT_EQ(answered(first.reply), R"({"ok":true,"data":"loaded"})");

  // A handler that keeps nothing and answers nothing: the client hears at once.
  app.defer = true;
  Sent lost = make_pending(cmd::State{});
  serve_pending(app, std::move(lost.pending));
  // This was the last holder of the slot; letting it go disconnects the reply channel.
  app.kept.reset();
  EXPECT_EQ(answered(lost.reply), "dropped");
}

TEST(CtlHandoff, ServeAvailableAnswersWhatHasArrivedWithoutWaiting) {
  korvo_testing::TempDir dir;
  const auto path = dir.path() / "korvo.sock";
  auto requests = serve(dir.path(), ServerTimes{});
  ASSERT_TRUE(requests.has_value());
  FakeApp app;                                   // no main window
  EXPECT_TRUE(serve_available(app, *requests));  // nothing there: returns at once

  const auto ask = [&path](std::string line) {
    // The line is copied because ask returns while the thread still needs it; path belongs to the
    // test and outlives both futures.
    return std::async(std::launch::async, [&path, line] {
      auto fd = internal::connect_unix(path);
      if (!fd) return fd.error().message();
      (void)internal::set_receive_timeout(fd->get(), 5s);
      (void)internal::write_all(fd->get(), line);
      auto got = internal::read_line(fd->get(), 4096, 4096);
      return got ? *got : got.error().message();
    });
  };
  auto ping = ask("{\"cmd\":\"ping\"}\n");
  auto state = ask("{\"cmd\":\"state\"}\n");
  // Both clients wait until this thread serves them, so it polls for at most 500 rounds of 10 ms,
  // about 5 seconds, and stops once both have finished.
  for (int i = 0; i < 500 && (ping.wait_for(0s) != std::future_status::ready ||
                              state.wait_for(0s) != std::future_status::ready);
       ++i) {
    EXPECT_TRUE(serve_available(app, *requests));
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(ping.get(), "{\"ok\":true}\n");
  EXPECT_EQ(state.get(), "{\"ok\":false,\"error\":\"no korvo window is open\"}\n");
  // The accept loop notices the dropped requests only after its blocking accept returns, so one
  // more connection is made to let its thread end.
  requests.reset();
  (void)internal::connect_unix(path);
}

}  // namespace
}  // namespace korvo::ctl
