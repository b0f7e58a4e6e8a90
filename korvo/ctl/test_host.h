// korvo/ctl/test_host.h — for tests: a headless stand-in for the window process. It serves a
// control socket on its own thread the way the UI thread does, with one main window whose handler
// the test chooses, and keeps every request that reached that handler. Compiled once, in the
// korvo_ctl_test_host library (test_host.cpp).
//   korvo::ctl::TestHost host(dir.path() / "korvo.sock");
//   host.set_handler([](const Request&, auto) { return Reply{.ok = true, .data = "hi"}; });
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "korvo/ctl/handoff.h"
#include "korvo/ctl/reply.h"

namespace korvo::ctl {

class TestHost final : public WindowHost {
 public:
  using Handler = std::function<HandlerOutcome(const Request&, std::shared_ptr<ReplySlot>)>;

  explicit TestHost(std::filesystem::path path, ServerTimes times = {});
  ~TestHost() override;

  // Empty when the server started; else why it did not.
  const std::string& error() const { return error_; }

  void set_handler(Handler handler);
  std::vector<Request> received() const;

  std::optional<WindowId> active_window() override;
  std::vector<WindowId> windows() override;
  bool is_main_window(WindowId) override;
  std::expected<HandlerOutcome, std::string> handle_request(
      WindowId, const Request& request, std::shared_ptr<ReplySlot> slot) override;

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
