// korvo/gui/diff/changes_staging.cpp — staging and unstaging a file of the Changes view: git add
// or git reset on its paths, run over SSH in the repository on the session's machine.
#include <fmt/format.h>

#include <utility>

#include "korvo/gui/diff/changes_actions.h"
#include "korvo/gui/diff/changes_note_requests.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/diff/note_requests.h"
#include "korvo/gui/jobs/changes_messages.h"
#include "korvo/gui/jobs/host_jobs.h"
#include "korvo/gui/window/dialogs/dialog_openers.h"
#include "korvo/gui/window/panes/pane_commands.h"
#include "korvo/gui/window/session/host_targets.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::diff {
namespace {

using diff_model::DiffState;
using korvo_ui::Context;

}  // namespace

void diff_stage(KorvoView& v, Context& cx, const diff_model::LayerPath& file, bool unstage) {
  DiffState& state = v.pages.get<diff::ChangesView>().diff;
  auto plan = diff::plan_stage(state, file, unstage);
  if (!plan) return;
  auto host = remote_read_target(v, v.endpoint);
  if (!host) return show_error(v, cx, std::move(host.error()));
  const bool follow = state.selection == file;
  if (follow) state.pending_selection = diff_model::PendingSelection{file.second, unstage};
  const bool started = start_changes_command(
      v, cx, fmt::format("{} {}…", unstage ? "Unstaging" : "Staging", file.second),
      [host = *std::move(host), plan = *std::move(plan)] {
        return jobs::stage_entries(host, plan.repository, plan.paths, plan.unstage);
      });
  if (!started && follow) state.pending_selection.reset();
}

}  // namespace korvo::gui::diff
