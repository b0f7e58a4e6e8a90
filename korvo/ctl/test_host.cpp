// korvo/ctl/test_host.cpp — the tests' stand-in for the window process (test_host.h).
#include "korvo/ctl/test_host.h"

#include <chrono>

#include "korvo/ctl/internal/line_socket.h"

namespace korvo::ctl {

// When listen fails, no thread starts and requests_ stays empty; the destructor checks for both.
TestHost::TestHost(std::filesystem::path path, ServerTimes times) : path_(std::move(path)) {
  auto requests = listen(path_, times);
  if (!requests) {
    error_ = requests.error().display();
    return;
  }
  requests_.emplace(std::move(*requests));
  // Started only after requests_ is filled, because the loop dereferences it unchecked. The 10 ms
  // timeout lets the loop notice stop_ even when no request arrives.
  thread_ = std::thread([this] {
    while (!stop_) {
      auto pending = requests_->recv_timeout(std::chrono::milliseconds(10));
      if (pending) serve_pending(*this, std::move(*pending));
    }
  });
}

TestHost::~TestHost() {
  stop_ = true;
  // Joined before requests_ is reset, since the thread is still receiving from it.
  if (thread_.joinable()) thread_.join();
  if (!requests_) return;
  requests_.reset();
  // The listener ends at the first connection after the window side has gone.
  (void)internal::connect_unix(path_);
}

void TestHost::set_handler(Handler handler) {
  std::scoped_lock lock(mu_);
  handler_ = std::move(handler);
}

std::vector<Request> TestHost::received() const {
  std::scoped_lock lock(mu_);
  return received_;
}

std::optional<TestHost::WindowId> TestHost::active_window() { return 1; }
std::vector<TestHost::WindowId> TestHost::windows() { return {1}; }
bool TestHost::is_main_window(WindowId) { return true; }

std::expected<HandlerOutcome, std::string> TestHost::handle_request(
    WindowId, const Request& request, std::shared_ptr<ReplySlot> slot) {
  // The lock is held while the handler runs, so a handler must not call set_handler or received on
  // this host: the mutex is not recursive.
  std::scoped_lock lock(mu_);
  // Recorded before the handler is looked at, so requests answered by the default reply are listed
  // too.
  received_.push_back(request);
  if (!handler_) return Reply{.ok = true};
  return handler_(request, std::move(slot));
}

}  // namespace korvo::ctl
