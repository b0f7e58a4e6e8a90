// korvo/gui/window/files_drain.cpp — the Files tab's pump step and its tree refresh.
#include "korvo/gui/window/files_drain.h"

#include "korvo/gui/files/tab_upkeep.h"
#include "korvo/gui/jobs/files_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/process_values.h"
#include "korvo/gui/window/session_attach.h"
#include "korvo/gui/window/worker_start.h"

namespace korvo::gui {
namespace {

bool files_on_show(const KorvoView& v) {
  return v.layout_motion.open && v.right_sidebar.tab == RightSidebarTab::Files;
}

// The results the tree side applies; the document's are drained here too and wait for the
// document code.
bool apply_files_message(KorvoView& v, jobs::FilesMessage message, files::Clock::time_point now) {
  files::FilesTab& tab = v.pages.files.tab;
  if (auto* refreshed = std::get_if<jobs::RefreshRows>(&message)) {
    // Comes before the checks below, so that even an answer that gets dropped ends the running
    // refresh and lets the next one start.
    files::end_refresh(tab);
    // The window may have moved to another machine while the job ran; rows from the old one must
    // not replace the new tree.
    if (!files::machine_matches(tab.machine, refreshed->machine)) return false;
    return files::apply_refresh(tab, refreshed->generation, std::move(refreshed->tree), now);
  }
  return false;
}

}  // namespace

void files_refresh(KorvoView& v, korvo_ui::Context& cx, files::RefreshKind kind) {
  files::FilesTab& tab = v.pages.files.tab;
  // The job carries this number back with its rows, and apply_refresh uses it when deciding
  // whether to take them.
  const std::uint32_t generation = files::begin_refresh(tab, files::Clock::now());
  auto started = jobs::start_job(v.results->files.tx, [target = control_target(v, v.endpoint),
                                                       machine = files::Machine::of(v.endpoint),
                                                       kind = std::move(kind),
                                                       generation]() mutable {
    return jobs::refresh_tree(std::move(target), std::move(machine), std::move(kind), generation);
  });
  // A job that did not start sends no message, so the refresh is ended here; otherwise it would
  // stay marked as running.
  if (!started_or_toast(v, cx, started)) files::end_refresh(tab);
}

void files_persist_folded(KorvoView& v) {
  auto changed = files::folded_to_save(v.pages.files.tab, v.settings.files_folded);
  // Runs on each drain, so the settings are written just when the folded set has changed.
  if (!changed) return;
  v.settings.files_folded = std::move(*changed);
  v.save_settings();
}

bool files_drain_results(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  const auto now = files::Clock::now();
  // Emptied before the visibility check, so answers are applied and folds saved while the tab is
  // hidden; polling stops then.
  while (auto message = v.results->files.rx.try_recv()) {
    if (apply_files_message(v, std::move(*message), now)) changed = true;
  }
  files_persist_folded(v);
  if (!files_on_show(v)) return changed;
  files::FilesTab& tab = v.pages.files.tab;
  // Comes before the poll, so a refresh started below belongs to the machine the tab now shows.
  if (files::sync_machine(tab, files::Machine::of(v.endpoint))) changed = true;
  if (files::tree_poll_due(tab, now, app_active())) files_refresh(v, cx, files::RefreshPlain{});
  return changed;
}

}  // namespace korvo::gui
