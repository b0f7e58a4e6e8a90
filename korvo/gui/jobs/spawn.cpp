#include "korvo/gui/jobs/spawn.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "korvo_client/thread_name.h"

namespace korvo::gui::jobs {
namespace {

std::atomic<int> g_refusals{0};

}  // namespace

std::expected<void, std::string> spawn_job(std::function<void()> job,
                                           std::optional<std::string_view> thread_name) {
  if (g_refusals.load(std::memory_order_acquire) > 0) {
    return std::unexpected(std::string(std::strerror(EAGAIN)));
  }
  try {
    std::thread([job = std::move(job), name = std::string(thread_name.value_or(""))]() mutable {
      if (!name.empty()) korvo_client::thread_name::set_current(name);
      job();
    }).detach();
  } catch (const std::system_error& e) {
    return std::unexpected(std::string(e.what()));
  }
  return {};
}

RefuseThreadsForTesting::RefuseThreadsForTesting() {
  g_refusals.fetch_add(1, std::memory_order_acq_rel);
}
RefuseThreadsForTesting::~RefuseThreadsForTesting() {
  g_refusals.fetch_sub(1, std::memory_order_acq_rel);
}

}  // namespace korvo::gui::jobs
