#include "korvo_client/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <limits>
#include <memory>

#include <fmt/format.h>

#include "korvo_client/internal/utf8.h"
#include "korvo_client/thread_name.h"

namespace korvo_client::process {
namespace {

// A stat line is a few hundred bytes; the cap keeps a surprising /proc from growing a buffer.
constexpr std::size_t kMaxStatBytes = 4096;
// The kernel keeps 15 bytes of a thread name plus the line feed.
constexpr std::size_t kMaxCommBytes = 64;
// Field positions counted from the state field, the first after the command name.
constexpr std::size_t kUtimeField = 11;
constexpr std::size_t kStimeField = 12;
constexpr std::size_t kNumThreadsField = 17;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// The whole of a small /proc file, or none when it cannot be read or passes `max` bytes.
std::optional<std::string> read_small_file(const std::string& path, std::size_t max) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  std::string out;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) return out;
    if (out.size() + static_cast<std::size_t>(n) > max) return std::nullopt;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

template <typename T>
std::optional<T> parse_number(std::string_view text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> split_fields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\n')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\n') ++i;
    if (i > start) fields.push_back(text.substr(start, i - start));
  }
  return fields;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t sum = a + b;
  return sum < a ? std::numeric_limits<std::uint64_t>::max() : sum;
}

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return a * b;
}

std::chrono::nanoseconds ticks_to_duration(std::uint64_t ticks) {
  const long per_second = ::sysconf(_SC_CLK_TCK);
  if (per_second <= 0) return std::chrono::nanoseconds(0);
  const unsigned __int128 ns = static_cast<unsigned __int128>(ticks) * 1'000'000'000u /
                               static_cast<unsigned long>(per_second);
  constexpr auto kMax = std::numeric_limits<std::chrono::nanoseconds::rep>::max();
  if (ns > static_cast<unsigned __int128>(kMax)) return std::chrono::nanoseconds(kMax);
  return std::chrono::nanoseconds(static_cast<std::chrono::nanoseconds::rep>(ns));
}

std::optional<std::chrono::nanoseconds> process_cpu_clock() {
  timespec ts{};
  if (::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) return std::nullopt;
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

}  // namespace

std::optional<StatFields> parse_stat(std::string_view line) {
  const std::size_t close = line.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  const auto fields = split_fields(line.substr(close + 1));
  if (fields.size() <= kNumThreadsField || fields[0].size() != 1) return std::nullopt;
  const auto utime = parse_number<std::uint64_t>(fields[kUtimeField]);
  const auto stime = parse_number<std::uint64_t>(fields[kStimeField]);
  const auto num_threads = parse_number<std::int64_t>(fields[kNumThreadsField]);
  if (!utime || !stime || !num_threads) return std::nullopt;
  StatFields out;
  out.state = fields[0][0];
  out.utime_ticks = *utime;
  out.stime_ticks = *stime;
  out.num_threads = *num_threads < 0 ? 0
                    : *num_threads > std::numeric_limits<std::uint32_t>::max()
                        ? std::numeric_limits<std::uint32_t>::max()
                        : static_cast<std::uint32_t>(*num_threads);
  return out;
}

std::optional<ProcessUsage> self_usage() {
  const auto stat_text = read_small_file("/proc/self/stat", kMaxStatBytes);
  if (!stat_text) return std::nullopt;
  const auto stat = parse_stat(*stat_text);
  if (!stat) return std::nullopt;

  const auto statm_text = read_small_file("/proc/self/statm", kMaxStatBytes);
  if (!statm_text) return std::nullopt;
  const auto statm = split_fields(*statm_text);
  if (statm.size() < 2) return std::nullopt;
  const auto size_pages = parse_number<std::uint64_t>(statm[0]);
  const auto resident_pages = parse_number<std::uint64_t>(statm[1]);
  const long page = ::sysconf(_SC_PAGESIZE);
  if (!size_pages || !resident_pages || page <= 0) return std::nullopt;

  ProcessUsage usage;
  // The process CPU clock counts in nanoseconds; the stat ticks are a fallback at 10 ms grain.
  usage.cpu = process_cpu_clock().value_or(
      ticks_to_duration(saturating_add(stat->utime_ticks, stat->stime_ticks)));
  usage.resident = saturating_mul(*resident_pages, static_cast<std::uint64_t>(page));
  usage.virtual_bytes = saturating_mul(*size_pages, static_cast<std::uint64_t>(page));
  usage.threads = stat->num_threads;
  return usage;
}

std::optional<ThreadUsage> thread_info(std::uint64_t id) {
  // Linux thread ids are positive pid_t values; /proc/self/task holds only our own threads.
  if (id == 0 || id > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max())) {
    return std::nullopt;
  }
  const std::string dir = fmt::format("/proc/self/task/{}/", id);
  const auto stat_text = read_small_file(dir + "stat", kMaxStatBytes);
  if (!stat_text) return std::nullopt;
  const auto stat = parse_stat(*stat_text);
  if (!stat) return std::nullopt;
  auto comm = read_small_file(dir + "comm", kMaxCommBytes);
  if (!comm) return std::nullopt;
  if (!comm->empty() && comm->back() == '\n') comm->pop_back();

  ThreadUsage usage;
  // Names come from whatever code named the thread, and the kernel may have cut a multi-byte
  // character in two.
  usage.name = internal::from_utf8_lossy(thread_name::full_name(*comm));
  usage.cpu = ticks_to_duration(saturating_add(stat->utime_ticks, stat->stime_ticks));
  usage.id = id;
  usage.running = stat->state == 'R';
  return usage;
}

std::vector<ThreadUsage> threads(std::span<const std::uint64_t> ids) {
  std::vector<ThreadUsage> out;
  out.reserve(ids.size());
  for (const std::uint64_t id : ids) {
    if (auto usage = thread_info(id)) out.push_back(std::move(*usage));
  }
  return out;
}

std::vector<std::uint64_t> thread_ids() {
  std::vector<std::uint64_t> ids;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir("/proc/self/task"), &::closedir);
  if (!dir) return ids;
  while (ids.size() < kMaxThreadIds) {
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) break;
    if (const auto id = parse_number<std::uint64_t>(entry->d_name); id && *id != 0) {
      ids.push_back(*id);
    }
  }
  return ids;
}

}  // namespace korvo_client::process
