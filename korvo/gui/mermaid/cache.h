// korvo/gui/mermaid/cache.h — the diagram render cache: the UI thread asks for a diagram every
// time it draws one and is answered at once from memory; a diagram not seen yet is queued to two
// lasting "korvo-mermaid" workers, whose result lands here, bumps the repaint counter and raises
// the process's arrival signal so the windows draw again.
//   CacheAnswer a = cached_render(source, theme, body_size);   // UI thread, every frame
//   if (a.state == DiagramState::Ready) draw(a.diagram->image);
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "korvo/gui/mermaid/palette.h"
#include "korvo/gui/mermaid/render_to_image.h"

namespace korvo::gui::mermaid {

enum class DiagramState : std::uint8_t { Pending, Ready, Failed };

struct CacheAnswer {
  DiagramState state = DiagramState::Failed;
  std::shared_ptr<const RenderedDiagram> diagram;  // set when Ready
};

using DiagramKey = std::uint64_t;

// Sources past this many bytes, and blank ones, fail without a render.
inline constexpr std::size_t kMaxSourceBytes = 32768;
// Finished entries kept; more stay while they were drawn within kRecentlyDrawn.
inline constexpr std::size_t kCacheEntries = 24;
inline constexpr std::chrono::milliseconds kRecentlyDrawn{2000};
inline constexpr int kWorkers = 2;

// A hash of the source, the font size in tenths and the palette.
DiagramKey diagram_key(std::string_view source, const DiagramTheme& theme);

class DiagramCache {
 public:
  using Render =
      std::function<std::optional<RenderedDiagram>(std::string_view, const DiagramTheme&)>;
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // `on_store` runs on the storing thread after every result, outside the lock.
  explicit DiagramCache(Render render, std::function<void()> on_store = {},
                        Clock clock = std::chrono::steady_clock::now);
  ~DiagramCache();  // drops queued work and joins the workers
  DiagramCache(const DiagramCache&) = delete;
  DiagramCache& operator=(const DiagramCache&) = delete;

  // The diagram's state now; a new one is inserted Pending and queued. Never blocks on a render.
  CacheAnswer lookup(std::string_view source, const DiagramTheme& theme);
  // A worker's result (none: Failed). A key evicted meanwhile drops it.
  void store(DiagramKey key, std::optional<RenderedDiagram> result);

  std::size_t size() const;

 private:
  struct Entry {
    DiagramState state = DiagramState::Pending;
    std::shared_ptr<const RenderedDiagram> diagram;
    std::uint64_t last_used = 0;
    std::chrono::steady_clock::time_point drawn_at;
  };
  struct Job {
    DiagramKey key;
    std::string source;
    DiagramTheme theme;
  };
  void evict_locked(std::chrono::steady_clock::time_point now);
  bool start_workers_locked();
  void work();

  Render render_;
  std::function<void()> on_store_;
  Clock clock_;
  std::uint64_t ticks_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::unordered_map<DiagramKey, Entry> entries_;
  std::deque<Job> queue_;
  std::vector<std::jthread> workers_;
  bool stopping_ = false;
};

// The process-wide cache over render_to_image. UI thread.
CacheAnswer cached_render(std::string_view source, const style::Theme& theme, float font_size);
// Stores into the process-wide cache; any thread.
void cache_store(DiagramKey key, std::optional<RenderedDiagram> result);
// Bumped by every stored result of the process-wide cache; the windows redraw when it moved.
std::uint64_t repaint_counter();

}  // namespace korvo::gui::mermaid
