// korvo_index/refresh.cpp — one machine's refresh: list, compare, sniff what changed, write, and
// remove what vanished.
#include "korvo_index/refresh.h"

#include <cassert>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "korvo_client/log.h"
#include "korvo_index/facts.h"
#include "korvo_index/parallel_sniff.h"
#include "korvo_index/remote_scan.h"

namespace korvo_index::refresh {
namespace {

constexpr std::string_view kLogTarget = "korvo_index::refresh";

// "/p/ab.jsonl" gives "ab"; a name with another ending is kept whole. The result is a view into
// `path`.
std::string_view file_stem(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.ends_with(".jsonl")) name.remove_suffix(6);
  return name;
}

// The set borrows its strings from `listed`, which must not change meanwhile. What counts is being
// listed, not being readable: a file that fails to open later in the run is still present and
// keeps its stored row.
std::vector<std::string> vanished_paths(const store::KnownFiles& known,
                                        const std::vector<scan::ListedFile>& listed) {
  std::unordered_set<std::string_view> present;
  present.reserve(listed.size());
  for (const auto& file : listed) present.insert(file.path);
  std::vector<std::string> vanished;
  for (const auto& [path, stamp] : known) {
    if (!present.contains(path)) vanished.push_back(path);
  }
  return vanished;
}

std::vector<scan::SniffedFile> sniff_changed_local(
    const std::vector<const scan::ListedFile*>& changed, const LocalReader& read) {
  auto results = read(changed);
  // Results are matched to files by position alone, so a reader must return exactly one per file,
  // in the order given. Builds with NDEBUG do not check this.
  assert(results.size() == changed.size());
  std::vector<scan::SniffedFile> sniffed;
  sniffed.reserve(changed.size());
  for (std::size_t i = 0; i < changed.size(); ++i) {
    // An unreadable file is logged and skipped rather than failing the refresh, so the other
    // changed files are still written.
    if (!results[i]) {
      korvo_client::log::debug(
          kLogTarget, "session transcript unreadable",
          {{"path", changed[i]->path}, {"error", results[i].error().message()}});
      continue;
    }
    sniffed.push_back(std::move(*results[i]));
  }
  return sniffed;
}

}  // namespace

std::expected<scan::SniffedFile, Error> sniff_listed(const scan::ListedFile& file) {
  return scan::sniff_local(file.path, file.agent);
}

bool is_changed(const scan::ListedFile& file, const store::KnownFiles& known) {
  const auto it = known.find(file.path);
  // Any difference counts, also an older time or a smaller size, as when a file is replaced by an
  // earlier copy. The end() test comes first because `it` may not be dereferenced otherwise.
  return it == known.end() || it->second.first != file.size || it->second.second != file.modified;
}

// Joins two sources: id, directory, title and branch come from the sniffed content, while path,
// agent, size and update time come from the listing.
store::SessionWithUsage session_row(std::string_view machine, const scan::SniffedFile& sniffed,
                                    const scan::ListedFile& listed) {
  scan::SessionMeta meta =
      scan::session_meta(listed.agent, file_stem(listed.path), sniffed.head, sniffed.titles);
  IndexedSession session;
  session.machine = std::string(machine);
  session.path = listed.path;
  session.agent = listed.agent;
  session.session_id = std::move(meta.session_id);
  session.cwd = std::move(meta.cwd);
  session.title = std::move(meta.title);
  session.branch = std::move(meta.branch);
  // A start of zero or less means that none was found; the file's modification time then stands in
  // for it.
  session.started = meta.started > 0 ? meta.started : listed.modified;
  session.updated = listed.modified;
  session.size = listed.size;
  return {std::move(session), scan::usage_buckets(sniffed.usage)};
}

// Supplies the pooled reader for local files; the overload below does the work and lets a caller
// pass a reader of its own.
std::expected<Refreshed, Error> refresh(store::Index& index, std::string_view machine,
                                        const Source& source) {
  return refresh(index, machine, source, [](std::span<const scan::ListedFile* const> files) {
    return scan::sniff_local_files(files);
  });
}

std::expected<Refreshed, Error> refresh(store::Index& index, std::string_view machine,
                                        const Source& source, const LocalReader& read) {
  const auto* remote = std::get_if<Source::Remote>(&source.where);
  std::vector<scan::ListedFile> listed;
  if (remote) {
    auto files = scan::list_remote(remote->target);
    // Returning here matters for the removal below: an empty list taken from a failed listing
    // would make every stored session of the machine look vanished.
    if (!files) return std::unexpected(files.error());
    listed = std::move(*files);
  } else {
    listed = scan::list_local(std::get<Source::Local>(source.where).home);
  }

  auto known = index.known(machine);
  if (!known) return std::unexpected(known.error());
  const std::vector<std::string> vanished = vanished_paths(*known, listed);
  // Holds pointers into `listed`, so that vector must not grow or be reassigned from here on.
  std::vector<const scan::ListedFile*> changed;
  for (const auto& file : listed) {
    if (is_changed(file, *known)) changed.push_back(&file);
  }

  std::vector<scan::SniffedFile> sniffed;
  if (remote) {
    std::vector<std::string> paths;
    paths.reserve(changed.size());
    for (const scan::ListedFile* file : changed) paths.push_back(file->path);
    auto files = scan::sniff_remote(remote->target, paths);
    // A failed remote header run ends the refresh before the index is written. Locally a single
    // bad file costs just its own row.
    if (!files) return std::unexpected(files.error());
    sniffed = std::move(*files);
  } else {
    sniffed = sniff_changed_local(changed, read);
  }

  // A sniffed record belongs to the first changed file of its path; a record of a path that was
  // not asked for (only a remote could send one) is passed over.
  std::unordered_map<std::string_view, const scan::ListedFile*> by_path;
  by_path.reserve(changed.size());
  for (const scan::ListedFile* file : changed) by_path.try_emplace(file->path, file);
  std::vector<store::SessionWithUsage> rows;
  rows.reserve(sniffed.size());
  for (const auto& file : sniffed) {
    const auto it = by_path.find(file.path);
    if (it != by_path.end()) rows.push_back(session_row(machine, file, *it->second));
  }

  // Both writes come after the reads have succeeded. They are separate calls: if the removal
  // fails, its error is returned although the upsert has already succeeded.
  if (auto written = index.upsert_with_usage(rows); !written)
    return std::unexpected(written.error());
  if (auto removed = index.remove(machine, vanished); !removed)
    return std::unexpected(removed.error());
  // Counts rows, not changed files: with five changed local files of which two are unreadable, the
  // first number is 3.
  return Refreshed{rows.size(), vanished.size()};
}

}  // namespace korvo_index::refresh
