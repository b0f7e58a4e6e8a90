// korvo_ui/internal/occlusion.h — the opaque boxes of a built frame, so that the painter can
// leave out what they hide. A node with a solid, fully opaque, square background (or one marked
// opaque, whose own paint fills its box) covers its box
// (inside its clip) over everything painted before it: the own paint of its ancestors and of the
// nodes before it in tree order. Overlay layers are painted after the tree and take no part,
// neither as boxes nor as what they would hide.
//   Occluders boxes(frame, dpr);
//   auto left = boxes.uncovered(n, node.paint_area);
//   if (!left) paint_own(node); else if (!left->isEmpty()) paint_own_within(node, *left);
#pragma once

#include <QtCore/QRect>
#include <QtGui/QRegion>

#include <cstdint>
#include <optional>
#include <vector>

#include "korvo_ui/internal/frame.h"

namespace korvo_ui::internal {

class Occluders {
 public:
  Occluders(const Frame& frame, double dpr);

  // The part of `area` (where node `n`'s own paint stays) that no box painted after `n` covers:
  // empty when it is all hidden, none when no such box even touches it.
  std::optional<QRegion> uncovered(int n, const QRect& area) const;

 private:
  struct Box {
    int node;
    QRect rect;  // whole device pixels inside the fill, in logical pixels
  };
  std::vector<Box> boxes_;            // the largest few
  std::vector<std::uint8_t> in_tree_;  // 0 for the nodes of overlay layers
};

}  // namespace korvo_ui::internal
