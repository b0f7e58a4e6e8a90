#include "korvo_client/walk.h"

#include <fmt/format.h>

#include <algorithm>

#include "korvo_client/child_process.h"
#include "korvo_client/git.h"
#include "korvo_client/internal/utf8.h"

namespace korvo_client::walk {
namespace {

// The list is cut after sorting, so the whole output is needed first; this only bounds what a
// runaway listing can cost.
constexpr std::size_t kListingOutputLimit = 64 * 1024 * 1024;

std::string script_for(std::string_view folder) {
  std::vector<std::string> prunes;
  for (const char* name : {".git", "node_modules", "target", ".venv", "__pycache__"}) {
    prunes.push_back("-name " + git::shell_quote(name));
  }
  return fmt::format(
      "cd {} || exit 1; if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then git ls-files "
      "-z --cached --others --exclude-standard; else find . -type d \\( {} \\) -prune -o -type f "
      "-print0; fi",
      git::shell_quote(folder), fmt::join(prunes, " -o "));
}

}  // namespace

std::expected<FileList, std::string> list_files(const transport::SshTarget* host,
                                                std::string_view folder) {
  const std::string script = script_for(folder);
  const Command command =
      host == nullptr ? Command("sh").arg("-c").arg(script) : host->shell(script);
  auto done = child_process::run(command, kListingOutputLimit);
  if (!done) return std::unexpected("couldn't list files: " + done.error().message());
  if (!done->success()) {
    std::string said = done->stderr_text();
    return std::unexpected(said.empty() ? "couldn't list files" : said);
  }

  FileList list;
  const std::string text = internal::from_utf8_lossy(done->stdout_bytes);
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\0'), rest.size());
    std::string_view piece = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (piece.starts_with("./")) piece.remove_prefix(2);
    if (!piece.empty()) list.files.emplace_back(piece);
  }
  std::sort(list.files.begin(), list.files.end());
  list.files.erase(std::unique(list.files.begin(), list.files.end()), list.files.end());
  if (list.files.size() > kFileLimit) {
    list.files.resize(kFileLimit);
    list.truncated = true;
  }
  return list;
}

}  // namespace korvo_client::walk
