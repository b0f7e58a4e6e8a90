// testing/fake_dasko/live/api_git.cpp — the methods answered with git over a workspace's
// folder: its status and log, and its worktrees. A folder outside a checkout has an empty
// branch, no commits and no worktrees.
#include <fmt/format.h>

#include <algorithm>

#include "testing/fake_dasko/live/api.h"
#include "testing/fake_dasko/live/git_run.h"
#include "testing/fake_dasko/live/json_fields.h"
#include "testing/fake_dasko/live/live_session.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace fs = std::filesystem;
using korvo_client::Json;

// The workspace of the request's `workspace` number, else the active one.
Outcome<WorkspaceFolder> workspace_in(DaemonLoop& loop, const Json& p) {
  std::optional<std::uint16_t> index;
  if (auto n = count_param(p, "workspace")) {
    // Capped before it is narrowed: 65537 becomes 65535, where a bare cast would wrap it to 1 and
    // pick another workspace.
    index = static_cast<std::uint16_t>(std::min<std::uint64_t>(*n, 65535));
  }
  return workspace_folder(loop, index);
}

Outcome<Json> git_status(DaemonLoop& loop) {
  auto w = workspace_folder(loop, std::nullopt);
  if (!w) return std::unexpected(w.error());
  auto root = repository_root(w->cwd);
  if (!root)
    return json_object({{"branch", ""}, {"ahead", 0}, {"behind", 0}, {"stashes", Json::array()}});
  auto status = git_output(*root, {"status", "--porcelain=v2", "--branch"});
  if (!status) return std::unexpected(ApiFailure{"git_failed", status.error()});
  const BranchState b = parse_branch_state(*status);
  Json stashes = Json::array();
  // A failed stash listing leaves the list empty and does not fail the status. The two fields are
  // split by the unit separator because a stash subject may hold spaces and colons.
  if (auto list = git_output(*root, {"stash", "list", "--format=%gd%x1f%s"})) {
    std::string_view rest = *list;
    while (!rest.empty()) {
      // When the last line has no newline, `end` is npos: `substr` then takes all that is left,
      // and `rest` is emptied so the loop ends.
      const std::size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      const std::size_t sep = line.find('\x1f');
      if (sep != std::string_view::npos) {
        stashes.push_back(
            json_object({{"ref", line.substr(0, sep)}, {"subject", line.substr(sep + 1)}}));
      }
    }
  }
  Json out = json_object(
      {{"branch", b.branch}, {"ahead", b.ahead}, {"behind", b.behind}, {"stashes", stashes}});
  // Present only when the branch has an upstream.
  if (b.upstream) set_member(out, {"upstream", *b.upstream});
  return out;
}

Outcome<Json> git_log(DaemonLoop& loop, const Json& p) {
  // No number gives 50 commits, 0 is raised to 1, and 5000 is cut to 1000.
  const std::uint64_t n = std::clamp<std::uint64_t>(count_param(p, "n").value_or(50), 1, 1000);
  auto w = workspace_folder(loop, std::nullopt);
  if (!w) return std::unexpected(w.error());
  auto root = repository_root(w->cwd);
  if (!root) return json_object({{"commits", Json::array()}});
  // A checkout without commits has no log: that is not an error.
  auto out =
      git_output(*root, {"log", fmt::format("-n{}", n), "--format=%H%x1f%s%x1f%an%x1f%ar%x1f%D"});
  Json commits = Json::array();
  // The views below point into the text held by `out`, which must outlive the loop. A failed git
  // call gives an empty view, so the loop does not run.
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
    // The text after the last separator is a field too, even when empty. A commit without refs
    // ends in a separator and so still has its five fields.
    f.emplace_back(line);
    // The reply reads f[0] to f[4], so a line with fewer fields is passed over.
    if (f.size() < 5) continue;
    commits.push_back(
        json_object({{"sha", f[0]},
                     {"subject", f[1]},
                     {"author", f[2]},
                     {"when", f[3]},
                     {"refs", f[4].empty() ? std::string() : fmt::format("({})", f[4])}}));
  }
  return json_object({{"commits", std::move(commits)}});
}

// The worktrees of the checkout at `root`, the main one first.
Json worktree_rows(const fs::path& root) {
  Json rows = Json::array();
  auto out = git_output(root, {"worktree", "list", "--porcelain"});
  if (!out) return json_object({{"worktrees", rows}});
  std::string_view rest = *out;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    // Each worktree's block opens with a "worktree " line, nine characters before the path; the
    // block's other lines are ignored. `rows` is still empty while the first row is built, so only
    // that one is marked main, which relies on git listing the main worktree first.
    if (line.starts_with("worktree ")) {
      rows.push_back(json_object({{"path", line.substr(9)}, {"main", rows.empty()}}));
    }
  }
  return json_object({{"worktrees", rows}});
}

Outcome<Json> worktree_create(DaemonLoop& loop, const Json& p) {
  auto branch = text_param(p, "branch");
  if (!branch) return std::unexpected(branch.error());
  auto w = workspace_in(loop, p);
  if (!w) return std::unexpected(w.error());
  auto root = repository_root(w->cwd);
  if (!root)
    return std::unexpected(not_found(fmt::format("{} is not a git checkout", w->cwd.string())));
  // Git itself judges the name, before it is used in a folder name and in the commands below.
  if (!git_output(*root, {"check-ref-format", "--branch", *branch})) {
    return std::unexpected(
        ApiFailure{"bad_request", fmt::format("{} is not a branch name", *branch)});
  }
  std::string folder = *branch;
  // Slashes become dashes so that the worktree is one folder beside the checkout: branch "feat/x"
  // of /src/app goes to /src/app-feat-x.
  std::ranges::replace(folder, '/', '-');
  const fs::path path =
      root->parent_path() / fmt::format("{}-{}", root->filename().string(), folder);
  // The full ref name makes sure that only a local branch counts, not a tag of the same name.
  const bool exists =
      git_output(*root, {"rev-parse", "--verify", "--quiet", fmt::format("refs/heads/{}", *branch)})
          .has_value();
  // A new branch is made with `-b`, while an existing one is named after the path and checked out.
  // The "--" ends the options, so what follows is never read as one.
  std::vector<std::string> args{"worktree", "add"};
  if (!exists)
    args.insert(args.end(), {"-b", *branch, "--", path.string()});
  else
    args.insert(args.end(), {"--", path.string(), *branch});
  if (auto added = git_output(*root, args); !added) {
    return std::unexpected(ApiFailure{"git_failed", added.error()});
  }
  // Comes after git, since the workspace is opened on the folder git has just made.
  return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
    auto opened = s.open_workspace(path);
    if (!opened) return std::unexpected(opened.error());
    return json_object({{"path", path.string()}, {"workspace_id", *opened}});
  });
}

Outcome<Json> worktree_remove(DaemonLoop& loop, const Json& p) {
  auto path = text_param(p, "path");
  if (!path) return std::unexpected(path.error());
  const bool force = flag_param(p, "force");
  const fs::path folder(*path);
  bool agent_there = false;
  // Asked before git runs, and `force` does not override it: that flag only reaches git.
  on_loop(loop, [&](LiveSession& s) {
    agent_there = std::ranges::any_of(s.state().agents,
                                      [&](const AgentRecord& a) { return a.cwd == folder; });
  });
  if (agent_there) {
    return std::unexpected(ApiFailure{"worktree_in_use", "an agent still works in it"});
  }
  // Looked up from the worktree's own folder, so it has to happen while that folder still exists.
  auto root = repository_root(folder);
  if (!root) return std::unexpected(not_found(fmt::format("{} is not a worktree", *path)));
  std::vector<std::string> args{"worktree", "remove"};
  if (force) args.push_back("--force");
  args.insert(args.end(), {"--", *path});
  if (auto removed = git_output(*root, args); !removed) {
    // Git's wording is the only thing here that tells uncommitted changes from other failures, so
    // this text must match its message. The case shares its error code with an agent at work
    // there; only the message differs.
    if (removed.error().find("modified or untracked") != std::string::npos) {
      return std::unexpected(
          ApiFailure{"worktree_in_use", "it has changes that are not committed"});
    }
    return std::unexpected(ApiFailure{"git_failed", removed.error()});
  }
  // Reached only once git has removed the folder, so a refused removal leaves its workspace open.
  // No open workspace for the folder is fine too.
  on_loop(loop, [&](LiveSession& s) {
    const auto open = std::ranges::find(s.state().workspaces, folder, &WorkspaceRecord::cwd);
    // The id is passed as a copy because closing may destroy the record that holds it. The result
    // is dropped, as the worktree is already gone.
    if (open != s.state().workspaces.end()) (void)s.close_workspace(std::string(open->id));
  });
  return ok();
}

}  // namespace

void add_git_methods(MethodTable& t) {
  t["git.status"] = +[](DaemonLoop& loop, const Json&) { return git_status(loop); };
  t["git.log"] = git_log;
  t["worktree.list"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    // Listing and creating worktrees honour the request's `workspace` number; status and log
    // always use the active workspace.
    auto w = workspace_in(loop, p);
    if (!w) return std::unexpected(w.error());
    auto root = repository_root(w->cwd);
    if (!root) return json_object({{"worktrees", Json::array()}});
    return worktree_rows(*root);
  };
  t["worktree.create"] = worktree_create;
  t["worktree.remove"] = worktree_remove;
}

}  // namespace korvo_testing::fake_dasko::live
