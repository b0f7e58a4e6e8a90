// korvo/gui/overview/overview_window_inputs.h — the overview in the window: its inputs filled from
// the window's state (the machines' names, the agents of every visible endpoint, the chat, the
// session index), the slots the window draws, and the commands run on the window. An agent session
// opened from the page is drawn in its place. UI thread.
//   main.child(render_overview_page(view, window, page_area(view, layout)));
#pragma once

#include "korvo/gui/overview/overview_view_inputs.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo/ui_state.h"
#include "korvo_ui/element.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::overview {

// A workspace row of `entry`: its machine's label (its saved label, else its name) unless it is
// this computer's, and its folder as the window names it.
WorkspaceRow workspace_row(const KorvoView& view, const settings::SavedWorkspace& entry);

// The page's inputs in `area`, its commands run on `view`.
OverviewInputs overview_inputs(KorvoView& view, const PageArea& area);

// The reply box's field, drawn in `window` where the box shows.
ReplyField reply_field(KorvoView& view, korvo_ui::Window& window);

// The page, or the agent session opened from it in its place.
korvo_ui::Element render_overview_page(KorvoView& view, korvo_ui::Window& window,
                                       const PageArea& area);

}  // namespace korvo::gui::overview
