// korvo/gui/window/root/home_neighbours.h — the home page's keys with the window's neighbours of
// the page: the agent session page opened over Home and the overview's reply box.
//   home_keys(view, event, cx);  // the home page's key area
#pragma once

#include <memory>

#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo::gui {

class KorvoView;
namespace home {
class HomeNeighbours;
}  // namespace home

std::unique_ptr<home::HomeNeighbours> home_neighbours(KorvoView& view, korvo_ui::Context& cx);
// The home page's keys; a key that changed the page redraws it.
void home_keys(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx);

}  // namespace korvo::gui
