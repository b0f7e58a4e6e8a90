// korvo_client/internal/run_parallel.h — runs a handful of blocking jobs side by side and waits
// for all of them, without a future per job: each job writes its own result slot.
//   std::optional<Outcome> a, b;
//   run_parallel({[&] { a = read_a(); }, [&] { b = read_b(); }});
#pragma once

#include <functional>
#include <span>

namespace korvo_client::internal {

// Runs every job on a thread of its own and returns when all have ended. A job whose thread
// cannot be started runs on the calling thread, so that every job still runs. An exception that
// leaves a job ends only that job: its result slot keeps whatever it held before.
void run_parallel(std::span<const std::function<void()>> jobs);

}  // namespace korvo_client::internal
