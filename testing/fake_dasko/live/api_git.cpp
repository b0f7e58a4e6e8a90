// testing/fake_dasko/live/api_git.cpp — the methods answered with git over the active
// workspace's folder: its status and log, the changed files and one file's hunks, and its
// worktrees. A folder outside a checkout has an empty branch, no commits and no changes.
#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "testing/fake_dasko/live/api.h"
#include "testing/fake_dasko/live/git_run.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace fs = std::filesystem;
using korvo_client::Json;

// Past this many lines a file's diff is cut, and the rest counted.
constexpr std::size_t kMaxDiffLines = 5000;
// An untracked file larger than this is shown as binary instead of read.
constexpr std::uintmax_t kMaxUntrackedBytes = 1 << 20;

// The layers whose diff is a `git diff` (the untracked one is the file itself).
constexpr std::string_view kLayers[] = {"staged", "worktree", "untracked", "conflict"};

struct Workspace {
  std::string id;
  fs::path cwd;
  std::map<std::string, std::uint32_t> notes;  // "<layer> <path>" -> open and closed notes
};

Outcome<Workspace> workspace_of(DaemonLoop& loop, std::optional<std::uint16_t> index) {
  return loop.call([index](LiveSession& s) -> Outcome<Workspace> {
    SessionState& state = s.state();
    const WorkspaceRecord* w = state.active();
    if (index) {
      const auto it = std::ranges::find(state.workspaces, *index, &WorkspaceRecord::index);
      w = it == state.workspaces.end() ? nullptr : &*it;
    }
    if (!w) return std::unexpected(not_found("no workspace is open"));
    Workspace out{w->id, w->cwd, {}};
    for (const auto& n : state.notes) {
      if (n.workspace_id == w->id) ++out.notes[n.layer + " " + n.path];
    }
    return out;
  });
}

std::string fingerprint_of(std::string_view layer, const std::string& path, const Json& counts,
                           const fs::path& root) {
  std::error_code ec;
  const auto stamp = fs::last_write_time(root / path, ec).time_since_epoch().count();
  const std::size_t h = std::hash<std::string>{}(
      fmt::format("{} {} {} {}", layer, path, counts.dump(), ec ? 0 : stamp));
  return fmt::format("{:016x}", h);
}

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

bool looks_binary(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char buffer[8000];
  in.read(buffer, sizeof buffer);
  return std::find(buffer, buffer + in.gcount(), '\0') != buffer + in.gcount();
}

// The daemon's row of one changed path.
Json file_row(const ChangedPath& c, const fs::path& root,
              const std::map<std::string, LineCounts>& counts, const Workspace& w) {
  Json row{{"path", c.path}, {"old_path", c.old_path}, {"layer", c.layer}, {"status", c.status}};
  bool binary = false;
  if (c.layer == "untracked") {
    std::error_code ec;
    const fs::path file = root / c.path;
    binary = fs::file_size(file, ec) > kMaxUntrackedBytes || looks_binary(file);
    if (!binary) {
      row["additions"] = line_count(file);
      row["deletions"] = 0;
    }
  } else if (const auto it = counts.find(c.layer + " " + c.path); it != counts.end()) {
    binary = !it->second.additions;
    if (it->second.additions) row["additions"] = *it->second.additions;
    if (it->second.deletions) row["deletions"] = *it->second.deletions;
  }
  row["binary"] = binary;
  const auto notes = w.notes.find(c.layer + " " + c.path);
  row["notes"] = notes == w.notes.end() ? 0 : notes->second;
  row["viewed"] = false;
  row["modified_since_review"] = false;
  row["fingerprint"] = fingerprint_of(c.layer, c.path, Json{row.value("additions", 0), row.value("deletions", 0)}, root);
  return row;
}

struct Changes {
  fs::path root;
  std::string branch;
  std::vector<ChangedPath> paths;
  std::map<std::string, LineCounts> counts;  // "<layer> <path>"
};

// The checkout's changed paths with their line counts; none outside a checkout.
std::optional<Changes> changes_of(const fs::path& folder) {
  auto root = repository_root(folder);
  if (!root) return std::nullopt;
  Changes out;
  out.root = *root;
  if (auto status = git_output(*root, {"status", "--porcelain=v2", "--branch"})) {
    out.branch = parse_branch_state(*status).branch;
  }
  if (auto status = git_output(*root, {"status", "--porcelain=v1", "-z", "--untracked-files=all"})) {
    out.paths = parse_status_z(*status);
  }
  for (const auto& [layer, args] :
       {std::pair<std::string, std::vector<std::string>>{"staged", {"diff", "--cached", "--numstat", "-z"}},
        {"worktree", {"diff", "--numstat", "-z"}}}) {
    if (auto numstat = git_output(*root, args)) {
      for (auto& c : parse_numstat_z(*numstat)) out.counts[layer + " " + c.path] = c;
    }
  }
  return out;
}

Json hunks_json(const UnifiedDiff& diff, std::size_t& shown, std::uint64_t& omitted) {
  Json hunks = Json::array();
  for (const auto& h : diff.hunks) {
    Json lines = Json::array();
    for (const auto& l : h.lines) {
      if (shown >= kMaxDiffLines) {
        ++omitted;
        continue;
      }
      ++shown;
      Json line{{"kind", l.kind == '+' ? "addition" : l.kind == '-' ? "deletion" : "context"},
                {"text", l.text}};
      if (l.old_line) line["old_line"] = *l.old_line;
      if (l.new_line) line["new_line"] = *l.new_line;
      lines.push_back(std::move(line));
    }
    hunks.push_back(Json{{"header", h.header}, {"lines", std::move(lines)}});
  }
  return hunks;
}

// An untracked file as one hunk of additions.
UnifiedDiff untracked_diff(const fs::path& file) {
  UnifiedDiff out;
  std::error_code ec;
  if (fs::file_size(file, ec) > kMaxUntrackedBytes || looks_binary(file)) {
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
  if (n > 0) out.hunks.push_back(std::move(hunk));
  return out;
}

Outcome<Json> diff_get(DaemonLoop& loop, const Json& p) {
  auto path = text_param(p, "path");
  auto layer = text_param(p, "layer");
  if (!path) return std::unexpected(path.error());
  if (!layer) return std::unexpected(layer.error());
  if (std::ranges::find(kLayers, *layer) == std::end(kLayers)) {
    return std::unexpected(ApiFailure{"bad_request", fmt::format("unknown layer {}", *layer)});
  }
  auto w = workspace_of(loop, std::nullopt);
  if (!w) return std::unexpected(w.error());
  auto changes = changes_of(w->cwd);
  if (!changes) return std::unexpected(not_found(fmt::format("{} is not a git checkout", w->cwd.string())));
  const auto file = inside(changes->root, *path);
  if (!file) return std::unexpected(ApiFailure{"bad_request", "`path` must lie inside the checkout"});
  const auto changed = std::ranges::find_if(changes->paths, [&](const ChangedPath& c) {
    return c.path == *path && c.layer == *layer;
  });
  if (changed == changes->paths.end()) {
    return std::unexpected(not_found(fmt::format("{} has no {} changes", *path, *layer)));
  }
  UnifiedDiff diff;
  if (*layer == "untracked") {
    diff = untracked_diff(*file);
  } else {
    // The path is a window's: a literal path, never a pattern.
    std::vector<std::string> args{"--literal-pathspecs", "diff", "--no-color", "--no-ext-diff", "-U3"};
    if (*layer == "staged") args.push_back("--cached");
    args.insert(args.end(), {"--", *path});
    auto out = git_output(changes->root, args);
    if (!out) return std::unexpected(ApiFailure{"git_failed", out.error()});
    diff = parse_unified_diff(*out);
  }
  std::size_t shown = 0;
  std::uint64_t omitted = 0;
  Json hunks = hunks_json(diff, shown, omitted);
  Json row = file_row(*changed, changes->root, changes->counts, *w);
  if (diff.binary) row["binary"] = true;
  return Json{{"file", std::move(row)},
              {"hunks", std::move(hunks)},
              {"truncated", omitted > 0},
              {"omitted_lines", omitted}};
}

Outcome<Json> git_status(DaemonLoop& loop) {
  auto w = workspace_of(loop, std::nullopt);
  if (!w) return std::unexpected(w.error());
  auto root = repository_root(w->cwd);
  if (!root) return Json{{"branch", ""}, {"ahead", 0}, {"behind", 0}, {"stashes", Json::array()}};
  auto status = git_output(*root, {"status", "--porcelain=v2", "--branch"});
  if (!status) return std::unexpected(ApiFailure{"git_failed", status.error()});
  const BranchState b = parse_branch_state(*status);
  Json stashes = Json::array();
  if (auto list = git_output(*root, {"stash", "list", "--format=%gd%x1f%s"})) {
    std::string_view rest = *list;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      const std::size_t sep = line.find('\x1f');
      if (sep != std::string_view::npos) {
        stashes.push_back(Json{{"ref", line.substr(0, sep)}, {"subject", line.substr(sep + 1)}});
      }
    }
  }
  Json out{{"branch", b.branch}, {"ahead", b.ahead}, {"behind", b.behind}, {"stashes", stashes}};
  if (b.upstream) out["upstream"] = *b.upstream;
  return out;
}

Outcome<Json> git_log(DaemonLoop& loop, const Json& p) {
  const std::uint64_t n = std::clamp<std::uint64_t>(count_param(p, "n").value_or(50), 1, 1000);
  auto w = workspace_of(loop, std::nullopt);
  if (!w) return std::unexpected(w.error());
  auto root = repository_root(w->cwd);
  if (!root) return Json{{"commits", Json::array()}};
  // A checkout without commits has no log: that is not an error.
  auto out = git_output(*root, {"log", fmt::format("-n{}", n), "--format=%H%x1f%s%x1f%an%x1f%ar%x1f%D"});
  Json commits = Json::array();
  std::string_view rest = out ? std::string_view(*out) : std::string_view();
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    std::vector<std::string> f;
    for (std::size_t sep; (sep = line.find('\x1f')) != std::string_view::npos;) {
      f.emplace_back(line.substr(0, sep));
      line.remove_prefix(sep + 1);
    }
    f.emplace_back(line);
    if (f.size() < 5) continue;
    commits.push_back(Json{{"sha", f[0]}, {"subject", f[1]}, {"author", f[2]}, {"when", f[3]},
                           {"refs", f[4].empty() ? std::string() : fmt::format("({})", f[4])}});
  }
  return Json{{"commits", std::move(commits)}};
}

Outcome<Json> diff_list(DaemonLoop& loop) {
  auto w = workspace_of(loop, std::nullopt);
  if (!w) return std::unexpected(w.error());
  auto changes = changes_of(w->cwd);
  if (!changes) {
    return Json{{"repo", ""}, {"branch", ""}, {"files", Json::array()}, {"omitted", 0},
                {"refreshing", false}, {"fingerprint", ""}};
  }
  Json files = Json::array();
  std::string all;
  for (const auto& c : changes->paths) {
    Json row = file_row(c, changes->root, changes->counts, *w);
    all += row["fingerprint"].get<std::string>();
    files.push_back(std::move(row));
  }
  return Json{{"repo", changes->root.string()},
              {"branch", changes->branch},
              {"files", std::move(files)},
              {"omitted", 0},
              {"refreshing", false},
              {"fingerprint", fmt::format("{:016x}", std::hash<std::string>{}(all))}};
}

// The worktrees of the checkout at `root`, the main one first.
Json worktree_rows(const fs::path& root) {
  Json rows = Json::array();
  auto out = git_output(root, {"worktree", "list", "--porcelain"});
  if (!out) return Json{{"worktrees", rows}};
  std::string_view rest = *out;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.starts_with("worktree ")) {
      rows.push_back(Json{{"path", line.substr(9)}, {"main", rows.empty()}});
    }
  }
  return Json{{"worktrees", rows}};
}

Outcome<Json> worktree_create(DaemonLoop& loop, const Json& p) {
  auto branch = text_param(p, "branch");
  if (!branch) return std::unexpected(branch.error());
  std::optional<std::uint16_t> index;
  if (auto n = count_param(p, "workspace")) index = static_cast<std::uint16_t>(std::min<std::uint64_t>(*n, 65535));
  auto w = workspace_of(loop, index);
  if (!w) return std::unexpected(w.error());
  auto root = repository_root(w->cwd);
  if (!root) return std::unexpected(not_found(fmt::format("{} is not a git checkout", w->cwd.string())));
  if (!git_output(*root, {"check-ref-format", "--branch", *branch})) {
    return std::unexpected(ApiFailure{"bad_request", fmt::format("{} is not a branch name", *branch)});
  }
  std::string folder = *branch;
  std::ranges::replace(folder, '/', '-');
  const fs::path path = root->parent_path() / fmt::format("{}-{}", root->filename().string(), folder);
  const bool exists = git_output(*root, {"rev-parse", "--verify", "--quiet", fmt::format("refs/heads/{}", *branch)}).has_value();
  std::vector<std::string> args{"worktree", "add"};
  if (!exists) args.insert(args.end(), {"-b", *branch, "--", path.string()});
  else args.insert(args.end(), {"--", path.string(), *branch});
  if (auto added = git_output(*root, args); !added) {
    return std::unexpected(ApiFailure{"git_failed", added.error()});
  }
  return loop.call([&](LiveSession& s) -> Outcome<Json> {
    auto opened = s.open_workspace(path);
    if (!opened) return std::unexpected(opened.error());
    return Json{{"path", path.string()}, {"workspace_id", *opened}};
  });
}

Outcome<Json> worktree_remove(DaemonLoop& loop, const Json& p) {
  auto path = text_param(p, "path");
  if (!path) return std::unexpected(path.error());
  const bool force = flag_param(p, "force");
  const fs::path folder(*path);
  const bool agent_there = loop.call([&](LiveSession& s) {
    return std::ranges::any_of(s.state().agents, [&](const AgentRecord& a) { return a.cwd == folder; });
  });
  if (agent_there) {
    return std::unexpected(ApiFailure{"worktree_in_use", "an agent still works in it"});
  }
  auto root = repository_root(folder);
  if (!root) return std::unexpected(not_found(fmt::format("{} is not a worktree", *path)));
  std::vector<std::string> args{"worktree", "remove"};
  if (force) args.push_back("--force");
  args.insert(args.end(), {"--", *path});
  if (auto removed = git_output(*root, args); !removed) {
    if (removed.error().find("modified or untracked") != std::string::npos) {
      return std::unexpected(ApiFailure{"worktree_in_use", "it has changes that are not committed"});
    }
    return std::unexpected(ApiFailure{"git_failed", removed.error()});
  }
  loop.call([&](LiveSession& s) {
    const auto open = std::ranges::find(s.state().workspaces, folder, &WorkspaceRecord::cwd);
    if (open != s.state().workspaces.end()) (void)s.close_workspace(std::string(open->id));
  });
  return ok();
}

}  // namespace

void add_git_methods(MethodTable& t) {
  t["git.status"] = [](DaemonLoop& loop, const Json&) { return git_status(loop); };
  t["git.log"] = git_log;
  t["diff.list"] = [](DaemonLoop& loop, const Json&) { return diff_list(loop); };
  t["diff.get"] = diff_get;
  // Every "diff.list" reads the checkout afresh: there is nothing to rescan ahead of it.
  t["diff.refresh"] = [](DaemonLoop&, const Json&) -> Outcome<Json> { return ok(); };
  t["worktree.list"] = [](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    std::optional<std::uint16_t> index;
    if (auto n = count_param(p, "workspace")) index = static_cast<std::uint16_t>(std::min<std::uint64_t>(*n, 65535));
    auto w = workspace_of(loop, index);
    if (!w) return std::unexpected(w.error());
    auto root = repository_root(w->cwd);
    if (!root) return Json{{"worktrees", Json::array()}};
    return worktree_rows(*root);
  };
  t["worktree.create"] = worktree_create;
  t["worktree.remove"] = worktree_remove;
}

}  // namespace korvo_testing::fake_dasko::live
