// korvo/gui/orchestration/board_links.h — the orchestration board's new arrows inside a window: a
// link from one card to another is kept on the board's canvas (orchestration.json) and, when its
// head is a task, sent to the daemon as that task's new dependency list. UI thread; the request
// runs on a worker and answers on the tasks topic.
//   add_board_link(view, cx, "t1", "t2");  // t2 now waits on t1
#pragma once

#include <string>
#include <vector>

#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::orchestration {

// A drop of an arrow from `from` onto `to` on the page machine's board. A self-drop does
// nothing; an arrow already there, or one whose head already leads back to its tail, gives the
// info toast "{} already waits on {}" and changes nothing. Otherwise the link joins the canvas,
// which is saved, and when `to` is a task its deps plus `from` go to the daemon.
void add_board_link(KorvoView& view, korvo_ui::Context& cx, const std::string& from,
                    const std::string& to);

// Sends `deps` as task `task`'s dependency list on the page machine; the outcome comes back as a
// toast. A refused thread shows the spawn toast.
void spawn_board_request(KorvoView& view, korvo_ui::Context& cx, std::string task,
                         std::vector<std::string> deps);

}  // namespace korvo::gui::orchestration
