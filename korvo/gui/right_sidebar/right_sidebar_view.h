// korvo/gui/right_sidebar/right_sidebar_view.h — the right sidebar's frame as an element tree,
// drawn from its inputs (right_sidebar_view_inputs.h): sliding in from the window's right edge,
// its header with the back and forward steps, the Changes, History and Files tabs behind a gliding
// highlight, the Browser and Ports buttons, expand and close; under it the tab on show and its
// footer; along its left edge the resize handle.
//   root.child(render_right_sidebar_frame(std::move(in)));
#pragma once

#include "korvo/gui/right_sidebar/right_sidebar_view_inputs.h"
#include "korvo_ui/element.h"

namespace korvo::gui::right_sidebar {

korvo_ui::Element render_right_sidebar_frame(FrameInputs in);

}  // namespace korvo::gui::right_sidebar
