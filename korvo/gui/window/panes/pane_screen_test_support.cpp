/*
 * Sets up a window's screen either by replacing the whole surface, with nothing kept from the old
 * one, or by passing a message through the existing surface's own apply.
 */
#include "korvo/gui/window/panes/pane_screen_test_support.h"

#include <utility>

#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/surface.h"

namespace korvo::gui::testing {

void show(KorvoView& v, korvo_protocol::frame::FrameData f) {
  korvo_client::surface::Surface s;
  s.frame = std::move(f);
  v.screen = std::move(s);
}

void apply_frame(KorvoView& v, korvo_protocol::frame::FrameData f) {
  v.screen->apply(korvo_client::server_message::FrameData{std::move(f)});
}

void apply_diff(KorvoView& v, korvo_protocol::frame::FrameDiff d) {
  v.screen->apply(korvo_client::server_message::FrameDiff{std::move(d)});
}

}  // namespace korvo::gui::testing
