// korvo/gui/style/kit_ops.h — small operations the kit shares with several views: a numeric sort
// key taken from a name, the memory of the item under the pointer, a window's memory of element
// bounds, the triangle of disclosure chevrons and the backdrop behind a pane.
//   if (pointer_key(hover_, row_key, now)) notify();       // repaint only on a change
//   tab.child(bounds_reporter(bounds_recorder(memory, "korvo-tab-3")));
#pragma once

#include <QtCore/QRectF>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "korvo/gui/style/motion.h"
#include "korvo/gui/style/pane_frame.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

class QPainter;

namespace korvo::gui::style {

// The number that a name ends with from its first ASCII digit on: "mac-12" gives 12. None when
// the name has no digit, when anything but digits follows the first one ("mac-1b"), or when the
// number does not fit in 64 bits.
std::optional<std::uint64_t> number_in_name(std::string_view name);

// The item under the pointer, and when it was set.
struct PointerKey {
  std::optional<std::string> key;
  Instant at{};
};
// Stores `key` (none: the pointer left the tracked items) and `now`; true when it differs from the
// stored key (present against absent counts as a difference, two absent keys do not).
bool pointer_key(PointerKey& state, std::optional<std::string_view> key, Instant now);

// A window's table of the last bounds recorded for element ids. Renders attach recorders (through
// bounds_reporter) and later renders read them back, e.g. to glide an indicator to the chosen
// tab. UI thread only; shared by the renders of one window.
class BoundsMemory {
 public:
  // The bounds last recorded for `id`, or none when it was never painted.
  std::optional<QRectF> lookup(std::string_view id) const;
  void record(std::string id, QRectF bounds);

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, QRectF, Hash, std::equal_to<>> bounds_;
};
using SharedBoundsMemory = std::shared_ptr<BoundsMemory>;

// A recorder that stores the bounds it is given under `id`.
std::function<void(QRectF)> bounds_recorder(SharedBoundsMemory memory, std::string id);
// A recorder that stores the bounds in one shared slot, with x reduced by `x_offset` (indicators
// placed inside a strip that itself starts at that x).
std::function<void(QRectF)> slot_recorder(std::shared_ptr<std::optional<QRectF>> slot,
                                          float x_offset);

// Fills the right-pointing chevron with corners (x, y − 4), (x + 5, y) and (x, y + 4).
void paint_triangle(QPainter& painter, Rgba color, float x, float y);

// An absolutely placed rectangle at the pane's rectangle filled with `color`; the corners the
// frame marks as lying on the window's corner take the corner-radius setting, the others are
// square.
korvo_ui::Element pane_backdrop(const PaneFrame& frame, Rgba color);

}  // namespace korvo::gui::style
