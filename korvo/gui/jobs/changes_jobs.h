// korvo/gui/jobs/changes_jobs.h — the changes view's requests: the change list with its notes,
// one file's hunks, one file's text (working copy or staged version, read from the host), and the
// line-note commands. Daemon jobs without a control target report kNoDaemon and call nothing.
// They block: worker threads only.
//   start_job(channels.changes.tx, [t = target] { return refresh_changes(t, true); });
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/diff_model.h"
#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/jobs/topic_names.h"

namespace korvo::gui::jobs {

// With `rescan`, first asks the daemon to recompute its diff ("diff.refresh", best effort: its
// outcome is ignored); then the change list and every note. A failed list is reported without
// asking for the notes; a failed note list is reported instead of the list.
ChangesMessage refresh_changes(ControlTarget target, bool rescan);

// The hunks of `file` in `layer`; a renamed file is asked for with its old path too.
ChangesMessage file_hunks(ControlTarget target, diff_model::Layer layer, std::string path,
                          std::string old_path);

// The text of `path` inside `repository` on `host`: the file on disk when `working_tree`, else
// the version in the repository's index (which outlives a deleted working file).
ChangesMessage file_text(HostTarget host, std::string repository, std::string path,
                         bool working_tree);

// The note commands, each reported as a NoteOutcome: "Note added", "Note saved", "Note deleted",
// "Note resolved" or "Note reopened", "Sent to {agent_label}"; else the daemon's error.
ChangesMessage add_note(ControlTarget target, std::string path, diff_model::Layer layer,
                        korvo_client::diff::NoteAnchor anchor, diff_model::NoteKind kind,
                        std::string body);
ChangesMessage edit_note(ControlTarget target, std::string id, std::string body);
ChangesMessage remove_note(ControlTarget target, std::string id);
ChangesMessage resolve_note(ControlTarget target, std::string id, bool resolved);
// Sends the notes `ids` (every open note when none) to the agent `agent`.
ChangesMessage send_notes(ControlTarget target, std::string agent, std::string agent_label,
                          std::optional<std::vector<std::string>> ids);

}  // namespace korvo::gui::jobs
