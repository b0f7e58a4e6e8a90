#include "korvo_ui/internal/occlusion.h"

#include <algorithm>
#include <cmath>

#include "korvo_ui/style.h"

namespace korvo_ui::internal {
namespace {

// Small boxes rarely hide anything worth the test; a few large ones (window, area and card
// backgrounds) hide most of what a big repaint would paint twice.
constexpr std::size_t kMaxBoxes = 16;
constexpr int kMinBoxArea = 64 * 64;

bool clips_rounded(const Style& s) {
  return s.overflow_x != Overflow::Visible && s.overflow_y != Overflow::Visible && s.radii.any();
}

// The whole logical pixels inside `r` whose device pixels the fill covers completely: at a
// fractional ratio a logical edge falls inside a device pixel, so one more is left out.
QRect inner_pixels(const QRectF& r, double dpr) {
  if (r.isEmpty()) return {};
  const int left = static_cast<int>(std::ceil(r.left())), top = static_cast<int>(std::ceil(r.top()));
  const int right = static_cast<int>(std::floor(r.right()));
  const int bottom = static_cast<int>(std::floor(r.bottom()));
  QRect out(QPoint(left, top), QPoint(right - 1, bottom - 1));
  if (dpr != std::floor(dpr)) out.adjust(1, 1, -1, -1);
  return out.isValid() ? out : QRect();
}

}  // namespace

Occluders::Occluders(const Frame& frame, double dpr) : in_tree_(frame.nodes.size(), 0) {
  // Painted in the tree, at full opacity, under rectangular clips only: such a node's fill
  // covers its box exactly.
  std::vector<std::uint8_t> plain(frame.nodes.size(), 0);
  for (std::size_t i = 0; i < frame.nodes.size(); ++i) {
    const Node& nd = frame.nodes[i];
    const Style& s = *nd.style;
    bool tree = !nd.deferred, ok = !nd.deferred && s.visible && s.opacity_factor >= 1.0f;
    if (nd.parent != kNone) {
      const auto p = static_cast<std::size_t>(nd.parent);
      tree = tree && in_tree_[p];
      ok = ok && plain[p] && !clips_rounded(*frame.nodes[p].style);
    }
    in_tree_[i] = tree;
    plain[i] = ok;
    const bool solid_fill = !s.background.is_gradient() && s.background.color.a >= 1.0f;
    if (!ok || !(solid_fill || s.opaque_paint) || s.radii.any()) continue;
    const QRect box = inner_pixels(nd.bounds & nd.clip, dpr);
    if (box.width() * box.height() < kMinBoxArea) continue;
    boxes_.push_back(Box{static_cast<int>(i), box});
  }
  if (boxes_.size() > kMaxBoxes) {
    const auto area = [](const Box& b) { return b.rect.width() * b.rect.height(); };
    std::nth_element(boxes_.begin(), boxes_.begin() + kMaxBoxes, boxes_.end(),
                     [&](const Box& a, const Box& b) { return area(a) > area(b); });
    boxes_.resize(kMaxBoxes);
  }
}

std::optional<QRegion> Occluders::uncovered(int n, const QRect& area) const {
  if (area.isEmpty() || !in_tree_[static_cast<std::size_t>(n)]) return std::nullopt;
  std::optional<QRegion> left;
  for (const Box& b : boxes_) {
    if (b.node <= n || !b.rect.intersects(area)) continue;
    if (b.rect.contains(area)) return QRegion();
    if (!left) left = QRegion(area);
    *left -= b.rect;
  }
  return left;
}

}  // namespace korvo_ui::internal
