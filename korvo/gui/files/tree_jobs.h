// korvo/gui/files/tree_jobs.h — the Files tab's blocking tree work, run by its workers: fetching
// the tree (after asking the daemon to expand a folder or to rescan, or neither) with its change
// marks, and copying local files into a folder of a host.
// Block: worker threads only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/files/apply_refresh.h"
#include "korvo/gui/files/tree_texts.h"
#include "korvo_client/control.h"
#include "korvo_client/ssh_target.h"

namespace korvo::gui::files {

// Expand: "files.reveal" of the folder's marker first; Rescan: "files.refresh" {} first; then
// "files.tree" and the change marks. The first failing request ends it with its text.
RefreshOutcome fetch_tree(korvo_client::ControlClient& client, const RefreshKind& kind);
// The refresh worker's body: "Could not reach the daemon" without a client.
RefreshOutcome refresh_tree(std::optional<korvo_client::ControlClient> client, RefreshKind kind);

// Each path copied into `destination` on `host` (null: this computer), in order; a failure does
// not stop the rest.
UploadReport upload_all(const korvo_client::transport::SshTarget* host,
                        const std::vector<std::string>& paths, const std::string& destination);

}  // namespace korvo::gui::files
