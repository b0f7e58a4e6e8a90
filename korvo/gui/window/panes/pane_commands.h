// korvo/gui/window/panes/pane_commands.h — how the window runs one daemon command for an endpoint:
// the endpoint's control client built afresh, the job on a worker, its answer on the pane results.
// Without a control client the person reads "no control connection for the selected endpoint"
// and nothing runs. UI thread.
//   start_pane_command(view, cx, view.endpoint, [](jobs::ControlTarget t) { ... });
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/jobs/topic_names.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

using PaneCommand = std::function<jobs::PaneMessage(jobs::ControlTarget)>;

// False when nothing runs: no control client (the toast above) or no thread ("failed to spawn
// thread").
bool start_pane_command(KorvoView& view, korvo_ui::Context& cx,
                        const std::optional<std::string>& endpoint, PaneCommand job);

// The error toast every check of the window's commands shows.
void show_error(KorvoView& view, korvo_ui::Context& cx, std::string message);
void show_info(KorvoView& view, korvo_ui::Context& cx, std::string message);

}  // namespace korvo::gui
