// korvo/gui/window/panes/pane_toolbar.h — the row of icon chips over the focused pane: split right,
// split down, zoom or restore, close. With a work page open the splits only rearrange the window
// (panes beside or under the page); otherwise, and for zoom and close, the daemon acts, on a
// worker, and its answer comes back as a pane result.
//   if (auto bar = render_pane_toolbar(view)) inputs.toolbar_content = *std::move(bar);
#pragma once

#include <optional>

#include "korvo/gui/window/view/split_axis.h"
#include "korvo_protocol/frame.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// The toolbar row's element id.
inline constexpr char kPaneToolbarId[] = "korvo-pane-toolbar-row";

// What a close that the daemon took reports.
inline constexpr char kPaneClosed[] = "pane closed";

// The daemon marks a zoomed pane with ⤡ (U+2921) among the last four cells of row 1 (all of the
// row's cells when it has fewer than four columns). False without a frame.
bool zoom_marker_shown(const korvo_protocol::frame::FrameData* frame);
// The view's own flag, or the marker on the shown screen.
bool pane_shows_zoomed(const KorvoView& view);

// The toolbar (id "korvo-pane-toolbar-row"; each chip's tooltip is its id with "-tooltip") at the opacity of `pane_toolbar_level`; none while the
// `pane_toolbar` setting is off or the level is 0.
std::optional<korvo_ui::Element> render_pane_toolbar(KorvoView& view);

// A split towards `axis` (SideBySide or Stacked). With a work page open: none becomes `axis`
// (the panes take the keys), `axis` becomes none, the other axis becomes `axis`. Otherwise the
// agent feed asks the daemon to split its focused pane ("right" or "down"), when a feed runs.
void split_pane(KorvoView& view, korvo_ui::Context& cx, SplitAxis axis);
// Asks the daemon to zoom (or restore) or to close its focused pane.
void request_pane_zoom(KorvoView& view, korvo_ui::Context& cx);
void request_pane_close(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui
