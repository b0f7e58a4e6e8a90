// korvo/gui/jobs/spawn.h — how the main window runs a request off the UI thread: one job per new
// detached thread, which owns everything it needs, sends its one message on its topic's channel
// and ends. The window never waits for it; a window that has gone simply drops the message.
//   auto started = spawn_job([tx, client = std::move(client)]() mutable { tx.send(run(client)); });
//   if (!started) toasts.push_error(kSpawnFailed);   // the window keeps running
#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvo::gui::jobs {

// The toast a starter shows when the system refuses a new thread.
inline constexpr std::string_view kSpawnFailed = "failed to spawn thread";

// Runs `job` on a new detached thread, unnamed unless `thread_name` is given. When the system
// refuses the thread, nothing runs and the error is the system's text; the caller shows
// kSpawnFailed and clears whatever guard it set.
std::expected<void, std::string> spawn_job(std::function<void()> job,
                                           std::optional<std::string_view> thread_name = {});

// As the program ends, its windows gone: waits until every job spawn_job started has ended, or
// `limit` has passed; true when none is left. A job still running when the process exits would
// go on using libraries (TLS, XML) whose exit handlers are freeing their tables under it.
bool wait_for_jobs_at_exit(std::chrono::milliseconds limit);

// For tests: waits until every job spawn_job started has ended, or `limit` has passed; true when
// none is left. A fixture calls it before it puts the environment back, since a job still
// running may be reading the environment (a child's, a path) while setenv rewrites it.
bool wait_for_jobs_for_testing(std::chrono::milliseconds limit);

// For tests: while one exists, every spawn_job fails as a refused thread would.
class RefuseThreadsForTesting {
 public:
  RefuseThreadsForTesting();
  ~RefuseThreadsForTesting();
  RefuseThreadsForTesting(const RefuseThreadsForTesting&) = delete;
  RefuseThreadsForTesting& operator=(const RefuseThreadsForTesting&) = delete;
};

}  // namespace korvo::gui::jobs
