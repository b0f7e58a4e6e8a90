// korvo_agent/watch/watch_test_support.cpp — the gateway and device stream that the live-stream
// tests share.
#include "korvo_agent/watch/watch_test_support.h"

#include <gtest/gtest.h>

#include <utility>

namespace korvo_agent::watch::testing_support {

// Plays both ends around a hub: FeedGateway answers subscriptions with live replies that a test
// writes to, and DeviceWatch reads what the device is sent. WatchNet joins the two on one clock.
// handle() records each feed under mu_ and wakes feed(), which may already be waiting for it in
// the test's thread.
std::string output_ready(std::string_view pane) {
  return korvo_client::Json{{"event", "terminal.output_ready"}, {"data", {{"pane_id", pane}}}}
             .dump() +
         "\n";
}

std::string closed(std::string_view reason) {
  return Json{{"event", "closed"}, {"reason", reason}}.dump();
}

FeedGateway::FeedGateway()
    : server([this](const korvo_testing::Request&) { return handle(); }) {}

FeedGateway::FeedGateway(korvo_testing::Reply answer)
    : answer_(std::move(answer)),
      server([this](const korvo_testing::Request&) { return handle(); }) {}

std::shared_ptr<korvo_testing::LiveReply> FeedGateway::feed(std::size_t i) {
  std::unique_lock lock(mu_);
  cv_.wait_for(lock, kGenerous, [&] { return feeds_.size() > i; });
  // The size is looked at again because the wait may have timed out, which gives null.
  return feeds_.size() > i ? feeds_[i] : nullptr;
}

korvo_testing::Reply FeedGateway::handle() {
  // A fixed answer records no feed, so feed() would wait out kGenerous and return null.
  if (answer_) return *answer_;
  auto live = std::make_shared<korvo_testing::LiveReply>();
  {
    std::scoped_lock lock(mu_);
    // Recorded before the reply is returned, so the feed can be found by the time the subscriber
    // reads its acceptance.
    feeds_.push_back(live);
  }
  cv_.notify_all();
  // Built in place: GCC 12 warns falsely (array-bounds) on a temporary string plus a literal here.
  std::string accepted(kAccepted);
  accepted += '\n';
  return korvo_testing::Reply::stream(live, std::move(accepted));
}

// lines_ is built from stream_ and not from the moved-from parameter, so stream_ must stay
// declared before lines_.
DeviceWatch::DeviceWatch(korvo_p2p::BiStream stream)
    : stream_(std::move(stream)), lines_(*stream_.recv) {}

std::string DeviceWatch::next(std::chrono::steady_clock::duration wait) {
  auto line = lines_.next(wait);
  if (!line) {
    if (line.error().is<korvo_p2p::Error::TimedOut>()) return "(quiet)";
    return "(error) " + line.error().message();
  }
  // The outer level is the read's success, the inner one whether a line came: an empty inner value
  // is the stream's end.
  return *line ? **line : "(end)";
}

void DeviceWatch::stop() { stream_.recv->stop(7); }

WatchNet::WatchNet(std::vector<Enrolled> devices, bool gateway_up)
    : net(std::move(devices), {.live = std::make_shared<LiveUpdates>(clock), .push = nullptr}) {
  if (gateway_up) net.gateway_up(gateway.server, {});
}

std::unique_ptr<DeviceWatch> WatchNet::open_watch(std::size_t i, std::string_view request) {
  auto stream = net.device(i).connection->open_bi(korvo_p2p::in(kGenerous));
  EXPECT_TRUE(stream) << stream.error().message();
  if (!stream) return nullptr;
  EXPECT_TRUE(stream->send->write_all(korvo_p2p::bytes(std::string(request) + "\n")));
  (void)stream->send->finish();
  return std::make_unique<DeviceWatch>(std::move(*stream));
}

}  // namespace korvo_agent::watch::testing_support
