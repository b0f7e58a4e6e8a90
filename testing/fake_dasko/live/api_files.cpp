// testing/fake_dasko/live/api_files.cpp — the Files tab's methods: the active workspace's tree
// with the folders the daemon keeps open, revealing a path, and opening a file in a tab.
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "testing/fake_dasko/live/api.h"
#include "testing/fake_dasko/live/json_fields.h"
#include "testing/fake_dasko/live/live_session.h"
#include "testing/fake_dasko/live/program_lookup.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace fs = std::filesystem;
using korvo_client::Json;

// A tree longer than this is cut: a window lists what a person scrolls through, not a disk.
constexpr std::size_t kMaxTreeRows = 5000;
// Folders never listed: a checkout's own database.
constexpr std::string_view kHidden[] = {".git"};

struct Listing {
  fs::path root;
  std::set<fs::path> expanded;
};

// One folder's entries, folders first, each group by name.
std::vector<fs::directory_entry> entries_of(const fs::path& folder) {
  std::vector<fs::directory_entry> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (std::ranges::find(kHidden, name) != std::end(kHidden)) continue;
    out.push_back(*it);
  }
  std::ranges::sort(out, [](const fs::directory_entry& a, const fs::directory_entry& b) {
    std::error_code e;
    const bool ad = a.is_directory(e), bd = b.is_directory(e);
    if (ad != bd) return ad;
    return a.path().filename() < b.path().filename();
  });
  return out;
}

void add_rows(const fs::path& folder, std::uint16_t depth, const std::set<fs::path>& expanded,
              Json& rows) {
  for (const auto& entry : entries_of(folder)) {
    if (rows.size() >= kMaxTreeRows) return;
    std::error_code ec;
    // A link to a folder is shown but never followed: it may lead back up the tree.
    const bool dir = entry.is_directory(ec) && !entry.is_symlink(ec);
    const bool open = dir && expanded.contains(entry.path());
    rows.push_back(json_object({{"path", entry.path().string()},
                                {"name", entry.path().filename().string()},
                                {"depth", depth},
                                {"dir", dir},
                                {"expanded", open}}));
    if (open) add_rows(entry.path(), static_cast<std::uint16_t>(depth + 1), expanded, rows);
  }
}

Outcome<Listing> listing_of(DaemonLoop& loop) {
  Outcome<Listing> out = std::unexpected(not_found("no workspace is open"));
  on_loop(loop, [&](LiveSession& s) {
    if (const WorkspaceRecord* w = s.state().active()) out = Listing{w->cwd, w->expanded};
  });
  return out;
}

// Opens every folder from the workspace's root down to the one that holds `path`.
Outcome<Json> reveal(DaemonLoop& loop, const Json& p) {
  auto path = text_param(p, "path");
  if (!path) return std::unexpected(path.error());
  return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
    WorkspaceRecord* w = s.state().active();
    if (!w) return std::unexpected(not_found("no workspace is open"));
    const fs::path target = fs::path(*path).lexically_normal();
    const fs::path relative = target.lexically_relative(w->cwd);
    if (relative.empty() || *relative.begin() == "..") {
      return std::unexpected(ApiFailure{"bad_request", "`path` must lie inside the workspace"});
    }
    fs::path folder = w->cwd;
    for (auto it = relative.begin(); it != relative.end() && std::next(it) != relative.end();
         ++it) {
      folder /= *it;
      w->expanded.insert(folder);
    }
    return ok();
  });
}

Outcome<Json> open_file(DaemonLoop& loop, const Json& p) {
  auto path = text_param(p, "path");
  auto target = text_param(p, "target");
  if (!path) return std::unexpected(path.error());
  if (!target) return std::unexpected(target.error());
  if (*target != "preview" && *target != "pane" && *target != "tab") {
    return std::unexpected(ApiFailure{"bad_request", fmt::format("unknown target {}", *target)});
  }
  std::error_code ec;
  if (!fs::is_regular_file(*path, ec)) {
    return std::unexpected(not_found(fmt::format("{} is not a file", *path)));
  }
  // The window previews a file itself; a pane or a tab shows it in a pager of this machine.
  if (*target == "preview") return ok();
  const char* env_path = std::getenv("PATH");
  std::optional<fs::path> pager;
  for (std::string_view name : {"less", "more", "cat"}) {
    if ((pager = find_program(name, env_path ? env_path : ""))) break;
  }
  if (!pager) return std::unexpected(not_found("no pager (less, more or cat) on this machine"));
  return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
    auto pane =
        s.run_in_pane(std::nullopt, {pager->string(), *path}, fs::path(*path).parent_path());
    if (!pane) return std::unexpected(pane.error());
    return json_object({{"pane", *pane}});
  });
}

}  // namespace

void add_file_methods(MethodTable& t) {
  t["files.tree"] = +[](DaemonLoop& loop, const Json&) -> Outcome<Json> {
    auto listing = listing_of(loop);
    if (!listing) return std::unexpected(listing.error());
    Json rows = Json::array();
    add_rows(listing->root, 0, listing->expanded, rows);
    return json_object({{"root", listing->root.string()}, {"rows", std::move(rows)}});
  };
  t["files.reveal"] = reveal;
  // The tree is read afresh by every "files.tree".
  t["files.refresh"] = +[](DaemonLoop&, const Json&) -> Outcome<Json> { return ok(); };
  t["files.open"] = open_file;
}

}  // namespace korvo_testing::fake_dasko::live
