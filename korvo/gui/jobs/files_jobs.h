// korvo/gui/jobs/files_jobs.h — the Files tab's jobs: documents read and saved with their change
// stamps, the folder refresh and file list, entries created, renamed and deleted, uploads and
// downloads, the staged version of a file, and the path under a terminal cell. Host operations
// run here (no host) or on the saved machine over ssh. They block: worker threads only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/jobs/files_messages.h"
#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/jobs/topic.h"

namespace korvo::gui::jobs {

// "files.open" of `path` in `where`: "Could not reach the daemon" without a target.
FilesMessage open_in_daemon(ControlTarget target, files::Machine machine, std::string path,
                            korvo_client::files::OpenTarget where);
// The stamp first, then the text; the stamp is absent when it could not be read.
FilesMessage load_document(HostTarget host, files::Machine machine, std::string path,
                           std::uint32_t generation);
FilesMessage stamp_only(HostTarget host, files::Machine machine, std::string path,
                        std::uint32_t revision);
// The text written, then the new stamp. A stamp that cannot be read after a good write leaves
// the save a success without a stamp.
FilesMessage save_document(HostTarget host, files::Machine machine, std::string path,
                           std::string text);
// The Files tab's tree for `kind` (an expand or a rescan first, or neither) with its change marks.
FilesMessage refresh_tree(ControlTarget target, files::Machine machine, files::RefreshKind kind,
                          std::uint32_t generation);
// Entries of `machine`, reached through `host`; the answer names the machine and, for a rename,
// the old path beside the new one.
FilesMessage create_entry(HostTarget host, files::Machine machine, std::string parent,
                          std::string name, bool folder);
FilesMessage rename_entry(HostTarget host, files::Machine machine, std::string path,
                          std::string new_name);
FilesMessage delete_entry(HostTarget host, files::Machine machine, std::string path);
// Each source copied into `folder` in order; one failure does not stop the rest.
FilesMessage upload(HostTarget host, files::Machine machine, std::vector<std::string> sources,
                    std::string folder);
// The answer carries the destination written, for its toast.
FilesMessage download(HostTarget host, std::string path, bool folder,
                      std::filesystem::path destination);
// The version of the open file in the repository's index: its folder as the repository ("/"
// for a file at the root) and "./{name}" as the path.
FilesMessage staged_version(HostTarget host, std::string path);
// The same for the Files tab's open document, answered as its index copy.
FilesMessage index_copy(HostTarget host, files::Machine machine, std::string path);
FilesMessage list_files(HostTarget host, std::string folder);

// The path under a terminal cell: absolute as it stands, else joined to the pane's folder (or
// the daemon's file-tree root when the pane's folder is unknown; none without a target). A path
// holding a NUL or a line feed is never a file and nothing runs for it.
FilesMessage open_path_at_cell(HostTarget host, ControlTarget target,
                               std::optional<std::string> pane_folder, std::string path, bool flag);
// The join rule: trailing "/" off the folder, leading "./" off the path, "{folder}/{path}".
std::string join_cell_path(std::string_view folder, std::string_view path);

}  // namespace korvo::gui::jobs
