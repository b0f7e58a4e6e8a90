// korvo_client/entries.h — creating, renaming and deleting the files and folders of a host (this
// computer when the target is null, else a saved machine over ssh), for the files tab. Nothing is
// ever overwritten; errors are ready-to-show texts naming the entry. Every call blocks until its
// child process ends: run them on worker threads.
//   auto made = entries::create_entry(machine, "/src/app", "notes.md", /*folder=*/false);
//   if (!made) toast(made.error());  // "notes.md already exists"
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "korvo_client/ssh_target.h"

namespace korvo_client::entries {

// Why `name` cannot name an entry: "a name is required", "that name is reserved" (. and ..), "a
// name cannot contain a slash" (also for NUL); none when it can. Dots, blanks, a leading hyphen
// and any length are fine.
std::optional<std::string> name_problem(std::string_view name);

// Creates the folder (`folder` true) or the empty file `name` in `parent`; the new path.
std::expected<std::string, std::string> create_entry(const transport::SshTarget* host,
                                                     std::string_view parent, std::string_view name,
                                                     bool folder);

// Renames the entry at `path` to `new_name` within its folder; the new path. Refused when
// anything, a dangling link included, already has that name.
std::expected<std::string, std::string> rename_entry(const transport::SshTarget* host,
                                                     std::string_view path,
                                                     std::string_view new_name);

// Removes the entry at `path`, a folder with everything in it, a link as the link only. Refused
// with "refusing to delete a top-level folder" for "/", folders directly under "/" and relative
// paths.
std::expected<void, std::string> delete_entry(const transport::SshTarget* host,
                                              std::string_view path);

// The folder that holds `path` ("/" for entries directly under it); none for a bare name.
std::optional<std::string> parent_of(std::string_view path);

}  // namespace korvo_client::entries
