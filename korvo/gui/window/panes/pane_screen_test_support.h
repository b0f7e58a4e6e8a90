// korvo/gui/window/panes/pane_screen_test_support.h — for the pane area's tests: puts a frame on a
// window's screen as the surface the daemon's frames build, or applies a screen or a diff to the
// surface there as the daemon's messages do. Compiled once, in pane_screen_test_support.cpp, for
// the test files that share it (which then do not build the daemon's message variant).
//   show(*w.view, blank_frame(120, 40));  apply_diff(*w.view, diff);
#pragma once

#include "korvo_protocol/frame.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::testing {

void show(KorvoView& v, korvo_protocol::frame::FrameData f);
// On the window's surface, which must exist.
void apply_frame(KorvoView& v, korvo_protocol::frame::FrameData f);
void apply_diff(KorvoView& v, korvo_protocol::frame::FrameDiff d);

}  // namespace korvo::gui::testing
