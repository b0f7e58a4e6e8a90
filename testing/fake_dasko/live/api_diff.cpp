// testing/fake_dasko/live/api_diff.cpp — the methods of the diff view, answered from the active
// workspace's checkout (checkout_changes.h): the changed files with their line counts and notes,
// and one file's hunks. A folder outside a checkout has no changes.
#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>

#include "testing/fake_dasko/live/api.h"
#include "testing/fake_dasko/live/checkout_changes.h"
#include "testing/fake_dasko/live/json_fields.h"
#include "testing/fake_dasko/live/live_session.h"

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::Json;

// Past this many lines a file's diff is cut, and the rest counted.
constexpr std::size_t kMaxDiffLines = 5000;

// The layers whose diff is a `git diff` (the untracked one is the file itself).
constexpr std::string_view kLayers[] = {"staged", "worktree", "untracked", "conflict"};

// The active workspace with its notes' count per changed file.
struct Workspace {
  std::string id;
  std::filesystem::path cwd;
  std::map<std::string, std::uint32_t> notes;  // "<layer> <path>" -> open and closed notes
};

// Copies the id, folder and note counts out of the session, so the callers' git work afterwards
// reads this copy and not the live state.
Outcome<Workspace> active_workspace(DaemonLoop& loop) {
  auto folder = workspace_folder(loop, std::nullopt);
  if (!folder) return std::unexpected(folder.error());
  Workspace out{folder->id, folder->cwd, {}};
  on_loop(loop, [&](LiveSession& s) {
    for (const auto& n : s.state().notes) {
      // The layer is part of the key, so notes on the staged and the worktree version of one file
      // are counted apart: "staged a.cpp" and "worktree a.cpp". The first note of a key starts
      // from 0.
      if (n.workspace_id == out.id) ++out.notes[n.layer + " " + n.path];
    }
  });
  return out;
}

// The daemon's row of one changed path.
Json file_row(const FileChange& c, const Workspace& w) {
  Json row = json_object({{"path", c.path.path},
                          {"old_path", c.path.old_path},
                          {"layer", c.path.layer},
                          {"status", c.path.status}});
  // Line counts that are not known are left out, which a window can tell from a real count of 0.
  if (c.additions) set_member(row, {"additions", *c.additions});
  if (c.deletions) set_member(row, {"deletions", *c.deletions});
  set_member(row, {"binary", c.binary});
  // This key must be put together exactly as in active_workspace, or each file would show 0 notes.
  const auto notes = w.notes.find(c.path.layer + " " + c.path.path);
  set_member(row, {"notes", notes == w.notes.end() ? 0 : notes->second});
  set_member(row, {"viewed", false});
  set_member(row, {"modified_since_review", false});
  set_member(row, {"fingerprint", c.fingerprint});
  return row;
}

// Adds to `omitted` without resetting it, so the caller starts it at 0.
Json hunks_json(const UnifiedDiff& diff, std::uint64_t& omitted) {
  std::size_t shown = 0;
  Json hunks = Json::array();
  for (const auto& h : diff.hunks) {
    Json lines = Json::array();
    for (const auto& l : h.lines) {
      // The limit covers all hunks together. With hunks of 4990 and 30 lines, the second shows 10
      // and `omitted` becomes 20. The loop goes on instead of stopping, so that the rest is
      // counted; a hunk wholly past the limit still appears, with its header and no lines.
      if (shown >= kMaxDiffLines) {
        ++omitted;
        continue;
      }
      ++shown;
      const char* kind = l.kind == '+' ? "addition" : l.kind == '-' ? "deletion" : "context";
      Json line = json_object({{"kind", kind}, {"text", l.text}});
      // A line has a number only on the sides where it exists, so either one may be missing from
      // the reply.
      if (l.old_line) set_member(line, {"old_line", *l.old_line});
      if (l.new_line) set_member(line, {"new_line", *l.new_line});
      lines.push_back(std::move(line));
    }
    hunks.push_back(json_object({{"header", h.header}, {"lines", std::move(lines)}}));
  }
  return hunks;
}

Outcome<Json> diff_get(DaemonLoop& loop, const Json& p) {
  auto path = text_param(p, "path");
  auto layer = text_param(p, "layer");
  if (!path) return std::unexpected(path.error());
  if (!layer) return std::unexpected(layer.error());
  // Tells a layer that does not exist, a bad request, from a known layer in which the file has no
  // changes, which is reported as not found further down.
  if (std::ranges::find(kLayers, *layer) == std::end(kLayers)) {
    return std::unexpected(ApiFailure{"bad_request", fmt::format("unknown layer {}", *layer)});
  }
  auto w = active_workspace(loop);
  if (!w) return std::unexpected(w.error());
  auto changes = checkout_changes(w->cwd);
  if (!changes) {
    return std::unexpected(not_found(fmt::format("{} is not a git checkout", w->cwd.string())));
  }
  // Checked before the path is looked up, so a path outside the checkout gets its own error.
  if (!inside(changes->root, *path)) {
    return std::unexpected(ApiFailure{"bad_request", "`path` must lie inside the checkout"});
  }
  // Path and layer must both match: one file can be staged and then edited again, which gives it a
  // row in each layer.
  const auto changed = std::ranges::find_if(changes->files, [&](const FileChange& c) {
    return c.path.path == *path && c.path.layer == *layer;
  });
  if (changed == changes->files.end()) {
    return std::unexpected(not_found(fmt::format("{} has no {} changes", *path, *layer)));
  }
  auto diff = file_diff(*changes, *changed);
  if (!diff) return std::unexpected(ApiFailure{"git_failed", diff.error()});
  std::uint64_t omitted = 0;
  Json hunks = hunks_json(*diff, omitted);
  Json row = file_row(*changed, *w);
  // The row starts with the flag from the list of changes; the diff itself can only turn it on.
  if (diff->binary) set_member(row, {"binary", true});
  return json_object({{"file", std::move(row)},
                      {"hunks", std::move(hunks)},
                      {"truncated", omitted > 0},
                      {"omitted_lines", omitted}});
}

Outcome<Json> diff_list(DaemonLoop& loop) {
  auto w = active_workspace(loop);
  if (!w) return std::unexpected(w.error());
  auto changes = checkout_changes(w->cwd);
  // A folder outside a checkout is a normal, empty answer here, with every field present, while
  // diff_get answers the same case with an error.
  if (!changes) {
    return json_object({{"repo", ""},
                        {"branch", ""},
                        {"files", Json::array()},
                        {"omitted", 0},
                        {"refreshing", false},
                        {"fingerprint", ""}});
  }
  Json files = Json::array();
  std::string all;
  for (const auto& c : changes->files) {
    files.push_back(file_row(c, *w));
    // The files' fingerprints are joined in list order and hashed below into 16 hex digits, so a
    // change in one file's fingerprint changes the whole. `std::hash` promises equal results only
    // within one run of the program, so compare the value only there.
    all += c.fingerprint;
  }
  return json_object({{"repo", changes->root.string()},
                      {"branch", changes->branch},
                      {"files", std::move(files)},
                      {"omitted", 0},
                      {"refreshing", false},
                      {"fingerprint", fmt::format("{:016x}", std::hash<std::string>{}(all))}});
}

}  // namespace

void add_diff_methods(MethodTable& t) {
  t["diff.list"] = +[](DaemonLoop& loop, const Json&) { return diff_list(loop); };
  t["diff.get"] = diff_get;
  // Every "diff.list" reads the checkout afresh: there is nothing to rescan ahead of it.
  t["diff.refresh"] = +[](DaemonLoop&, const Json&) -> Outcome<Json> { return ok(); };
}

}  // namespace korvo_testing::fake_dasko::live
