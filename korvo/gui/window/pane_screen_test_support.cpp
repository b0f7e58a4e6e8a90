/*
 * Puts a new surface holding just the given frame on the view, replacing whatever screen it had.
 */
#include "korvo/gui/window/pane_screen_test_support.h"

#include <utility>

#include "korvo/gui/window/korvo_view.h"
#include "korvo_client/surface.h"

namespace korvo::gui::testing {

void show(KorvoView& v, korvo_protocol::frame::FrameData f) {
  korvo_client::surface::Surface s;
  s.frame = std::move(f);
  v.screen = std::move(s);
}

}  // namespace korvo::gui::testing
