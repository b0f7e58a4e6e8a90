#include "korvo_client/thread_name.h"

#include <pthread.h>

#include <mutex>
#include <set>

namespace korvo_client::thread_name {
namespace {

// Linux's TASK_COMM_LEN is 16 bytes including the terminating NUL.
constexpr std::size_t kKernelNameBytes = 15;

struct Registry {
  std::mutex mu;
  std::set<std::string, std::less<>> names;  // guarded by mu
};

Registry& registry() {
  // Never destroyed: detached threads may still name themselves while the process exits.
  static Registry& r = *new Registry;
  return r;
}

std::string_view kernel_prefix(std::string_view full) {
  std::string_view prefix = full.substr(0, kKernelNameBytes);
  // Do not cut a UTF-8 sequence in half.
  while (prefix.size() < full.size() && !prefix.empty() &&
         (static_cast<unsigned char>(full[prefix.size()]) & 0xC0) == 0x80) {
    prefix.remove_suffix(1);
  }
  return prefix;
}

}  // namespace

void set_current(std::string_view full) {
  {
    std::scoped_lock lock(registry().mu);
    registry().names.emplace(full);
  }
  const std::string prefix(kernel_prefix(full));
  ::pthread_setname_np(::pthread_self(), prefix.c_str());
}

std::string full_name(std::string_view kernel_name) {
  std::scoped_lock lock(registry().mu);
  for (const auto& name : registry().names) {
    if (name != kernel_name && kernel_prefix(name) == kernel_name) return name;
  }
  return std::string(kernel_name);
}

}  // namespace korvo_client::thread_name
