// korvo/gui/window/splitter_tracker.h — the drags of the window's four splitters: the right
// sidebar's resize handle and the file lists of the Changes tab (height, or width beside the
// diff) and of the History tab. A handle's press only records where the drag began; one
// invisible element of the root follows every pointer move and left release in the whole
// window, so a drag goes on when the pointer leaves the handle. The sizes land in the layout
// settings on release.
//   root.child(splitter_tracker(view.self, window.size()));
#pragma once

#include <QtCore/QPointF>
#include <QtCore/QSizeF>

#include <optional>

#include "korvo/gui/layout_springs.h"
#include "korvo/settings.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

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

// Applies one pointer move at `pointer` in a window of `window` size to every drag that runs;
// true when the window must redraw.
bool follow_splitters(LayoutMotion& motion, SplitterState& splitters, QPointF pointer,
                      QSizeF window);

// A left release: ends every drag and writes the sizes they set into `settings`; true when a
// drag ended, and the settings must be saved.
bool end_splitter_drags(LayoutMotion& motion, SplitterState& splitters,
                        settings::Settings& settings);

// The root's tracker element for this frame: it takes no room, draws nothing, and hands moves
// and left releases to the view (a release that ends a drag saves through save_settings).
korvo_ui::Element splitter_tracker(korvo_ui::WeakEntity<KorvoView> view, QSizeF window);

}  // namespace korvo::gui
