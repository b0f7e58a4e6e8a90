#include "korvo_client/netlog.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <mutex>
#include <utility>

namespace korvo_client::netlog {
namespace {

constexpr std::size_t kKinds = 4;

struct Store {
  std::mutex mu;
  std::deque<NetlogEntry> entries;  // guarded by mu; oldest first
  // Outside the mutex: the monitor reads them on every frame without contending with writers.
  std::array<std::atomic<std::uint64_t>, kKinds> counts{};
};

Store& store() {
  // Built on first use, so that static initialisers of other files find it, and never destroyed:
  // detached workers may still note an event while the process exits.
  static Store* const s = new Store;
  return *s;
}

void append(NetlogEntry entry) {
  Store& s = store();
  const auto index = static_cast<std::size_t>(entry.kind);
  if (index < kKinds) s.counts[index].fetch_add(1, std::memory_order_relaxed);
  // The entry dropped for room is destroyed after the lock is released.
  std::optional<NetlogEntry> dropped;
  {
    std::scoped_lock lock(s.mu);
    if (s.entries.size() >= kCapacity) {
      dropped = std::move(s.entries.front());
      s.entries.pop_front();
    }
    s.entries.push_back(std::move(entry));
  }
}

}  // namespace

void note(Kind kind, std::string label, std::string detail) {
  append(NetlogEntry{.label = std::move(label),
                     .detail = std::move(detail),
                     .started = std::chrono::steady_clock::now(),
                     .took = std::nullopt,
                     .ok = true,
                     .kind = kind});
}

void record(Kind kind, std::string label, std::string detail,
            std::chrono::steady_clock::time_point start, bool ok) {
  const auto now = std::chrono::steady_clock::now();
  std::optional<std::chrono::nanoseconds> took;
  if (start <= now) took = std::chrono::duration_cast<std::chrono::nanoseconds>(now - start);
  append(NetlogEntry{.label = std::move(label),
                     .detail = std::move(detail),
                     .started = start,
                     .took = took,
                     .ok = ok,
                     .kind = kind});
}

std::vector<NetlogEntry> recent(std::size_t max) {
  Store& s = store();
  std::vector<NetlogEntry> out;
  std::scoped_lock lock(s.mu);
  out.reserve(std::min(max, s.entries.size()));
  for (auto it = s.entries.rbegin(); it != s.entries.rend() && out.size() < max; ++it) {
    out.push_back(*it);
  }
  return out;
}

std::uint64_t call_counts(Kind kind) {
  const auto index = static_cast<std::size_t>(kind);
  if (index >= kKinds) return 0;
  return store().counts[index].load(std::memory_order_relaxed);
}

}  // namespace korvo_client::netlog
