#include "korvo/gui/jobs/spawn.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "korvo_client/thread_name.h"

namespace korvo::gui::jobs {
namespace {

std::atomic<int> g_refusals{0};

// The jobs started and not yet ended, for the waits below.
struct LiveJobs {
  std::mutex mu;
  std::condition_variable ended;
  int count = 0;  // guarded by mu
};
LiveJobs& live_jobs() {
  static LiveJobs* const jobs = new LiveJobs();  // never destroyed: detached jobs may outlive main
  return *jobs;
}

void job_ended() {
  LiveJobs& jobs = live_jobs();
  std::scoped_lock lock(jobs.mu);
  if (--jobs.count == 0) jobs.ended.notify_all();
}

}  // namespace

std::expected<void, std::string> spawn_job(std::function<void()> job,
                                           std::optional<std::string_view> thread_name) {
  if (g_refusals.load(std::memory_order_acquire) > 0) {
    return std::unexpected(std::string(std::strerror(EAGAIN)));
  }
  {
    std::scoped_lock lock(live_jobs().mu);
    ++live_jobs().count;
  }
  try {
    std::thread([job = std::move(job), name = std::string(thread_name.value_or(""))]() mutable {
      // Linux hands a new thread its creator's name: an unnamed job clears it, so it shows as a
      // worker and not as the window.
      korvo_client::thread_name::set_current(name);
      job();
      job = nullptr;  // what the job owns goes before it counts as ended
      job_ended();
    }).detach();
  } catch (const std::system_error& e) {
    job_ended();
    return std::unexpected(std::string(e.what()));
  }
  return {};
}

bool wait_for_jobs_at_exit(std::chrono::milliseconds limit) {
  LiveJobs& jobs = live_jobs();
  std::unique_lock lock(jobs.mu);
  return jobs.ended.wait_for(lock, limit, [&] { return jobs.count == 0; });
}

bool wait_for_jobs_for_testing(std::chrono::milliseconds limit) {
  return wait_for_jobs_at_exit(limit);
}

RefuseThreadsForTesting::RefuseThreadsForTesting() {
  g_refusals.fetch_add(1, std::memory_order_acq_rel);
}
RefuseThreadsForTesting::~RefuseThreadsForTesting() {
  g_refusals.fetch_sub(1, std::memory_order_acq_rel);
}

}  // namespace korvo::gui::jobs
