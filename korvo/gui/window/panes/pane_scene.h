// korvo/gui/window/panes/pane_scene.h — what the pane area hands the grid renderer, read from the
// window: the screen as drawn (the local echo of a machine's session drawn in), the grid's place
// inside the area from the pane metrics, the paddings the rows reach into, and the blink and
// activity of this frame.
//   const auto* echo = local_echo_frame(view);
//   PaneRenderInputs in = pane_render_inputs(view, metrics, echo ? *echo : *shown, tokens);
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "korvo/gui/terminal/theme_tokens.h"
#include "korvo/gui/window/panes/pane_geometry.h"
#include "korvo/gui/window/panes/pane_render.h"
#include "korvo_protocol/frame.h"

namespace korvo::gui {

class KorvoView;

// The session's screen with the characters typed but not yet confirmed drawn in. Only for a
// machine's session, whose round trip is long enough to feel: this computer's daemon answers
// before a person notices. Never while the frozen screen is held (the panes must not move then).
// None when nothing is predicted.
// Kept in the view between frames: valid until the next call or a change of the screen.
const korvo_protocol::frame::FrameData* local_echo_frame(KorvoView& view);
// The row revisions of local_echo_frame's rows: the shown screen's, with the rows that hold a
// prediction unknown.
std::vector<std::uint64_t> local_echo_revisions(const KorvoView& view);

// The inputs for drawing `frame` with the metrics `m`. The grid origin is relative to the pane
// area, which begins where the work page (if one shares the main area) ends. `theme` must
// outlive the render.
PaneRenderInputs pane_render_inputs(const KorvoView& view, const PaneMetrics& m,
                                    const korvo_protocol::frame::FrameData& frame,
                                    const terminal::ThemeTokens& theme);

}  // namespace korvo::gui
