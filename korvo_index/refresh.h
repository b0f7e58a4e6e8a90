// korvo_index/refresh.h — bringing the index in line with one machine's transcript files: list
// them, compare the listing with what the index knows of that machine, read only the files that
// are new or whose size or modification time changed (locally on every usable core, see
// parallel_sniff.h), write their sessions and usage in one transaction and remove the rows of
// vanished files in another. A quiet machine costs one listing, one query and two empty
// transactions; no unchanged file is opened.
//   auto done = refresh::refresh(*index, "local", refresh::Source{refresh::Source::Local{home}});
//   if (done) report(done->written, done->removed);
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "korvo_client/ssh_target.h"
#include "korvo_index/error.h"
#include "korvo_index/scan.h"
#include "korvo_index/store.h"

namespace korvo_index::refresh {

// Where a machine's transcripts are found.
struct Source {
  struct Local {
    std::filesystem::path home;  // this machine's home directory
  };
  struct Remote {
    korvo_client::transport::SshTarget target;
  };
  std::variant<Local, Remote> where;
};

struct Refreshed {
  std::size_t written = 0;  // sessions written (new or changed transcripts that were read)
  std::size_t removed = 0;  // vanished transcripts whose rows were removed
  friend bool operator==(const Refreshed&, const Refreshed&) = default;
};

// How a local refresh reads its changed transcripts: one result per file, in their order.
// scan::sniff_local_files on every usable core, or a stand-in that counts.
using LocalReader = std::function<std::vector<std::expected<scan::SniffedFile, Error>>(
    std::span<const scan::ListedFile* const> files)>;

// Refreshes the rows of `machine` (the name stored in every row written; only its rows are
// compared and removed) from `source`. The first error ends it: a failed remote listing or
// sniffing changes nothing; a failed write keeps nothing of it and removes nothing; a failed
// removal keeps the rows written. A local transcript that cannot be read is logged at debug
// level and skipped, so its old row stays and the next refresh tries it again. Blocks on the
// disk, ssh and the database: run it on a worker thread with an Index of its own.
std::expected<Refreshed, Error> refresh(store::Index& index, std::string_view machine,
                                        const Source& source);
std::expected<Refreshed, Error> refresh(store::Index& index, std::string_view machine,
                                        const Source& source, const LocalReader& read);

// scan::sniff_local of the file's path and agent.
std::expected<scan::SniffedFile, Error> sniff_listed(const scan::ListedFile& file);

// Whether `file` needs reading: unknown, or its size or modification time differ from the known.
bool is_changed(const scan::ListedFile& file, const store::KnownFiles& known);

// The row and buckets of a sniffed transcript: facts from its kept lines (started falls back to
// the modification time), updated and size from the listing.
store::SessionWithUsage session_row(std::string_view machine, const scan::SniffedFile& sniffed,
                                    const scan::ListedFile& listed);

}  // namespace korvo_index::refresh
