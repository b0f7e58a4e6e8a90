#include "korvo_client/folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "korvo_client/child_process.h"
#include "korvo_client/git.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/unicode.h"
#include "korvo_protocol/utf8.h"

namespace korvo_client::folders {
namespace {

// The listing is cut after sorting; this only bounds what a runaway listing can cost.
constexpr std::size_t kListingOutputLimit = 16 * 1024 * 1024;

std::string_view without_trailing_slashes(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return path;
}

std::string home_or_root() {
  const char* home = std::getenv("HOME");
  return home != nullptr && korvo_protocol::is_valid_utf8(home) ? home : "/";
}

FolderListing finish_listing(std::string path, std::vector<FolderEntry> entries) {
  std::vector<std::pair<std::string, FolderEntry>> keyed;
  keyed.reserve(entries.size());
  for (auto& entry : entries) keyed.emplace_back(unicode::to_lower(entry.name), std::move(entry));
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  FolderListing listing{std::move(path), {}};
  const std::size_t kept = std::min(keyed.size(), kEntryLimit);
  listing.entries.reserve(kept);
  for (std::size_t i = 0; i < kept; ++i) listing.entries.push_back(std::move(keyed[i].second));
  return listing;
}

bool is_folder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

std::string remote_word(std::string_view path) {
  if (path == "~") return "\"$HOME\"";
  if (path.starts_with("~/")) return "\"$HOME\"/" + git::shell_quote(path.substr(2));
  // A folder whose name begins with "-" would be an option of `cd`: "-P" alone goes home and
  // "-" to the previous folder.
  if (path.starts_with('-')) return git::shell_quote("./" + std::string(path));
  return git::shell_quote(path);
}

}  // namespace

std::string expand_path(std::string_view path) {
  if (path.starts_with("/")) return std::string(path);
  if (path == "~") return home_or_root();
  if (path.starts_with("~/")) {
    const std::string home = home_or_root();
    return std::string(without_trailing_slashes(home)) + "/" + std::string(path.substr(2));
  }
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  if (!cwd) return std::string(path);
  return std::string(without_trailing_slashes(cwd.get())) + "/" + std::string(path);
}

std::expected<FolderListing, std::string> list_local(std::string_view path) {
  const std::string folder = expand_path(path);
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return std::unexpected(IoError::from_errno(errno).message());
  const std::string prefix = std::string(without_trailing_slashes(folder)) + "/";
  std::vector<FolderEntry> entries;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string full = prefix + std::string(name);
    struct stat own {};
    if (::lstat(full.c_str(), &own) != 0) continue;
    const bool keep = S_ISDIR(own.st_mode) || (S_ISLNK(own.st_mode) && is_folder(full));
    if (!keep) continue;
    struct stat marker {};
    entries.push_back(FolderEntry{internal::from_utf8_lossy(name), full,
                                  ::stat((full + "/.git").c_str(), &marker) == 0});
  }
  return finish_listing(folder, std::move(entries));
}

std::expected<FolderListing, std::string> list_remote(const transport::SshTarget& target,
                                                      std::string_view path) {
  const std::string script =
      "cd " + remote_word(path) +
      " && printf '%s\\0' \"$PWD\" && for d in */ .[!.]*/; do [ -d \"$d\" ] || continue; "
      "d=${d%/}; if [ -e \"$d/.git\" ]; then printf 'g%s\\0' \"$d\"; else printf 'd%s\\0' "
      "\"$d\"; fi; done";
  auto done = child_process::run(target.shell(script), kListingOutputLimit);
  if (!done) return std::unexpected(done.error().message());
  if (!done->success()) {
    std::string said = done->stderr_text();
    return std::unexpected(said.empty() ? "remote directory listing failed" : said);
  }
  std::vector<std::string> pieces;
  std::string_view rest = done->stdout_bytes;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\0'), rest.size());
    pieces.push_back(internal::from_utf8_lossy(rest.substr(0, end)));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  if (pieces.empty() || pieces.front().empty()) {
    return std::unexpected("remote shell did not report a directory");
  }
  const std::string folder = pieces.front();
  const std::string prefix = std::string(without_trailing_slashes(folder)) + "/";
  std::vector<FolderEntry> entries;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const std::string& piece = pieces[i];
    if (piece.empty() || (piece.front() != 'g' && piece.front() != 'd')) continue;
    const std::string name = piece.substr(1);
    entries.push_back(FolderEntry{name, prefix + name, piece.front() == 'g'});
  }
  return finish_listing(folder, std::move(entries));
}

std::optional<std::string> parent_of(std::string_view path) {
  path = without_trailing_slashes(path);
  if (path.empty()) return std::nullopt;
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::nullopt;
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

}  // namespace korvo_client::folders
