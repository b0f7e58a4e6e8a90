// korvo/gui/overview/overview_page.h — the overview page the Home link opens: one scrolling page of
// the header, the home prompt's composer, the chat block, the workspaces, the agents and the
// recent sessions, with the GitHub column beside them, drawn from its inputs
// (overview_view_inputs.h) on every render. UI thread, no I/O.
//   main.child(render_overview_content(in, std::move(parts)));
#pragma once

#include "korvo/gui/overview/overview_view_inputs.h"
#include "korvo_ui/element.h"

namespace korvo::gui::overview {

// The content column's widest.
inline constexpr float kContentWidth = 1080;

// "korvo-overview-scroll", with the composer and the reply box's field from `parts`.
korvo_ui::Element render_overview_content(const OverviewInputs& in, OverviewSlots parts);

}  // namespace korvo::gui::overview
