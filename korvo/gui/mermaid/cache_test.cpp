// korvo/gui/mermaid/cache_test.cpp — the diagram render cache over a counting stand-in render and
// a hand-moved clock: one render per diagram, the size limits, eviction, and new keys.
#include "korvo/gui/mermaid/cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace korvo::gui::mermaid {
namespace {

using namespace std::chrono_literals;

// Renders a 1×1 picture, or blocks sources starting with "hold" until released.
struct StandIn {
  std::mutex mutex;
  std::condition_variable cv;
  bool released = false;
  std::atomic<int> renders{0};
  std::atomic<int> stored{0};
  std::chrono::steady_clock::time_point now{};

  DiagramCache make() {
    return DiagramCache(
        [this](std::string_view source, const DiagramTheme&) -> std::optional<RenderedDiagram> {
          ++renders;
          if (source.starts_with("hold")) {
            std::unique_lock lock(mutex);
            cv.wait(lock, [this] { return released; });
          }
          if (source.starts_with("fail")) return std::nullopt;
          QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
          image.fill(Qt::red);
          return RenderedDiagram{image, 1, 1};
        },
        [this] { ++stored; }, [this] { return now; });
  }
  void release() {
    {
      std::lock_guard lock(mutex);
      released = true;
    }
    cv.notify_all();
  }
};

// Waits (by the clock, 10 s at most) until `key`'s diagram is no longer pending.
DiagramState settled(DiagramCache& cache, std::string_view source, const DiagramTheme& theme) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    const DiagramState s = cache.lookup(source, theme).state;
    if (s != DiagramState::Pending || std::chrono::steady_clock::now() > deadline) return s;
    std::this_thread::sleep_for(1ms);
  }
}

DiagramTheme theme_at(std::uint32_t tenths) {
  DiagramTheme t;
  t.font_tenths = tenths;
  return t;
}

TEST(DiagramCache, AnswersAndRenders) {
  const DiagramTheme base = theme_at(140);
  DiagramTheme other_colours = base;
  other_colours.palette[1] = {1, 2, 3, 255};
  const struct {
    const char* name;
    std::string source;
    DiagramTheme second_theme;
    DiagramState first, settled;
    int renders;  // over both lookups
  } kCases[] = {
      {"drawn twice: one render", "graph TD; A-->B", base, DiagramState::Pending,
       DiagramState::Ready, 1},
      {"32,768 bytes render", "g" + std::string(kMaxSourceBytes - 1, 'x'), base,
       DiagramState::Pending, DiagramState::Ready, 1},
      {"32,769 bytes fail without a render", std::string(kMaxSourceBytes + 1, 'x'), base,
       DiagramState::Failed, DiagramState::Failed, 0},
      {"blank fails without a render", " \n\t ", base, DiagramState::Failed, DiagramState::Failed,
       0},
      {"a failed render stays failed", "fail", base, DiagramState::Pending, DiagramState::Failed, 1},
      {"another size renders anew", "graph LR; A-->B", theme_at(141), DiagramState::Pending,
       DiagramState::Ready, 2},
      {"another colour renders anew", "graph LR; C-->D", other_colours, DiagramState::Pending,
       DiagramState::Ready, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    StandIn stand_in;
    DiagramCache cache = stand_in.make();
    EXPECT_EQ(cache.lookup(c.source, base).state, c.first);
    EXPECT_EQ(settled(cache, c.source, base), c.settled);
    EXPECT_EQ(settled(cache, c.source, c.second_theme), c.settled);
    const CacheAnswer answer = cache.lookup(c.source, c.second_theme);
    EXPECT_EQ(answer.diagram != nullptr, c.settled == DiagramState::Ready);
    EXPECT_EQ(stand_in.renders.load(), c.renders);
    EXPECT_EQ(stand_in.stored.load(), c.renders);
  }
}

TEST(DiagramCache, EvictionSparesPendingAndRecentlyDrawnEntries) {
  StandIn stand_in;
  DiagramCache cache = stand_in.make();
  struct Release {
    StandIn& s;
    ~Release() { s.release(); }
  } release{stand_in};
  const DiagramTheme theme = theme_at(140);
  // One pending diagram (it holds one worker) and 23 finished ones, all drawn at time 0.
  cache.lookup("hold", theme);
  for (int i = 0; i < 23; ++i) {
    const std::string source = "graph " + std::to_string(i);
    cache.lookup(source, theme);
    ASSERT_EQ(settled(cache, source, theme), DiagramState::Ready);
  }
  ASSERT_EQ(cache.size(), 24u);
  // Everything was drawn within 2 s: the cache grows rather than evict a diagram in view.
  cache.lookup("graph new", theme);
  ASSERT_EQ(settled(cache, "graph new", theme), DiagramState::Ready);
  EXPECT_EQ(cache.size(), 25u);
  // 3 s later "graph 0" is drawn again; a new diagram shrinks the cache back to 24 by evicting
  // the least recently drawn finished entries ("graph 1", "graph 2"), never the pending one.
  stand_in.now += 3s;
  cache.lookup("graph 0", theme);
  cache.lookup("graph newer", theme);
  ASSERT_EQ(settled(cache, "graph newer", theme), DiagramState::Ready);
  EXPECT_EQ(cache.size(), 24u);
  const int renders = stand_in.renders.load();
  EXPECT_EQ(cache.lookup("graph 0", theme).state, DiagramState::Ready);
  EXPECT_EQ(cache.lookup("hold", theme).state, DiagramState::Pending);
  EXPECT_EQ(cache.lookup("graph 3", theme).state, DiagramState::Ready);
  EXPECT_EQ(stand_in.renders.load(), renders);
  // An evicted diagram is rendered again when next drawn.
  EXPECT_EQ(cache.lookup("graph 1", theme).state, DiagramState::Pending);
}

TEST(DiagramCache, KeysCoverSourceSizeAndPalette) {
  DiagramTheme a = theme_at(130), b = theme_at(130);
  EXPECT_EQ(diagram_key("x", a), diagram_key("x", b));
  b.palette[16][3] = 1;
  EXPECT_NE(diagram_key("x", a), diagram_key("x", b));
  EXPECT_NE(diagram_key("x", a), diagram_key("y", a));
  EXPECT_NE(diagram_key("x", a), diagram_key("x", theme_at(131)));
}

}  // namespace
}  // namespace korvo::gui::mermaid
