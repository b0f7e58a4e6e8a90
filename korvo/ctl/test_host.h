// korvo/ctl/test_host.h — for tests: a headless stand-in for the window process. It serves a
// control socket on its own thread the way the UI thread does, with one main window whose handler
// the test chooses, and keeps every request that reached that handler.
//   korvo::ctl::TestHost host(dir.path() / "korvo.sock");
//   host.set_handler([](const Request&, auto) { return Reply{.ok = true, .data = "hi"}; });
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "korvo/ctl/handoff.h"
#include "korvo/ctl/internal/line_socket.h"
#include "korvo/ctl/reply.h"

namespace korvo::ctl {

class TestHost final : public WindowHost {
 public:
  using Handler = std::function<HandlerOutcome(const Request&, std::shared_ptr<ReplySlot>)>;

  explicit TestHost(std::filesystem::path path, ServerTimes times = {}) : path_(std::move(path)) {
    auto requests = listen(path_, times);
    if (!requests) {
      error_ = requests.error().display();
      return;
    }
    requests_.emplace(std::move(*requests));
    thread_ = std::thread([this] {
      while (!stop_) {
        auto pending = requests_->recv_timeout(std::chrono::milliseconds(10));
        if (pending) serve_pending(*this, std::move(*pending));
      }
    });
  }
  ~TestHost() override {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (!requests_) return;
    requests_.reset();
    // The listener ends at the first connection after the window side has gone.
    (void)internal::connect_unix(path_);
  }

  // Empty when the server started; else why it did not.
  const std::string& error() const { return error_; }

  void set_handler(Handler handler) {
    std::scoped_lock lock(mu_);
    handler_ = std::move(handler);
  }
  std::vector<Request> received() const {
    std::scoped_lock lock(mu_);
    return received_;
  }

  std::optional<WindowId> active_window() override { return 1; }
  std::vector<WindowId> windows() override { return {1}; }
  bool is_main_window(WindowId) override { return true; }
  std::expected<HandlerOutcome, std::string> handle_request(
      WindowId, const Request& request, std::shared_ptr<ReplySlot> slot) override {
    std::scoped_lock lock(mu_);
    received_.push_back(request);
    if (!handler_) return Reply{.ok = true};
    return handler_(request, std::move(slot));
  }

 private:
  std::filesystem::path path_;
  std::string error_;
  std::optional<Requests> requests_;
  std::atomic<bool> stop_ = false;
  mutable std::mutex mu_;
  Handler handler_;                // guarded by mu_
  std::vector<Request> received_;  // guarded by mu_
  std::thread thread_;
};

}  // namespace korvo::ctl
