#include "korvo/gui/mermaid/cache.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <system_error>

#include "korvo_client/arrival.h"
#include "korvo_client/thread_name.h"

namespace korvo::gui::mermaid {

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

void mix(std::uint64_t& h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kFnvPrime;
}

bool blank(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

std::atomic<std::uint64_t> g_repaints{0};

DiagramCache& process_cache() {
  // Never destroyed: its workers may still be finishing a diagram while the process exits.
  static DiagramCache* cache = new DiagramCache(
      [](std::string_view source, const DiagramTheme& theme) {
        return render_to_image(source, theme);
      },
      [] {
        g_repaints.fetch_add(1, std::memory_order_relaxed);
        korvo_client::arrival::process_wide().signal();
      });
  return *cache;
}

}  // namespace

DiagramKey diagram_key(std::string_view source, const DiagramTheme& theme) {
  std::uint64_t h = kFnvOffset;
  const std::uint64_t length = source.size();
  mix(h, &length, sizeof length);
  mix(h, source.data(), source.size());
  const std::uint32_t tenths = theme.font_tenths;
  mix(h, &tenths, sizeof tenths);
  for (const Rgba8& c : theme.palette) mix(h, c.data(), c.size());
  return h;
}

DiagramCache::DiagramCache(Render render, std::function<void()> on_store, Clock clock)
    : render_(std::move(render)), on_store_(std::move(on_store)), clock_(std::move(clock)) {}

DiagramCache::~DiagramCache() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  workers_.clear();  // joins
}

std::size_t DiagramCache::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

void DiagramCache::evict_locked(std::chrono::steady_clock::time_point now) {
  // Entries drawn within kRecentlyDrawn are in view: evicting one would have the frame draw it
  // again. The cache grows past kCacheEntries for them and shrinks back once they age.
  while (entries_.size() >= kCacheEntries) {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      const Entry& e = it->second;
      if (e.state == DiagramState::Pending || now - e.drawn_at < kRecentlyDrawn) continue;
      if (oldest == entries_.end() || e.last_used < oldest->second.last_used) oldest = it;
    }
    if (oldest == entries_.end()) return;
    entries_.erase(oldest);
  }
}

bool DiagramCache::start_workers_locked() {
  if (!workers_.empty()) return true;
  try {
    for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // One may have started; it serves the queue alone.
  }
  return !workers_.empty();
}

CacheAnswer DiagramCache::lookup(std::string_view source, const DiagramTheme& theme) {
  if (source.size() > kMaxSourceBytes || blank(source)) return {};
  const DiagramKey key = diagram_key(source, theme);
  const auto now = clock_();
  std::unique_lock lock(mutex_);
  const std::uint64_t tick = ticks_++;
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.last_used = tick;
    it->second.drawn_at = now;
    return CacheAnswer{it->second.state, it->second.diagram};
  }
  evict_locked(now);
  if (!start_workers_locked()) {
    entries_[key] = Entry{DiagramState::Failed, nullptr, tick, now};
    return {};
  }
  entries_[key] = Entry{DiagramState::Pending, nullptr, tick, now};
  queue_.push_back(Job{key, std::string(source), theme});
  lock.unlock();
  wake_.notify_one();
  return CacheAnswer{DiagramState::Pending, nullptr};
}

void DiagramCache::store(DiagramKey key, std::optional<RenderedDiagram> result) {
  {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    if (result) {
      it->second.state = DiagramState::Ready;
      it->second.diagram = std::make_shared<const RenderedDiagram>(std::move(*result));
    } else {
      it->second.state = DiagramState::Failed;
      it->second.diagram.reset();
    }
  }
  if (on_store_) on_store_();
}

void DiagramCache::work() {
  korvo_client::thread_name::set_current("korvo-mermaid");
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    store(job.key, render_(job.source, job.theme));
  }
}

CacheAnswer cached_render(std::string_view source, const style::Theme& theme, float font_size) {
  return process_cache().lookup(source, diagram_theme(theme, font_size));
}

void cache_store(DiagramKey key, std::optional<RenderedDiagram> result) {
  process_cache().store(key, std::move(result));
}

std::uint64_t repaint_counter() { return g_repaints.load(std::memory_order_relaxed); }

}  // namespace korvo::gui::mermaid
