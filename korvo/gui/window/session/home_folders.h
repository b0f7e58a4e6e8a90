// korvo/gui/window/session/home_folders.h — the home folder of every SSH machine the window shows,
// asked for once per machine name so that paths there read relative to that home. The answers come
// on the machines topic, whose drain (machine_list.h) files them in KorvoView::machine_homes.
//   if (request_home_folders(view, cx)) cx.notify();
#pragma once

#include <string>
#include <vector>

namespace korvo_ui {
class Context;
}

namespace korvo::gui {

class KorvoView;

// The folders of an endpoint's tabs that are not empty, in tab order.
std::vector<std::string> collect_folders(const KorvoView& view, const std::string& endpoint);

// Pump ("machine home folders"): unless a lookup runs, one worker for every visible SSH machine
// with folders whose home is not known yet. A machine without folders is asked on a later tick.
bool request_home_folders(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui
