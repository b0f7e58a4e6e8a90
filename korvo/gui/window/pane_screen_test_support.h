// korvo/gui/window/pane_screen_test_support.h — for the pane area's tests: puts a frame on a
// window's screen as the surface the daemon's frames build. Compiled once, in
// pane_screen_test_support.cpp, for the test files that share it.
//   show(*w.view, blank_frame(120, 40));
#pragma once

#include "korvo_protocol/frame.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::testing {

void show(KorvoView& v, korvo_protocol::frame::FrameData f);

}  // namespace korvo::gui::testing
