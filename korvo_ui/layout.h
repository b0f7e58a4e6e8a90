// korvo_ui/layout.h — the flexbox subset over a frame's node array: row and column, gap,
// grow/shrink/basis (with automatic minimum sizes), fixed, relative, min and max sizes, align
// items (first baselines too) and justify content, absolute children placed by insets inside
// their parent's padding box, block layout, and text measured through the text layout cache.
// Pure: reads styles and the cache, writes node sizes and positions.
#pragma once

#include "korvo_ui/internal/frame.h"
#include "korvo_ui/text_layout.h"

#include <QtCore/QSizeF>

#include <limits>
#include <vector>

namespace korvo_ui::internal {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// What a parent tells a child: sizes it fixed (< 0: not fixed), the space available for its
// content (may be infinite), and the parent's content size for fractions (< 0: indefinite).
struct LayoutInput {
  float known_w = -1, known_h = -1;
  float avail_w = kInfinity, avail_h = kInfinity;
  float parent_w = -1, parent_h = -1;
};

// Padding plus border on each side of a box.
struct PaddingBox {
  float l, t, r, b;
  float h() const { return l + r; }
  float v() const { return t + b; }
};

class LayoutEngine {
 public:
  LayoutEngine(Frame& frame, TextLayoutCache& text, float rem_size)
      : frame_(frame), text_(text), rem_(rem_size) {}

  // Lays out the subtree of `n` at a fixed size and places every descendant.
  void lay_out(int n, float w, float h);
  // Sizes the subtree of `n` from its content within the given space and places it.
  QSizeF lay_out_fit(int n, LayoutInput in);

 private:
  struct Item {
    int node;
    float basis, min_main, max_main, target, cross;
    float m_main_start, m_main_end, m_cross_start, m_cross_end;
    float grow, shrink;
    float baseline;  // from the item's top, for baseline alignment
    bool frozen, min_known;
    bool placed;  // placed at its final size already (to find its baseline)
    Align align;
  };

  QSizeF compute(int n, const LayoutInput& in, bool place);
  QSizeF measure(int n, const LayoutInput& in);
  QSizeF layout_children(int n, const PaddingBox& pb, float inner_w, float inner_h, float avail_w,
                         float avail_h, bool place);
  // A wrapping row of definite width: items_[first..] broken into lines that fit, each line's
  // free space shared by its growing items, the lines stacked with the row gap.
  QSizeF wrapped_row(int n, std::size_t first, const PaddingBox& pb, float inner_w, float inner_h,
                     float cross_avail, float gap, bool place);
  // The first baseline of `n` at border-box width `w`, from its shaped text alone, where that
  // is cheap: a text, or a block whose first in-flow child has one. < 0: not known so.
  float quick_baseline(int n, float w, float parent_w);
  float quick_baseline_of(int n, float w, float parent_w);  // the same, not remembered
  // Whether `n` holds text and was placed this frame at w × h (placing it again changes nothing).
  bool placed_at(int n, float w, float h) const;
  // The first baseline among the placed in-flow children of `n`, from its top; < 0: none.
  float first_child_baseline(int n) const;
  // Sets the baseline of the baseline-aligned items [begin, end) of a row line, grows
  // `line_cross` to hold them on one baseline, and returns that baseline's distance from the
  // line's top.
  float share_baseline(std::size_t begin, std::size_t end, float inner_w, float inner_h,
                       float& line_cross, bool place);
  // Places the absolutely positioned children of `n`, and shifts the others by their insets.
  void place_absolute(int n, float w, float h);
  float min_content_main(int n, bool row, float cross);

  Frame& frame_;
  TextLayoutCache& text_;
  float rem_;
  std::vector<Item> items_;  // a stack shared by nested containers
};

}  // namespace korvo_ui::internal
