// testing/fake_dasko/live/daemon_loop.cpp — the poll loop over the wake-up and the terminals.
#include "testing/fake_dasko/live/daemon_loop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <vector>

#include "korvo_client/thread_name.h"

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::UniqueFd;
using Clock = std::chrono::steady_clock;

// How often the state is saved while it changes: often enough to lose little, rarely enough
// that a flood of output never waits on the disk.
constexpr std::chrono::seconds kSaveEvery{1};
// The longest sleep: the save above needs the loop to come round.
constexpr int kPollMs = 250;

// An eventfd adds each written value to a counter, so several signals before the next read merge
// into one wake-up. The result can be ignored: a write to the wake-up fd fails with EAGAIN only
// when its counter is nearly full, and then the fd is readable anyway.
void signal_fd(int fd) {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
}

// One read takes the whole counter and sets it to zero, however many signals were added.
void drain_fd(int fd) {
  std::uint64_t value = 0;
  [[maybe_unused]] const ssize_t n = ::read(fd, &value, sizeof value);
}

}  // namespace

std::expected<std::unique_ptr<DaemonLoop>, std::string> DaemonLoop::start(
    LiveOptions options, std::optional<SessionState> saved, const EventLog& log) {
  UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (wake.get() < 0) return std::unexpected(std::string("cannot make an eventfd"));
  std::unique_ptr<DaemonLoop> loop(
      new DaemonLoop(log, std::move(wake), korvo_client::channel::unbounded<Work>()));
  std::promise<std::expected<void, std::string>> started;
  auto ready = started.get_future();
  try {
    // The thread keeps a bare pointer to the loop, which holds because the destructor joins before
    // the members go. The lambda is mutable so that its captures can be moved on into run().
    loop->thread_ = std::thread([l = loop.get(), options = std::move(options),
                                 saved = std::move(saved), started = std::move(started)]() mutable {
      l->run(std::move(options), std::move(saved), std::move(started));
    });
  } catch (const std::system_error& e) {
    return std::unexpected(std::string("cannot start the daemon's thread: ") + e.what());
  }
  // Blocks until run() has reported how the session's start went. On failure run() returns at
  // once, so the join is short and the destructor then finds nothing to join.
  if (auto outcome = ready.get(); !outcome) {
    loop->thread_.join();
    return std::unexpected(outcome.error());
  }
  return loop;
}

DaemonLoop::DaemonLoop(
    const EventLog& log, UniqueFd wake,
    std::pair<korvo_client::channel::Sender<Work>, korvo_client::channel::Receiver<Work>> work)
    : log_(log),
      wake_(std::move(wake)),
      work_tx_(std::move(work.first)),
      work_rx_(std::move(work.second)) {}

DaemonLoop::~DaemonLoop() {
  // The flag is set before the signal, so that the woken loop sees it at its next check instead of
  // sleeping out another poll.
  stopping_.store(true, std::memory_order_release);
  signal_fd(wake_.get());
  if (thread_.joinable()) thread_.join();
}

void DaemonLoop::post(Work work) {
  // Queue first, signal second: the other way round, the loop could drain the signal, find no work
  // and go back to sleep.
  [[maybe_unused]] const auto sent = work_tx_.send(std::move(work));
  assert(sent && "the daemon loop outlives every connection");
  signal_fd(wake_.get());
}

void DaemonLoop::run_and_wait(const std::function<void(LiveSession&)>& work) {
  // The promise is shared because std::function needs a copyable callable and a promise can only
  // be moved. `work` can be captured by reference because this call blocks until it has run. On
  // the loop's own thread it would wait for itself forever.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  post([done, &work](LiveSession& session) {
    // A fault of the work goes back to its caller; the loop carries on.
    try {
      work(session);
      done->set_value();
    } catch (...) {
      done->set_exception(std::current_exception());
    }
  });
  finished.get();
}

void DaemonLoop::watch(int fd) {
  std::scoped_lock lock(watchers_mu_);
  watchers_.insert(fd);
}

void DaemonLoop::unwatch(int fd) {
  // notify_watchers() writes under the same lock, so once this returns the loop no longer touches
  // `fd`. Unregister before closing it, or a signal could land in an unrelated file that got the
  // same number.
  std::scoped_lock lock(watchers_mu_);
  watchers_.erase(fd);
}

void DaemonLoop::notify_watchers() {
  std::scoped_lock lock(watchers_mu_);
  for (int fd : watchers_) signal_fd(fd);
}

void DaemonLoop::run(LiveOptions options, std::optional<SessionState> saved,
                     std::promise<std::expected<void, std::string>> started) {
  korvo_client::thread_name::set_current("fake-dasko-live");
  LiveSession session(std::move(options), events_, log_);
  if (auto ok = session.start(std::move(saved)); !ok) {
    started.set_value(std::unexpected(ok.error()));
    return;
  }
  started.set_value({});
  Revisions told = session.revisions();
  auto last_save = Clock::now();
  std::vector<pollfd> fds;
  while (!stopping_.load(std::memory_order_acquire)) {
    // The set is rebuilt each round because work and terminal events can change which terminals
    // exist. The wake-up fd goes in first, and the code below relies on it being at index 0.
    fds.clear();
    fds.push_back(pollfd{wake_.get(), POLLIN, 0});
    session.poll_set(fds);
    const int ready = ::poll(fds.data(), fds.size(), kPollMs);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0) {
      if (fds[0].revents & POLLIN) {
        // Drain before emptying the queue: work posted after the drain signals again and wakes the
        // next poll.
        drain_fd(wake_.get());
        while (auto work = work_rx_.try_recv()) (*work)(session);
      }
      for (std::size_t i = 1; i < fds.size(); ++i) {
        // Any event counts, since poll reports a hang-up or an error without being asked for it.
        if (fds[i].revents != 0) session.on_ready(fds[i].fd, fds[i].revents);
      }
    }
    const Revisions& now = session.revisions();
    if (now.screen != told.screen || now.workspaces != told.workspaces ||
        now.sidebars != told.sidebars) {
      // All changes of one round lead to a single notification.
      told = now;
      notify_watchers();
    }
    if (Clock::now() - last_save >= kSaveEvery) {
      session.save_if_changed();
      last_save = Clock::now();
    }
  }
  // Work that came in while stopping still gets its answer.
  while (auto work = work_rx_.try_recv()) (*work)(session);
  // Comes after the last queued work, so that what it changed is saved too.
  session.save_if_changed();
}

}  // namespace korvo_testing::fake_dasko::live
