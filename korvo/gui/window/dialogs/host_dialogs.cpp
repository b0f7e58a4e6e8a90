/*
 * Turns the answer of a dialog into work on a host: it resolves the endpoint to a target, then
 * starts a job that posts its result to the topic of the tab concerned. A target that can't be
 * resolved ends in an error toast and no job. The jobs outlive the dialog, which `submit_dialog`
 * destroys when it returns, so their lambdas hold copies of paths and text, not references to the
 * kind. Saving a document differs: it goes through the Files tab's own save and leaves the
 * follow-up action there.
 */
#include "korvo/gui/window/dialogs/host_dialogs.h"

#include <utility>

#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/jobs/changes_messages.h"
#include "korvo/gui/jobs/files_jobs.h"
#include "korvo/gui/jobs/host_jobs.h"
#include "korvo/gui/jobs/ports_jobs.h"
#include "korvo/gui/jobs/ports_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/dialogs/dialogs.h"
#include "korvo/gui/window/panes/pane_commands.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/host_targets.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"

namespace korvo::gui {
namespace {

using korvo_ui::Context;

constexpr char kNoSshProfile[] = "This machine has no SSH profile to reach it through";

// Host operations of the Files tab run on its topic; the tab shows their answers.
// The job gets the host and the machine its answer names.
template <class Job>
void start_files_job(KorvoView& v, Context& cx, std::string_view endpoint, Job job) {
  // Resolved on the UI thread before the job exists, because both the lookup and the toast for its
  // failure use the view, which the job must not touch.
  auto host = endpoint_read_target(v, endpoint);
  if (!host) {
    show_error(v, cx, std::move(host.error()));
    return;
  }
  auto machine = files::Machine::of(endpoint_from_key(std::string(endpoint)));
  started_or_toast(v, cx,
                   jobs::start_job(v.results->files.tx,
                                   [host = *std::move(host), job = std::move(job),
                                    machine = std::move(machine)]() mutable {
                                     // The lambda is `mutable` so that it can move its captured
                                     // host and machine into the job. They are spent after one
                                     // call, so it must not be run twice.
                                     return job(std::move(host), std::move(machine));
                                   }));
}

}  // namespace

void answer_on_host(KorvoView& v, Context& cx, const NewEntry& k, const std::string& text) {
  start_files_job(v, cx, k.endpoint,
                  [parent = k.parent.string(), text, folder = k.folder](jobs::HostTarget host,
                                                                         files::Machine machine) {
                    return jobs::create_entry(std::move(host), std::move(machine), parent, text,
                                              folder);
                  });
}

void answer_on_host(KorvoView& v, Context& cx, const RenameEntry& k, const std::string& text) {
  start_files_job(v, cx, k.endpoint,
                  [path = k.path.string(), text](jobs::HostTarget host, files::Machine machine) {
                    return jobs::rename_entry(std::move(host), std::move(machine), path, text);
                  });
}

// `kind` is not const here because its action is moved out, which works since `submit_dialog` owns
// the dialog it visits. The action is stored before the save starts so that it is in place when
// the answer comes.
void answer_on_host(KorvoView& v, Context& cx, SaveChanges& k, const std::string&) {
  // The action waits for the save's answer; when no save starts it goes.
  v.pages.get<files::FilesView>().tab.after_save = std::move(k.after_save);
  // With no save under way no answer will come, so the action is cleared and can't linger until
  // some later save.
  if (!files::files_save(v, cx)) v.pages.get<files::FilesView>().tab.after_save.reset();
}

// Only the path reaches the job; the answer text is ignored, since this kind asks for
// confirmation.
void answer_on_host(KorvoView& v, Context& cx, const DeleteEntry& k, const std::string&) {
  start_files_job(v, cx, k.endpoint,
                  [path = k.path.string()](jobs::HostTarget host, files::Machine machine) {
                    return jobs::delete_entry(std::move(host), std::move(machine), path);
                  });
}

void answer_on_host(KorvoView& v, Context& cx, const KillProcess& k, const std::string&) {
  // A default target stands for this computer and is kept when the kind names no machine.
  jobs::HostTarget host;
  if (k.machine) {
    const auto* machine = find_machine(v.machines, *k.machine);
    // The target is assigned inside the condition, and an empty one counts as failure. Going on
    // with it would be wrong: an empty target means this computer, so a pid from another machine
    // would be killed here.
    if (machine == nullptr || !(host = machine->ssh_target())) {
      return show_error(v, cx, kNoSshProfile);
    }
  }
  // The whole kind is copied into the job, which needs its machine, process name, pid and port
  // after the dialog is gone.
  started_or_toast(v, cx,
                   jobs::start_job(v.results->ports.tx, [host = std::move(host), k] {
                     return jobs::kill_port_job(host, k.machine, k.command, k.pid, k.port);
                   }));
}

void answer_on_host(KorvoView& v, Context& cx, const DiscardChanges& k, const std::string&) {
  auto host = endpoint_read_target(v, k.endpoint);
  if (!host) return show_error(v, cx, std::move(host.error()));
  // Set only once the host is known, so a failed lookup does not leave the Changes tab saying that
  // a discard is running.
  v.pages.get<diff::ChangesView>().diff.status = "Discarding changes…";
  started_or_toast(v, cx,
                   jobs::start_job(v.results->changes.tx,
                                   [host = *std::move(host), repo = k.repository.string(),
                                    path = k.path.string(), untracked = !k.tracked] {
                                     // The job takes a list of paths, here just one, and the
                                     // opposite of `tracked`: a file Git has no copy of can't be
                                     // reverted to one, so it is passed as untracked.
                                     return jobs::discard_changes(host, repo, {path}, untracked);
                                   }));
}

}  // namespace korvo::gui
