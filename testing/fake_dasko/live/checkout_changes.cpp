// testing/fake_dasko/live/checkout_changes.cpp — a checkout's changes from `git status` and
// `git diff --numstat`, and one path's hunks.
#include "testing/fake_dasko/live/checkout_changes.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <utility>

namespace korvo_testing::fake_dasko::live {
namespace {

namespace fs = std::filesystem;

// An untracked file larger than this is shown as binary instead of read.
constexpr std::uintmax_t kMaxUntrackedBytes = 1 << 20;

// A last line without a newline still counts: "a\nb" has one newline but gives 2. Starting last at
// a newline makes an empty file give 0.
std::uint64_t line_count(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::uint64_t lines = 0;
  char last = '\n';
  for (char c; in.get(c);) {
    if (c == '\n') ++lines;
    last = c;
  }
  return last == '\n' ? lines : lines + 1;
}

// When the size cannot be read, file_size returns the largest value of its type, so a missing file
// also counts as binary. Otherwise the first 8000 bytes are searched for a NUL; a later one goes
// unnoticed.
bool looks_binary(const fs::path& file) {
  std::error_code ec;
  if (fs::file_size(file, ec) > kMaxUntrackedBytes) return true;
  std::ifstream in(file, std::ios::binary);
  char buffer[8000];
  in.read(buffer, sizeof buffer);
  return std::find(buffer, buffer + in.gcount(), '\0') != buffer + in.gcount();
}

// The time of change catches edits that leave the counts equal, such as rewording one line. A
// deleted file has no time and uses 0. std::hash promises equal results just within one run of the
// program, so do not store fingerprints.
std::string fingerprint_of(const FileChange& c, const fs::path& root) {
  std::error_code ec;
  const auto stamp = fs::last_write_time(root / c.path.path, ec).time_since_epoch().count();
  const std::size_t h = std::hash<std::string>{}(
      fmt::format("{} {} {} {} {}", c.path.layer, c.path.path, c.additions.value_or(0),
                  c.deletions.value_or(0), ec ? 0 : stamp));
  return fmt::format("{:016x}", h);
}

// An untracked file as one hunk of additions.
UnifiedDiff untracked_diff(const fs::path& file) {
  UnifiedDiff out;
  if (looks_binary(file)) {
    out.binary = true;
    return out;
  }
  std::ifstream in(file);
  Hunk hunk;
  std::uint32_t n = 0;
  for (std::string line; std::getline(in, line);) {
    hunk.lines.push_back(HunkLine{'+', std::nullopt, ++n, line});
  }
  hunk.header = fmt::format("@@ -0,0 +1,{} @@", n);
  // An empty file yields no hunk at all. Three lines give the header "@@ -0,0 +1,3 @@".
  if (n > 0) out.hunks.push_back(std::move(hunk));
  return out;
}

}  // namespace

std::optional<CheckoutChanges> checkout_changes(const fs::path& folder) {
  auto root = repository_root(folder);
  if (!root) return std::nullopt;
  CheckoutChanges out;
  out.root = *root;
  // A failed git call from here on is not fatal: it leaves the branch, paths or counts empty.
  if (auto status = git_output(*root, {"status", "--porcelain=v2", "--branch"})) {
    out.branch = parse_branch_state(*status).branch;
  }
  std::vector<ChangedPath> paths;
  if (auto status =
          git_output(*root, {"status", "--porcelain=v1", "-z", "--untracked-files=all"})) {
    paths = parse_status_z(*status);
  }
  std::map<std::string, LineCounts> counts;  // "<layer> <path>"
  // The layer names must match those of the parsed status, since both make up the lookup key. A
  // file changed in both layers has two entries, each with its own counts.
  const std::pair<std::string, std::vector<std::string>> kNumstats[] = {
      {"staged", {"diff", "--cached", "--numstat", "-z"}},
      {"worktree", {"diff", "--numstat", "-z"}}};
  for (const auto& [layer, args] : kNumstats) {
    if (auto numstat = git_output(*root, args)) {
      for (auto& c : parse_numstat_z(*numstat)) counts[layer + " " + c.path] = c;
    }
  }
  for (auto& path : paths) {
    FileChange change;
    if (path.layer == "untracked") {
      change.binary = looks_binary(*root / path.path);
      if (!change.binary) {
        change.additions = line_count(*root / path.path);
        change.deletions = 0;
      }
    } else if (const auto it = counts.find(path.layer + " " + path.path); it != counts.end()) {
      // numstat gives no counts for a binary file.
      change.binary = !it->second.additions;
      change.additions = it->second.additions;
      change.deletions = it->second.deletions;
    }
    // The path is moved in after its last use above and before fingerprint_of, which reads it from
    // the change.
    change.path = std::move(path);
    change.fingerprint = fingerprint_of(change, *root);
    out.files.push_back(std::move(change));
  }
  return out;
}

std::expected<UnifiedDiff, std::string> file_diff(const CheckoutChanges& changes,
                                                  const FileChange& change) {
  const ChangedPath& c = change.path;
  if (c.layer == "untracked") return untracked_diff(changes.root / c.path);
  // --literal-pathspecs is an option of git itself, so it has to precede "diff". The others keep a
  // user's colour, external diff or context settings from altering the text to be parsed.
  std::vector<std::string> args{"--literal-pathspecs", "diff", "--no-color", "--no-ext-diff",
                                "-U3"};
  if (c.layer == "staged") args.push_back("--cached");
  // The "--" keeps a file named like an option or a branch from being read as one.
  args.insert(args.end(), {"--", c.path});
  auto out = git_output(changes.root, args);
  if (!out) return std::unexpected(out.error());
  return parse_unified_diff(*out);
}

}  // namespace korvo_testing::fake_dasko::live
