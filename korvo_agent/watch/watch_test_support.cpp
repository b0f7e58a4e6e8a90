// korvo_agent/watch/watch_test_support.cpp — the clock, gateway, device stream and standard-error
// capture that the live-stream tests share.
#include "korvo_agent/watch/watch_test_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace korvo_agent::watch::testing_support {

std::string output_ready(std::string_view pane) {
  return korvo_client::Json{{"event", "terminal.output_ready"}, {"data", {{"pane_id", pane}}}}
             .dump() +
         "\n";
}

std::string closed(std::string_view reason) {
  return Json{{"event", "closed"}, {"reason", reason}}.dump();
}

TimePoint ManualClock::now() {
  std::scoped_lock lock(mu_);
  return now_;
}

TimePoint ManualClock::wake_at(TimePoint deadline) {
  bool passed = false;
  {
    std::scoped_lock lock(mu_);
    ++looks_;
    ++waits_[deadline];
    passed = deadline <= now_;
  }
  cv_.notify_all();
  return std::chrono::steady_clock::now() + (passed ? 0ms : kStep);
}

void ManualClock::advance(std::chrono::steady_clock::duration by) {
  std::scoped_lock lock(mu_);
  now_ += by;
  looks_at_advance_ = looks_;
}

bool ManualClock::settled() {
  std::unique_lock lock(mu_);
  return cv_.wait_for(lock, kGenerous, [&] { return looks_ >= looks_at_advance_ + 2; });
}

bool ManualClock::waits_for(TimePoint deadline) {
  std::unique_lock lock(mu_);
  const std::size_t seen = waits_[deadline];
  return cv_.wait_for(lock, kGenerous, [&] { return waits_[deadline] > seen; });
}

FeedGateway::FeedGateway()
    : server([this](const korvo_testing::Request&) { return handle(); }) {}

FeedGateway::FeedGateway(korvo_testing::Reply answer)
    : answer_(std::move(answer)),
      server([this](const korvo_testing::Request&) { return handle(); }) {}

std::shared_ptr<korvo_testing::LiveReply> FeedGateway::feed(std::size_t i) {
  std::unique_lock lock(mu_);
  cv_.wait_for(lock, kGenerous, [&] { return feeds_.size() > i; });
  return feeds_.size() > i ? feeds_[i] : nullptr;
}

korvo_testing::Reply FeedGateway::handle() {
  if (answer_) return *answer_;
  auto live = std::make_shared<korvo_testing::LiveReply>();
  {
    std::scoped_lock lock(mu_);
    feeds_.push_back(live);
  }
  cv_.notify_all();
  // Built in place: GCC 12 warns falsely (array-bounds) on a temporary string plus a literal here.
  std::string accepted(kAccepted);
  accepted += '\n';
  return korvo_testing::Reply::stream(live, std::move(accepted));
}

DeviceWatch::DeviceWatch(korvo_p2p::BiStream stream)
    : stream_(std::move(stream)), lines_(*stream_.recv) {}

std::string DeviceWatch::next(std::chrono::steady_clock::duration wait) {
  auto line = lines_.next(wait);
  if (!line) {
    if (line.error().is<korvo_p2p::Error::TimedOut>()) return "(quiet)";
    return "(error) " + line.error().message();
  }
  return *line ? **line : "(end)";
}

void DeviceWatch::stop() { stream_.recv->stop(7); }

StderrFile::StderrFile() {
  std::fflush(stderr);
  saved_ = ::dup(STDERR_FILENO);
  file_ = ::open((dir_.path() / "stderr").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ::dup2(file_, STDERR_FILENO);
}

StderrFile::~StderrFile() {
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  ::close(file_);
}

std::string StderrFile::text() const {
  std::string out;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(file_, buffer, sizeof buffer, at);
    if (n <= 0) return out;
    out.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

std::string StderrFile::wait_lines(std::size_t count) const {
  const auto until = std::chrono::steady_clock::now() + kGenerous;
  std::string got = text();
  while (static_cast<std::size_t>(std::count(got.begin(), got.end(), '\n')) < count &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(5ms);
    got = text();
  }
  return got;
}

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
