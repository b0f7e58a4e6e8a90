// korvo/gui/window/root/root_render.h — the root render of a main window: the upkeep that must see
// this frame's size and state, then one element tree with every region in painting order, the
// prompt and the toasts on top. The view's render runs it (WindowParts::render).
//   parts.render = &render_root;
#pragma once

#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {

class KorvoView;

korvo_ui::Element render_root(KorvoView& view, korvo_ui::Window& window, korvo_ui::Context& cx);

}  // namespace korvo::gui
