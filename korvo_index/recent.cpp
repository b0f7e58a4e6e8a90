// korvo_index/recent.cpp — newest sessions, the session of a working directory, and the checked
// transcript read, on the index's listings, header readers and transcript readers.
#include "korvo_index/recent.h"

#include <stdlib.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>

#include "korvo_client/io_error.h"
#include "korvo_client/unicode.h"
#include "korvo_index/remote_scan.h"
#include "korvo_index/scan.h"

namespace korvo_index::recent {
namespace {

namespace fs = std::filesystem;
namespace unicode = korvo_client::unicode;
using scan::ListedFile;
using Local = refresh::Source::Local;
using Remote = refresh::Source::Remote;

// Tests for overflow before adding, because an unsigned sum would wrap: a caller's huge limit
// would turn into a tiny read count. At the ceiling the sum stays there, and leading() then cuts
// it to the number of files.
std::size_t saturating_add(std::size_t a, std::size_t b) {
  return a > std::numeric_limits<std::size_t>::max() - b ? std::numeric_limits<std::size_t>::max()
                                                         : a + b;
}

// "/work/p//" becomes "/work/p", and "/" becomes empty. The result is a view into the caller's
// text, so that text must outlive it.
std::string_view without_trailing_slashes(std::string_view text) {
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  return text;
}

// The transcripts of `source` (of `agent` when given), newest first, ties by path.
std::expected<std::vector<ListedFile>, Error> newest_files(const TranscriptSource& source,
                                                           std::optional<Agent> agent) {
  std::vector<ListedFile> files;
  if (const auto* remote = std::get_if<Remote>(&source.where)) {
    auto listed = scan::list_remote(remote->target);
    if (!listed) return std::unexpected(listed.error());
    files = std::move(*listed);
  } else {
    files = scan::list_local(std::get<Local>(source.where).home);
  }
  if (agent) std::erase_if(files, [&](const ListedFile& file) { return file.agent != *agent; });
  // Equal times are ordered by path because std::sort does not keep the order of equal elements;
  // without the tie-break, which files fall inside a limit could differ between runs.
  std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
    return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
  });
  return files;
}

// The clamp is required, since first() with more than the span holds is undefined. The span
// borrows from `files`, which must stay alive and unchanged while it is used.
std::span<const ListedFile> leading(const std::vector<ListedFile>& files, std::size_t n) {
  return std::span<const ListedFile>(files).first(std::min(n, files.size()));
}

// The sessions of `files` in their order: a local file that cannot be read is passed over; on a
// remote machine one header run reads them all, and its failure is the error.
std::expected<std::vector<IndexedSession>, Error> read_sessions(const TranscriptSource& source,
                                                                std::string_view machine,
                                                                std::span<const ListedFile> files) {
  std::vector<IndexedSession> sessions;
  sessions.reserve(files.size());
  if (const auto* remote = std::get_if<Remote>(&source.where)) {
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const ListedFile& file : files) paths.push_back(file.path);
    auto sniffed = scan::sniff_remote(remote->target, paths);
    if (!sniffed) return std::unexpected(sniffed.error());
    // Keys and pointers refer into *sniffed, so that vector must not change until the rows are
    // built. If two records share a path, emplace keeps the first.
    std::unordered_map<std::string_view, const scan::SniffedFile*> by_path;
    for (const scan::SniffedFile& one : *sniffed) by_path.emplace(one.path, &one);
    // Walks the listing rather than the replies, so the newest-first order holds in whatever order
    // the records came back. A file without a record is left out.
    for (const ListedFile& file : files) {
      const auto it = by_path.find(file.path);
      if (it != by_path.end())
        sessions.push_back(refresh::session_row(machine, *it->second, file).first);
    }
    return sessions;
  }
  for (const ListedFile& file : files) {
    auto sniffed = scan::sniff_local(file.path, file.agent);
    // session_row() also yields the usage buckets; `.first` keeps the session and drops them.
    if (sniffed) sessions.push_back(refresh::session_row(machine, *sniffed, file).first);
  }
  return sessions;
}

// The session of one file; none when a remote run gave nothing back for it. A read error is
// the error here, also on this computer.
std::expected<std::optional<IndexedSession>, Error> read_session(const TranscriptSource& source,
                                                                 std::string_view machine,
                                                                 const ListedFile& file) {
  // The local case below does not go through read_sessions(), which would pass over an unreadable
  // file and turn its error into an empty result.
  if (std::holds_alternative<Remote>(source.where)) {
    auto sessions = read_sessions(source, machine, std::span(&file, 1));
    if (!sessions) return std::unexpected(sessions.error());
    if (sessions->empty()) return std::nullopt;
    return std::move(sessions->front());
  }
  auto sniffed = scan::sniff_local(file.path, file.agent);
  if (!sniffed) return std::unexpected(sniffed.error());
  return refresh::session_row(machine, *sniffed, file).first;
}

// Whether the file's name without ".jsonl" holds `id`; the whole path is searched when the last
// segment is too short to be a name with that ending.
bool name_holds(const ListedFile& file, std::string_view id) {
  const std::string_view path = file.path;
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // For "/p/abc-1.jsonl" the text searched is "abc-1", so an id that is part of the name, such as
  // "abc", matches too. An empty id would match any file; session_for() keeps it from getting
  // here.
  const std::string_view searched =
      name.size() > 5 && name.ends_with(".jsonl") ? name.substr(0, name.size() - 6) : path;
  return searched.find(id) != std::string_view::npos;
}

// Returns a copy of the first match in the given order, which is the newest when the caller passes
// newest-first sessions. "Fix login!" becomes "fix login" and matches a session titled "Fix login
// page", and the other way round.
std::optional<IndexedSession> by_title(const std::vector<IndexedSession>& sessions,
                                       std::string_view title) {
  const std::string wanted = normalised_title(title);
  // Counts bytes after normalising, not characters. A title such as "fix" is refused because it
  // would be contained in too many others, and an empty one would be contained in every title.
  if (wanted.size() <= 3) return std::nullopt;
  for (const IndexedSession& session : sessions) {
    const std::string own = normalised_title(session.title);
    if (own.size() > 3 &&
        (own.find(wanted) != std::string::npos || wanted.find(own) != std::string::npos)) {
      return session;
    }
  }
  return std::nullopt;
}

// The segments of an absolute path, empty and "." segments left out.
std::vector<std::string_view> segments(std::string_view path) {
  // "/a//./b" gives "a" and "b". A ".." is kept as an ordinary segment, so callers that compare
  // segments have to rule it out first.
  std::vector<std::string_view> out;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    if (!segment.empty() && segment != ".") out.push_back(segment);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

// Compares whole segments, not characters: "/h/projects-old/x" does not lie under "/h/projects",
// though the text starts the same. The root itself does not count as under itself.
bool lies_under(std::string_view path, std::string_view root) {
  if (!path.starts_with('/') || !root.starts_with('/')) return false;
  const auto inside = segments(path);
  const auto top = segments(root);
  // The size test must come first, as std::equal reads as many segments from `inside` as `top`
  // has.
  return inside.size() > top.size() && std::equal(top.begin(), top.end(), inside.begin());
}

bool is_plain_transcript_path(std::string_view path) {
  if (path.size() <= 5 || !path.starts_with('/') || !path.ends_with(".jsonl")) return false;
  // A NUL would end the path early once it is passed on as a C string, so a different file from
  // the one checked here would be looked up.
  if (path.find('\n') != std::string_view::npos || path.find('\0') != std::string_view::npos) {
    return false;
  }
  for (std::string_view rest = path; !rest.empty();) {
    const std::size_t slash = rest.find('/');
    // Refused because lies_under() compares segments as text and would count "/root/../x" as
    // inside "/root". The test is on the whole segment, so a name like "a..b" passes.
    if (rest.substr(0, slash) == "..") return false;
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return scan::agent_of_path(path).has_value();
}

// The path with every link resolved, or the system's error (a vanished file among them).
std::expected<std::string, korvo_client::IoError> resolved(const std::string& path) {
  // With a null buffer realpath() allocates the result with malloc, hence free() as the deleter.
  // On failure the pointer is null and the deleter is not run.
  const std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), &::free);
  if (!real) return std::unexpected(korvo_client::IoError::last_os_error());
  return std::string(real.get());
}

std::unexpected<Error> not_transcript() { return std::unexpected(Error(Error::NotTranscript{})); }

}  // namespace

std::expected<std::vector<IndexedSession>, Error> recent(const TranscriptSource& source,
                                                         std::string_view machine,
                                                         std::optional<Agent> agent,
                                                         std::size_t limit) {
  auto files = newest_files(source, agent);
  if (!files) return std::unexpected(files.error());
  // The surplus makes up for sessions dropped below for want of a title: a limit of 30 reads up to
  // 47 headers, and a limit of 0 still reads up to 2.
  const std::size_t read = saturating_add(saturating_add(limit, limit / 2), 2);
  auto sessions = read_sessions(source, machine, leading(*files, read));
  if (!sessions) return std::unexpected(sessions.error());
  // Must run before the cut to `limit`, or untitled sessions would use up places that titled ones
  // could fill.
  std::erase_if(*sessions, [](const IndexedSession& s) { return s.title.empty(); });
  // Without this test begin() + limit could point past the end. It also keeps the cast in range,
  // as `limit` is then smaller than the vector's size.
  if (sessions->size() > limit)
    sessions->erase(sessions->begin() + static_cast<long>(limit), sessions->end());
  return sessions;
}

std::expected<std::optional<IndexedSession>, Error> session_for(
    const TranscriptSource& source, std::string_view machine, Agent agent, std::string_view cwd,
    const std::optional<std::string>& session_id, const std::optional<std::string>& title,
    bool strict) {
  auto files = newest_files(source, agent);
  if (!files) return std::unexpected(files.error());

  // An empty id is treated like a missing one and goes on to the lookup by directory.
  if (session_id && !session_id->empty()) {
    const auto named = std::find_if(files->begin(), files->end(), [&](const ListedFile& file) {
      return name_holds(file, *session_id);
    });
    if (named != files->end()) {
      auto session = read_session(source, machine, *named);
      // An error or a found session ends the lookup here. What goes on to the search by exact id
      // is a remote run that returned no record for the file.
      if (!session || *session) return session;
    }
    auto newest = read_sessions(source, machine, leading(*files, kLookupFiles));
    if (!newest) return std::unexpected(newest.error());
    for (IndexedSession& session : *newest) {
      if (session.session_id == *session_id) return std::move(session);
    }
    // An id that matches nothing gives none; `cwd` and `title` are not tried in its place.
    return std::nullopt;
  }

  auto newest = read_sessions(source, machine, leading(*files, kLookupFiles));
  if (!newest) return std::unexpected(newest.error());
  const std::string_view wanted = without_trailing_slashes(cwd);
  // erase_if keeps the order of what remains, so the front stays the newest session of the
  // directory.
  std::erase_if(*newest, [&](const IndexedSession& session) {
    return without_trailing_slashes(session.cwd) != wanted;
  });
  if (title) {
    if (auto found = by_title(*newest, *title)) return found;
  }
  // With `strict` a title match is the sole way to a session here, so a strict call without a
  // title gives none.
  if (strict || newest->empty()) return std::nullopt;
  return std::move(newest->front());
}

std::expected<transcript::SessionTranscript, Error> transcript_at(const TranscriptSource& source,
                                                                  std::string_view path,
                                                                  std::uint64_t window) {
  if (!is_plain_transcript_path(path)) return not_transcript();
  // Dereferenced without a test because is_plain_transcript_path() has already required that the
  // path names an agent.
  const Agent agent = *scan::agent_of_path(path);
  if (const auto* remote = std::get_if<Remote>(&source.where)) {
    return transcript::read_transcript_remote(remote->target, path, agent, window);
  }
  const fs::path root = std::get<Local>(source.where).home /
                        (agent == Agent::Pi ? ".pi/agent/sessions" : ".claude/projects");
  // Runs before the file system is asked, so a path outside the folder gets the same answer
  // whether or not a file exists there.
  if (!lies_under(path, root.string())) return not_transcript();
  // The agents' folders may hold links (the listing follows them): the file must also lie in
  // the folder once every link on both sides is resolved, and the resolved path is what is read.
  auto real_file = resolved(std::string(path));
  if (!real_file) return std::unexpected(Error(real_file.error()));
  const auto real_root = resolved(root.string());
  // The root is resolved as well, because a home reached through a link would otherwise never
  // match the resolved file. A root that cannot be resolved counts as not holding the file.
  if (!real_root || !lies_under(*real_file, *real_root)) return not_transcript();
  return transcript::read_transcript_local(*real_file, agent, window);
}

// Decodes one code point at a time, so a multi-byte letter is tested and copied whole. "--Fix
// it_now!" becomes "fix it now".
std::string normalised_title(std::string_view title) {
  std::string out;
  bool gap = false;
  for (std::size_t at = 0; at < title.size();) {
    const auto decoded = unicode::decode_at(title, at);
    if (!unicode::is_alphanumeric(decoded.code_point)) {
      // The blank is only noted here and written when the next word starts. That leaves none at
      // the end, and the test for empty output leaves none at the front.
      gap = !out.empty();
    } else {
      if (gap) out.push_back(' ');
      gap = false;
      if (decoded.code_point >= 'A' && decoded.code_point <= 'Z') {
        out.push_back(static_cast<char>(decoded.code_point - 'A' + 'a'));
      } else {
        out.append(title.substr(at, decoded.length));
      }
    }
    // The loop ends only because each decoded length is at least one byte, also for malformed
    // input.
    at += decoded.length;
  }
  return out;
}

}  // namespace korvo_index::recent
