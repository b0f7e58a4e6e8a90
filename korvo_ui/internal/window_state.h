// korvo_ui/internal/window_state.h — what a window keeps between frames besides its size and
// clock: the last frame's nodes, the damage tracker, the text and SVG caches, element state by
// path, and the pointer, press, drag and tooltip state. Only the window's own implementation
// reads it; window.h holds it behind a pointer, so that the files that render into a window do
// not compile these types.
#pragma once

#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "korvo_ui/app.h"
#include "korvo_ui/element.h"
#include "korvo_ui/element_extras.h"
#include "korvo_ui/events.h"
#include "korvo_ui/image_cache.h"
#include "korvo_ui/internal/damage.h"
#include "korvo_ui/internal/frame.h"
#include "korvo_ui/scaled_images.h"
#include "korvo_ui/svg.h"
#include "korvo_ui/text_layout.h"

namespace korvo_ui::internal {

struct PathState {
  QPointF scroll;
  std::uint64_t last_frame = 0;
};
struct AnimState {
  Instant start;
  std::uint64_t last_frame = 0;
};
struct ViewState {
  std::shared_ptr<void> value;
  PayloadType type = nullptr;
  std::uint64_t last_frame = 0;
};
struct Drag {
  DragSource source;
  std::uint64_t source_path = 0;
  QPointF start, grab_offset;
  bool active = false;
  bool external = false;
  std::shared_ptr<ExternalPaths> external_paths;
};
struct Press {
  MouseDownEvent event;
  std::unordered_set<std::uint64_t> paths;
  Instant at;
};

struct WindowState {
  Element root_element;
  Frame frame;
  DamageTracker damage_tracker;
  TextLayoutCache text_cache;
  SvgCache svg_cache;
  ScaledImages scaled_images;
  std::unique_ptr<ImageCache> image_cache;  // made by the window, which it asks for frames
  int prepainting_canvas = kNone;           // the canvas node whose prepaint runs
  std::unordered_map<std::uint64_t, PathState> path_state;
  std::unordered_map<std::uint64_t, AnimState> anim_state;
  std::unordered_map<std::string, ViewState> view_state;
  std::unordered_set<std::string_view> rendered_ids;  // into this frame's elements
  bool mouse_inside = false;
  std::unordered_set<std::uint64_t> hovered;  // paths on the hit path of the pointer
  std::vector<std::string> hovered_groups;    // while flattening: hovered groups around the node
  std::optional<MouseButton> held_button;
  std::optional<Press> press;
  std::optional<MouseDownEvent> last_down;
  Instant last_down_at;
  std::optional<Drag> drag;
  // An input handler's text or selection changed: the input method is told after the next frame,
  // once the caret has been laid out again.
  bool ime_changed = false;
  // Weak: the views own their native children and may drop them first.
  std::vector<QPointer<QWidget>> native_shown;
  std::optional<std::uint64_t> tooltip_candidate;  // path waiting for the delay
  std::optional<std::uint64_t> tooltip_path;       // path whose tooltip is shown
  QPointF tooltip_at;
  Task tooltip_timer;
  int tooltip_node = kNone;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> debug_tree{nullptr, &std::fclose};
};

}  // namespace korvo_ui::internal
