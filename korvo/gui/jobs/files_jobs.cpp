/*
 * Carries out the Files tab's work on a host or through the daemon and returns each result as a
 * FilesMessage. Jobs with a HostTarget turn it into a host with host_of and call korvo_client;
 * those with a ControlTarget need a daemon to ask. Failures are put into the message as values,
 * and the machine, generation or revision a job was given goes back in its answer. Arguments are
 * taken by value and moved into that answer, so a move has to come after the last use.
 */
#include "korvo/gui/jobs/files_jobs.h"

#include <utility>

#include "korvo/gui/files/tree_jobs.h"
#include "korvo_client/download.h"
#include "korvo_client/entries.h"
#include "korvo_client/json.h"
#include "korvo_client/write.h"

namespace korvo::gui::jobs {
namespace {

namespace read = korvo_client::read;

// "/w/a.txt" is the file "./a.txt" of the folder "/w"; a file at the root belongs to "/".
Outcome<read::TextFile> staged_text(const HostTarget& host, const std::string& path) {
  const std::string_view whole(path);
  // "/w/a.txt" splits at 2 into "/w" and "a.txt". For "/a.txt" the slash is at 0, and cutting
  // there would leave an empty folder, so "/" is set instead. "a.txt" has no slash: the folder
  // stays empty and the whole text is the name.
  const auto slash = whole.rfind('/');
  std::string_view folder;
  if (slash == 0) {
    folder = "/";
  } else if (slash != std::string_view::npos) {
    folder = whole.substr(0, slash);
  }
  const std::string_view name = slash == std::string_view::npos ? whole : whole.substr(slash + 1);
  std::string spec = "./";
  spec += name;
  return read::read_text(host_of(host), read::StagedFile{std::string(folder), std::move(spec)});
}

}  // namespace

FilesMessage open_in_daemon(ControlTarget target, files::Machine machine, std::string path,
                            korvo_client::files::OpenTarget where) {
  if (!target) return FilesOpenOutcome{std::move(machine), std::string(kNoDaemon)};
  auto done = korvo_client::files::files_open(*target, path, where);
  // The error field is the only sign of the result: empty means that the daemon opened the path.
  return FilesOpenOutcome{std::move(machine),
                          done ? std::nullopt : std::optional(done.error().message())};
}

FilesMessage load_document(HostTarget host, files::Machine machine, std::string path,
                           std::uint32_t generation) {
  // The stamp is taken before the text. If the file changes between the two reads, the document
  // has the older stamp, and a later stamp will differ from it; in the other order the old text
  // would carry the new stamp and the change would go unseen. A failed stamp does not stop the
  // read.
  auto stamp = read::file_stamp(host_of(host), path);
  auto text = read::read_text(host_of(host), read::FilePath{path});
  return Document{stamp ? std::optional(std::move(*stamp)) : std::nullopt, std::move(text),
                  std::move(machine), generation};
}

FilesMessage stamp_only(HostTarget host, files::Machine machine, std::string path,
                        std::uint32_t revision) {
  auto stamp = read::file_stamp(host_of(host), path);
  return Stamp{std::move(stamp), std::move(path), std::move(machine), revision};
}

FilesMessage save_document(HostTarget host, files::Machine machine, std::string path,
                           std::string text) {
  auto written = korvo_client::write::write_text(host_of(host), path, text);
  // Path and text move into the answer only now, after the write has used them. From here on the
  // path must be read from saved.path.
  Saved saved{std::move(path), std::move(text), std::nullopt, std::nullopt, std::move(machine)};
  if (!written) {
    saved.error = std::move(written.error());
    return saved;
  }
  // Stamped after the write, as writing changes the file. If the stamp cannot be read, the save
  // still counts as done and just has no stamp.
  if (auto stamp = read::file_stamp(host_of(host), saved.path)) saved.stamp = std::move(*stamp);
  return saved;
}

FilesMessage refresh_tree(ControlTarget target, files::Machine machine, files::RefreshKind kind,
                          std::uint32_t generation) {
  // Only the generation ties the rows to the request they answer, so it goes back unchanged.
  return RefreshRows{std::move(machine), generation,
                     files::refresh_tree(std::move(target), std::move(kind))};
}

FilesMessage create_entry(HostTarget host, files::Machine machine, std::string parent,
                          std::string name, bool folder) {
  using Kind = EntryOperation::Kind;
  auto made = korvo_client::entries::create_entry(host_of(host), parent, name, folder);
  if (!made) return EntryOperation{Kind::Failed, made.error(), {}, std::move(machine)};
  // The text depends on the kind: the new entry's path for Created, the error for Failed.
  return EntryOperation{Kind::Created, std::move(*made), {}, std::move(machine)};
}

FilesMessage rename_entry(HostTarget host, files::Machine machine, std::string path,
                          std::string new_name) {
  using Kind = EntryOperation::Kind;
  auto renamed = korvo_client::entries::rename_entry(host_of(host), path, new_name);
  if (!renamed) return EntryOperation{Kind::Failed, renamed.error(), {}, std::move(machine)};
  // Carries both names, the new path as the text and the one it replaced as old_path.
  return EntryOperation{Kind::Renamed, std::move(*renamed), std::move(path), std::move(machine)};
}

FilesMessage delete_entry(HostTarget host, files::Machine machine, std::string path) {
  using Kind = EntryOperation::Kind;
  auto gone = korvo_client::entries::delete_entry(host_of(host), path);
  if (!gone) return EntryOperation{Kind::Failed, gone.error(), {}, std::move(machine)};
  // The call gives back no path, so the text is the one that was asked to be deleted.
  return EntryOperation{Kind::Deleted, std::move(path), {}, std::move(machine)};
}

FilesMessage upload(HostTarget host, files::Machine machine, std::vector<std::string> sources,
                    std::string folder) {
  // There is no failure of the whole: the report lists what was uploaded beside the errors, so
  // some sources can fail while others arrive.
  return UploadDone{files::upload_all(host_of(host), sources, folder), std::move(machine)};
}

FilesMessage download(HostTarget host, std::string path, bool folder,
                      std::filesystem::path destination) {
  auto done = korvo_client::download::download_path(host_of(host), path, folder, destination);
  if (!done) return DownloadDone{std::unexpected(std::move(done.error()))};
  return DownloadDone{destination.string()};
}

FilesMessage staged_version(HostTarget host, std::string path) {
  return TextRead{staged_text(host, path)};
}

FilesMessage index_copy(HostTarget host, files::Machine machine, std::string path) {
  // Read into a local first, because the next line moves the path away.
  auto text = staged_text(host, path);
  return IndexCopyLoaded{std::move(path), std::move(machine), std::move(text)};
}

FilesMessage list_files(HostTarget host, std::string folder) {
  return FileListing{korvo_client::walk::list_files(host_of(host), folder), folder, std::nullopt};
}

// "/w//" and "./a" give "/w/a". A folder of "/" is trimmed to nothing and the added slash brings
// it back, so "/" and "a" give "/a". The text is only joined: ".." is left as it stands.
std::string join_cell_path(std::string_view folder, std::string_view path) {
  while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
  while (path.starts_with("./")) path.remove_prefix(2);
  std::string out(folder);
  out += '/';
  out += path;
  return out;
}

// An absolute path is used as it is. A relative one is joined to the pane's folder or, without
// that, to the root of the daemon's file tree. The search text has an explicit length of 3 because
// its first character is a NUL, which would otherwise end it.
FilesMessage open_path_at_cell(HostTarget host, ControlTarget target,
                               std::optional<std::string> pane_folder, std::string path,
                               bool flag) {
  // Screen text is data: a path with a NUL or a line break names no file, and nothing runs.
  const bool plain = path.find_first_of(std::string_view("\0\n\r", 3)) == std::string::npos;
  if (path.starts_with("/")) {
    // `plain` comes first, so the host is never asked about a path with a forbidden character. The
    // result is kept in a local because the path is moved on the next line.
    const bool file = plain && read::is_file(host_of(host), path);
    return PathToOpen{std::move(path), file, flag, {}};
  }
  std::optional<std::string> folder = std::move(pane_folder);
  // The daemon is asked only when the pane gave no folder. A failed answer or an empty root leaves
  // the folder unset.
  if (!folder && target) {
    if (auto tree = korvo_client::files::files_tree(*target); tree && !tree->root.empty()) {
      folder = std::move(tree->root);
    }
  }
  if (!folder) return PathToOpen{std::string(), false, flag, {}};
  std::string joined = join_cell_path(*folder, path);
  const bool file = plain && !joined.empty() && read::is_file(host_of(host), joined);
  // The joined path is returned even when it names no file; is_file tells the two cases apart.
  return PathToOpen{std::move(joined), file, flag, {}};
}

}  // namespace korvo::gui::jobs
