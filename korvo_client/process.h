// korvo_client/process.h — CPU time, memory and thread figures of this client's own process, for
// the process monitor. Read from /proc and the process CPU clock; every query that cannot be
// answered gives none instead of failing.
//   auto ids = korvo_client::process::thread_ids();
//   for (const auto& t : korvo_client::process::threads(ids)) show(t.name, t.cpu, t.running);
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvo_client::process {

struct ProcessUsage {
  std::chrono::nanoseconds cpu{0};  // user plus system CPU time of the whole process
  std::uint64_t resident = 0;       // bytes
  std::uint64_t virtual_bytes = 0;  // bytes of address space (`virtual` is a C++ keyword)
  std::uint32_t threads = 0;
};

struct ThreadUsage {
  std::string name;  // the thread's full name (see thread_name.h); empty when it has none
  std::chrono::nanoseconds cpu{0};  // user plus system CPU time of the thread
  std::uint64_t id = 0;             // the Linux thread id (gettid)
  bool running = false;             // the kernel's run state is "running"
};

// The monitor lists at most this many threads.
inline constexpr std::size_t kMaxThreadIds = 512;

// Figures of the own process; none when /proc cannot be read or parsed.
std::optional<ProcessUsage> self_usage();

// Figures of one thread of the own process; none when `id` is not one of its threads.
std::optional<ThreadUsage> thread_info(std::uint64_t id);

// `thread_info` of each id, in the order of `ids`, leaving out ids whose query fails.
std::vector<ThreadUsage> threads(std::span<const std::uint64_t> ids);

// The thread ids of the own process, at most `kMaxThreadIds` of them.
std::vector<std::uint64_t> thread_ids();

// The fields used from one line of /proc/<pid>/stat or /proc/<pid>/task/<tid>/stat.
struct StatFields {
  char state = '?';
  std::uint64_t utime_ticks = 0;
  std::uint64_t stime_ticks = 0;
  std::uint32_t num_threads = 0;  // a negative count reads as 0
};

// Parses a stat line. The command name between the parentheses may itself hold spaces and
// parentheses, so the fields are read after the last ')'. None when a field is missing or is not
// a number.
std::optional<StatFields> parse_stat(std::string_view line);

}  // namespace korvo_client::process
