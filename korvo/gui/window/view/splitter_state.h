// korvo/gui/window/view/splitter_state.h — the list splitters' drags and sizes as the window keeps
// them, and the ranges they keep to; the tracker that moves them is in splitter_tracker.h.
#pragma once

#include <optional>

namespace korvo::gui {

// The ranges the splitters keep to: the right sidebar and the list heights up to 60 % of the
// window, the Changes list beside its diff leaving the diff 360 px.
inline constexpr float kRightSidebarMinWidth = 300;
inline constexpr float kListMinHeight = 64;
inline constexpr float kListMinWidth = 180;
inline constexpr float kDiffMinWidth = 360;
inline constexpr float kSplitterMaxShare = 0.6f;
// A move smaller than this is not worth a frame.
inline constexpr float kSplitterRedrawStep = 0.5f;

// The pointer coordinate along the drag and the size, at the press.
struct ListDrag {
  float start_pointer = 0;
  float start_size = 0;
};

// The list splitters' drags and sizes (the right sidebar's live in LayoutMotion).
struct SplitterState {
  std::optional<ListDrag> diff_list_drag;
  std::optional<ListDrag> diff_list_width_drag;
  std::optional<ListDrag> git_list_drag;
  float diff_list_height = 0;
  std::optional<float> diff_list_width;  // none until the person first sets one
  float git_list_height = 0;
  float changes_panel_width = 0;  // as the Changes tab last laid itself out
};

}  // namespace korvo::gui
