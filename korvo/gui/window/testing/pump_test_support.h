// korvo/gui/window/testing/pump_test_support.h — hands one daemon message to a window's view as the
// event pump's session steps do (the surface, then the predictor's upkeep), redrawing when they say
// so. Compiled once, in pump_test_support.cpp.
//   deliver(w.view, sm::FrameDiff{diff});
#pragma once

#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/server_message.h"

namespace korvo::gui::testing {

void deliver(const korvo_ui::Entity<KorvoView>& view, korvo_client::ServerMessage message);
// The same for a whole screen and for a diff of it: a caller that names the message's own type
// does not build, move and destroy the daemon's message variant in its own file.
void deliver(const korvo_ui::Entity<KorvoView>& view,
             korvo_client::server_message::FrameData frame);
void deliver(const korvo_ui::Entity<KorvoView>& view,
             korvo_client::server_message::FrameDiff diff);

}  // namespace korvo::gui::testing
