// korvo/gui/right_sidebar/splitter_tracker.h — the drags of the window's four splitters: the right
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
#include "korvo/gui/window/view/splitter_state.h"
#include "korvo/settings.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::right_sidebar {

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

}  // namespace korvo::gui::right_sidebar
