// korvo_client/internal/run_parallel.cpp
#include "korvo_client/internal/run_parallel.h"

#include <system_error>
#include <thread>
#include <vector>

namespace korvo_client::internal {
namespace {

void run_guarded(const std::function<void()>& job) {
  try {
    job();
  } catch (...) {
    // The job's slot stays as it was, which its owner reads as an abnormal end.
  }
}

}  // namespace

void run_parallel(std::span<const std::function<void()>> jobs) {
  std::vector<std::jthread> threads;
  threads.reserve(jobs.size());
  for (const auto& job : jobs) {
    try {
      threads.emplace_back([&job] { run_guarded(job); });
    } catch (const std::system_error&) {
      run_guarded(job);
    }
  }
}  // the jthreads join here

}  // namespace korvo_client::internal
