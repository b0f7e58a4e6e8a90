// korvo_ui/internal/frame.h — one frame's element tree flattened into an array of nodes, with the
// layout results the layout writes and the paint and dispatch read. The array is reused from
// frame to frame, so a steady frame allocates little beyond what the view's render builds.
#pragma once

#include "korvo_ui/element.h"
#include "korvo_ui/style.h"

#include <QtCore/QRectF>

#include <cstdint>
#include <deque>
#include <vector>

namespace korvo_ui {
struct ShapedText;
}

namespace korvo_ui::internal {

inline constexpr int kNone = -1;

struct Node {
  Element* element = nullptr;
  const Style* style = nullptr;  // the element's style, or a refined copy in Frame::styles
  int text_style = 0;            // index into Frame::text_styles
  int parent = kNone, first_child = kNone, last_child = kNone, next_sibling = kNone;
  std::uint64_t path = 0;  // hash of the id path (ids, or child indices where there is no id)
  bool deferred = false;   // painted after the tree (see Frame::deferred)
  bool hovered = false, active = false;

  // Layout, relative to the parent's border box before the parent's scroll offset.
  float x = 0, y = 0, w = 0, h = 0;
  float content_w = 0, content_h = 0;  // extent of the children, for scrolling
  // Window coordinates after scrolling, and the part left visible by clipping ancestors.
  QRectF bounds, clip;
  QPointF scroll;  // this node's own scroll offset
  const ShapedText* shaped = nullptr;
  // From the top of the border box to the first line of text inside, once placed; < 0: none.
  float baseline = -1;
  float quick_baseline_w = -1, quick_baseline = -1;  // LayoutEngine::quick_baseline's last answer
  std::shared_ptr<void> canvas_data;  // what the canvas's prepaint returned this frame
  // What the node paints itself (not its children), clipped, in whole logical pixels; empty when
  // it paints nothing. Written by the damage pass, read by a partial paint.
  QRect paint_area;

  // Measurements already made this frame: (known w, known h, available w) -> size.
  struct Measure {
    float kw, kh, aw, ah, pw, ph, w, h;
  };
  Measure cache[3];
  int cache_len = 0;
};

// Mixes a child's id (or index) into its parent's path hash.
inline std::uint64_t mix_path(std::uint64_t parent, std::uint64_t part) {
  std::uint64_t x = parent ^ (part + 0x9E3779B97F4A7C15ull + (parent << 6) + (parent >> 2));
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}
inline constexpr std::uint64_t kRootPath = 0x6b6f72766f5f7569ull;

struct DeferredLayer {
  int node;
  int priority;
  int order;
};

struct Frame {
  std::vector<Node> nodes;
  std::vector<ResolvedTextStyle> text_styles;
  std::deque<Style> styles;            // refined copies (hover, active, focus, drag-over)
  std::deque<Element> extra_elements;  // list rows, tooltips, drag previews built in this frame
  std::vector<DeferredLayer> deferred;
  std::vector<int> lists;     // nodes of virtual lists, laid out after the tree
  std::vector<int> anchored;  // anchored nodes
  int root = kNone;

  void clear() {
    nodes.clear();
    text_styles.clear();
    styles.clear();
    extra_elements.clear();
    deferred.clear();
    lists.clear();
    anchored.clear();
    root = kNone;
  }
};

}  // namespace korvo_ui::internal
