// testing/fake_dasko/live/git_run.cpp — running git and reading its porcelain.
#include "testing/fake_dasko/live/git_run.h"

#include <fmt/format.h>

#include <charconv>

#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "korvo_client/unicode.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace fs = std::filesystem;

// Enough for the log, the status and one file's diff of any checkout a demo or a test makes.
constexpr std::size_t kGitOutputLimit = std::size_t{16} << 20;

// Runs git as a child process and turns the text it prints into structs. Processes are started in
// git_output alone, which repository_root uses; the parsers work on text the caller already has.
// They skip lines and fields they do not recognise instead of failing, so odd input gives fewer
// entries and no error. Numbers are read leniently too: text that does not begin with a digit
// counts as 0.
std::uint64_t number(std::string_view text) {
  std::uint64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The NUL-separated fields of a -z output.
std::vector<std::string_view> fields(std::string_view z) {
  // The views point into the caller's text, which must outlive them.
  std::vector<std::string_view> out;
  while (!z.empty()) {
    const std::size_t end = z.find('\0');
    // A last field without its NUL is still kept, while a closing NUL adds no empty field: "a\0b"
    // and "a\0b\0" both give a and b.
    out.push_back(z.substr(0, end));
    if (end == std::string_view::npos) break;
    z.remove_prefix(end + 1);
  }
  return out;
}

std::string status_word(char code) {
  switch (code) {
    case 'A':
      return "added";
    case 'D':
      return "deleted";
    case 'R':
      return "renamed";
    case 'C':
      return "copied";
    // Any other letter lands here, such as T for a changed file type.
    default:
      return "modified";
  }
}

// A U on either side or a doubled A or D marks an unmerged path; a mixed pair such as AD is an
// ordinary staged addition whose file was then deleted.
bool conflicted(char x, char y) {
  return x == 'U' || y == 'U' || (x == 'A' && y == 'A') || (x == 'D' && y == 'D');
}

// The range must hold at least its sign, which the search for " -" and " +" in parse_unified_diff
// ensures.
std::optional<std::uint32_t> hunk_start(std::string_view range) {
  // "-12,3" or "+7" -> 12 or 7
  range.remove_prefix(1);
  const std::size_t comma = range.find(',');
  return static_cast<std::uint32_t>(number(range.substr(0, comma)));
}

}  // namespace

std::expected<std::string, std::string> git_output(
    const fs::path& folder, const std::vector<std::string>& args,
    const std::vector<std::pair<std::string, std::string>>& environment) {
  korvo_client::Command command("git");
  command.arg("-C").arg(folder.string());
  for (const auto& a : args) command.arg(a);
  // A checkout's own configuration may ask for a pager or colours; the parsers want neither.
  command.env("GIT_PAGER", "cat").env("LC_ALL", "C").env("GIT_OPTIONAL_LOCKS", "0");
  for (const auto& [name, value] : environment) command.env(name, value);
  auto done = korvo_client::child_process::run(command, kGitOutputLimit);
  if (!done) return std::unexpected(fmt::format("couldn't run git: {}", done.error().message()));
  if (!done->success()) {
    std::string why = done->stderr_text();
    // Git can fail without printing anything, and the caller still needs a reason to show.
    return std::unexpected(why.empty() ? std::string("git failed") : why);
  }
  return std::move(done->stdout_bytes);
}

std::optional<fs::path> repository_root(const fs::path& folder) {
  auto out = git_output(folder, {"rev-parse", "--show-toplevel"});
  if (!out) return std::nullopt;
  // The printed path ends in a newline, which would otherwise become part of the folder's name.
  const std::string_view path = korvo_client::unicode::trim_white_space(*out);
  if (path.empty()) return std::nullopt;
  return fs::path(path);
}

BranchState parse_branch_state(std::string_view porcelain) {
  BranchState out;
  while (!porcelain.empty()) {
    const std::size_t end = porcelain.find('\n');
    const std::string_view line = porcelain.substr(0, end);
    // Without a final newline the rest of the text is the last line, and removing all of it ends
    // the loop.
    porcelain.remove_prefix(end == std::string_view::npos ? porcelain.size() : end + 1);
    if (line.starts_with("# branch.head ")) {
      out.branch = line.substr(14);
      if (out.branch == "(detached)") out.branch.clear();
    } else if (line.starts_with("# branch.upstream ")) {
      out.upstream = std::string(line.substr(18));
    } else if (line.starts_with("# branch.ab ")) {
      const std::string_view ab = line.substr(12);  // "+1 -2"
      const std::size_t space = ab.find(' ');
      // The size check keeps the second substr within the text. In "+1 -2" the space is at 2, so
      // the counts are read from offsets 1 and 4, past their signs.
      if (space != std::string_view::npos && ab.size() > space + 1) {
        out.ahead = number(ab.substr(1, space - 1));
        out.behind = number(ab.substr(space + 2));
      }
    }
  }
  return out;
}

std::vector<ChangedPath> parse_status_z(std::string_view porcelain) {
  std::vector<ChangedPath> out;
  const auto f = fields(porcelain);
  for (std::size_t i = 0; i < f.size(); ++i) {
    const std::string_view entry = f[i];
    // The shortest entry is two status letters, a space and one character of path.
    if (entry.size() < 4) continue;
    const char x = entry[0], y = entry[1];
    const std::string path(entry.substr(3));
    std::string old_path = path;
    // A rename or copy in the index names its old path in the next field.
    if ((x == 'R' || x == 'C') && i + 1 < f.size()) old_path = std::string(f[++i]);
    if (x == '?' && y == '?') {
      out.push_back(ChangedPath{path, path, "untracked", "untracked"});
    } else if (conflicted(x, y)) {
      out.push_back(ChangedPath{path, path, "conflict", "conflict"});
    } else {
      // One entry can give two rows, one for each side. The worktree row has the new path as its
      // old_path as well, because a rename in the index has already happened from the worktree's
      // point of view.
      if (x != ' ' && x != '?' && x != '!')
        out.push_back(ChangedPath{path, old_path, "staged", status_word(x)});
      if (y == 'M' || y == 'D') out.push_back(ChangedPath{path, path, "worktree", status_word(y)});
    }
  }
  return out;
}

std::vector<LineCounts> parse_numstat_z(std::string_view numstat) {
  std::vector<LineCounts> out;
  const auto f = fields(numstat);
  for (std::size_t i = 0; i < f.size(); ++i) {
    const std::string_view entry = f[i];
    const std::size_t tab1 = entry.find('\t');
    // A missing first tab is carried over as npos, so the one check below covers both tabs.
    const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : entry.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) continue;
    LineCounts counts;
    const std::string_view add = entry.substr(0, tab1),
                           del = entry.substr(tab1 + 1, tab2 - tab1 - 1);
    // Git prints "-" for the counts of a binary file; they stay unset, which differs from 0
    // changed lines.
    if (add != "-") counts.additions = number(add);
    if (del != "-") counts.deletions = number(del);
    counts.path = entry.substr(tab2 + 1);
    // A rename leaves the path empty and gives the old and the new path in the next fields.
    if (counts.path.empty() && i + 2 < f.size()) {
      // The new path is recorded, and both path fields are skipped so that neither is read as an
      // entry of its own.
      counts.path = f[i + 2];
      i += 2;
    }
    out.push_back(std::move(counts));
  }
  return out;
}

UnifiedDiff parse_unified_diff(std::string_view diff) {
  UnifiedDiff out;
  // The numbers the next line will get, reset by each hunk header.
  std::uint32_t old_line = 0, new_line = 0;
  while (!diff.empty()) {
    const std::size_t end = diff.find('\n');
    const std::string_view line = diff.substr(0, end);
    diff.remove_prefix(end == std::string_view::npos ? diff.size() : end + 1);
    if (line.starts_with("Binary files ")) {
      out.binary = true;
    } else if (line.starts_with("@@ ")) {
      // "@@ -12,3 +12,4 @@ context"
      const std::size_t minus = line.find(" -"), plus = line.find(" +");
      if (minus == std::string_view::npos || plus == std::string_view::npos) continue;
      // The found position is the space before the sign, so the range begins one later: "@@ -12,3
      // +12,4 @@" has it at 2, which cuts out "-12,3" and gives 12.
      old_line =
          hunk_start(line.substr(minus + 1, line.find(' ', minus + 1) - minus - 1)).value_or(0);
      new_line = hunk_start(line.substr(plus + 1, line.find(' ', plus + 1) - plus - 1)).value_or(0);
      // Later lines go to the last hunk. File headers before the first one are dropped because
      // there is no hunk to hold them.
      out.hunks.push_back(Hunk{std::string(line), {}});
    } else if (!out.hunks.empty() && !line.empty() &&
               (line[0] == ' ' || line[0] == '+' || line[0] == '-')) {
      if (line.starts_with("+++ ") || line.starts_with("--- ")) {
        if (out.hunks.back().lines.empty()) continue;  // a second file's header
      }
      HunkLine h;
      h.kind = line[0];
      h.text = line.substr(1);
      // Context advances both counters, a deletion only the old one and an addition only the new
      // one. After "@@ -4,3 +4,3 @@" a context line is 4 in both, then a deletion is old 5 and an
      // addition new 5.
      if (h.kind != '+') h.old_line = old_line++;
      if (h.kind != '-') h.new_line = new_line++;
      out.hunks.back().lines.push_back(std::move(h));
    }
  }
  return out;
}

std::optional<fs::path> inside(const fs::path& root, std::string_view relative) {
  const fs::path rel(relative);
  // Joining an absolute path with / would discard root altogether, so it is refused before the
  // join.
  if (relative.empty() || rel.is_absolute()) return std::nullopt;
  for (const auto& part : rel) {
    // Whole components are compared, so a name like "a..b" passes, while "src/../x" is refused
    // even though it would end up inside root.
    if (part == "..") return std::nullopt;
  }
  return root / rel;
}

}  // namespace korvo_testing::fake_dasko::live
