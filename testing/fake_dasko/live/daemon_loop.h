// testing/fake_dasko/live/daemon_loop.h — the live daemon's one thread, "fake-dasko-live": it
// owns the session (live_session.h), polls the panes' terminals, and runs the work that the
// session and API connections hand it, one piece at a time. Connections wait for their answer;
// they also register an eventfd that the loop writes whenever the screen, the workspace list or
// the sidebar layout may have changed, so that they never poll.
//   auto loop = DaemonLoop::start(options, saved, log);
//   auto tabs = (*loop)->call([](LiveSession& s) { return s.state().workspaces.size(); });
#pragma once

#include <atomic>
#include <expected>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <type_traits>

#include "korvo_client/channel.h"
#include "korvo_client/unique_fd.h"
#include "testing/fake_dasko/event_log.h"
#include "testing/fake_dasko/live/event_bus.h"
#include "testing/fake_dasko/live/live_session.h"

namespace korvo_testing::fake_dasko::live {

class DaemonLoop {
 public:
  // Starts the session on the loop's thread (its shells included) and returns once it runs;
  // the reason when not one shell could be started. `log` must outlive the loop.
  static std::expected<std::unique_ptr<DaemonLoop>, std::string> start(
      LiveOptions options, std::optional<SessionState> saved, const EventLog& log);

  // Stops the thread; the session's programs end and its state is saved on the way out. Every
  // connection that calls in must be gone first.
  ~DaemonLoop();
  DaemonLoop(const DaemonLoop&) = delete;
  DaemonLoop& operator=(const DaemonLoop&) = delete;

  // Runs `work` on the loop's thread and waits for its result; an exception that `work` throws
  // is thrown here. Any other thread.
  template <class F>
  std::invoke_result_t<F, LiveSession&> call(F&& work) {
    using R = std::invoke_result_t<F, LiveSession&>;
    if constexpr (std::is_void_v<R>) {
      run_and_wait(work);
    } else {
      std::optional<R> result;
      run_and_wait([&](LiveSession& session) { result.emplace(work(session)); });
      return *std::move(result);
    }
  }
  // The hand-off of every call, compiled once.
  void run_and_wait(const std::function<void(LiveSession&)>& work);

  EventBus& events() { return events_; }

  // `fd` (an eventfd) is written whenever the session's revisions move. Any thread.
  void watch(int fd);
  void unwatch(int fd);

 private:
  using Work = std::function<void(LiveSession&)>;

  DaemonLoop(
      const EventLog& log, korvo_client::UniqueFd wake,
      std::pair<korvo_client::channel::Sender<Work>, korvo_client::channel::Receiver<Work>> work);
  void post(Work work);
  void run(LiveOptions options, std::optional<SessionState> saved,
           std::promise<std::expected<void, std::string>> started);
  void notify_watchers();

  const EventLog& log_;
  EventBus events_;
  korvo_client::UniqueFd wake_;  // eventfd: work is queued, or the loop is to stop
  korvo_client::channel::Sender<Work> work_tx_;
  korvo_client::channel::Receiver<Work> work_rx_;
  std::atomic<bool> stopping_{false};
  std::mutex watchers_mu_;  // guards watchers_
  std::set<int> watchers_;
  std::thread thread_;
};

}  // namespace korvo_testing::fake_dasko::live
