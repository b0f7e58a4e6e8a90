// korvo_index/scan.cpp — the local listing of transcripts and the sniffing of one transcript as
// a single piece (internal/piece_sniff.h reads and probes its lines).
#include "korvo_index/scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "korvo_client/io_error.h"
#include "korvo_client/unique_fd.h"
#include "korvo_index/internal/piece_sniff.h"
#include "korvo_protocol/utf8.h"

namespace korvo_index::scan {
namespace {

namespace fs = std::filesystem;
using korvo_protocol::is_valid_utf8;

// Appends the transcripts two levels below `root`.
void list_root(const fs::path& root, Agent agent, std::vector<ListedFile>& out) {
  // The error_code overloads keep the walk from throwing. A root that is missing or unreadable
  // adds nothing to `out`.
  std::error_code ec;
  fs::directory_iterator top(root, ec);
  if (ec) return;
  for (; top != fs::directory_iterator(); top.increment(ec)) {
    if (ec) return;
    // A separate code for the inner folder, so that a plain file lying directly in the root, or
    // one unreadable folder, is skipped without ending the outer walk.
    std::error_code sub_ec;
    fs::directory_iterator inner(top->path(), sub_ec);
    if (sub_ec) continue;
    for (; inner != fs::directory_iterator(); inner.increment(sub_ec)) {
      if (sub_ec) break;
      const fs::path& path = inner->path();
      const std::string name = path.filename().string();
      if (!is_valid_utf8(name) || !keeps_file_name(agent, name)) continue;
      std::string text = path.string();
      if (!is_valid_utf8(text)) continue;
      struct stat st {};
      // stat follows links: a link is listed under its own path with its target's size and time,
      // and a dangling one fails here. A folder named like a transcript is dropped by S_ISREG.
      if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      if (st.st_mtim.tv_sec < 0) continue;
      out.push_back(ListedFile{std::move(text), static_cast<std::uint64_t>(st.st_size),
                               static_cast<std::int64_t>(st.st_mtim.tv_sec), agent});
    }
  }
}

}  // namespace

// The ending alone is enough, so a file named just ".jsonl" is kept.
bool keeps_file_name(Agent agent, std::string_view name) {
  if (!name.ends_with(".jsonl")) return false;
  return agent != Agent::Claude || !name.starts_with("agent-");
}

// The slashes at both ends make whole folder names match: "/x.claude/projects/" and a relative
// ".claude/projects/" give none.
std::optional<Agent> agent_of_path(std::string_view path) {
  if (path.find("/.pi/agent/sessions/") != std::string_view::npos) return Agent::Pi;
  if (path.find("/.claude/projects/") != std::string_view::npos) return Agent::Claude;
  return std::nullopt;
}

std::vector<ListedFile> list_local(const fs::path& home) {
  std::vector<ListedFile> files;
  list_root(home / ".pi/agent/sessions", Agent::Pi, files);
  list_root(home / ".claude/projects", Agent::Claude, files);
  return files;
}

std::expected<SniffedFile, Error> sniff_local(const fs::path& path, Agent agent) {
  korvo_client::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // errno is read at once, before another call can overwrite it. A folder does open read-only, so
  // its error comes from sniff_piece instead.
  if (fd.get() < 0) return std::unexpected(Error(korvo_client::IoError::last_os_error()));
  ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  internal::ReadBuffer buffer;
  // The default range takes the file as one piece, and join_pieces then turns the one-element list
  // into the SniffedFile.
  auto piece = internal::sniff_piece(fd.get(), internal::PieceRange{}, agent, buffer);
  if (!piece) return std::unexpected(piece.error());
  std::vector<internal::PieceSniff> pieces;
  pieces.push_back(std::move(*piece));
  return internal::join_pieces(path.string(), std::move(pieces));
}

}  // namespace korvo_index::scan
