// korvo/gui/diff/changes_note_requests.h — how the Changes view's commands that change the
// repository or its notes start their worker: the page's status line says what runs until the
// answer. The commands themselves are declared in changes_actions.h.
//   start_changes_command(view, cx, "Deleting note…", [t, id] { return remove_note(t, id); });
#pragma once

#include <functional>
#include <string>

#include "korvo/gui/jobs/topic_names.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::diff {

// Shows `status` and starts `job` on the window's Changes topic; a refused thread takes the
// status back, shows the error toast and returns false.
bool start_changes_command(KorvoView& view, korvo_ui::Context& cx, std::string status,
                           std::function<jobs::ChangesMessage()> job);

}  // namespace korvo::gui::diff
