// korvo/gui/github/github_page.h — the GitHub page's record: the stack of views with the one on
// screen last, the three lists of the repository it holds, the shown detail's state, and what
// its workers post back. Everything here is pure and runs on the UI thread.
//   github::open(page, github::RepoRoute{"alice/tool"}, true);
//   auto applied = github::apply(page, std::move(message));
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "korvo/gui/github/account_port.h"
#include "korvo/gui/github_route.h"
#include "korvo/gui/jobs/topic.h"
#include "korvo/gui/markdown/parse.h"

namespace korvo::gui::github {

class MarkdownBodies;
using MarkdownDoc = std::vector<markdown::MdBlock>;

using GithubNav = GithubRoute;
using GithubTab = RepoTab;

struct LoadIdle {
  friend bool operator==(const LoadIdle&, const LoadIdle&) = default;
};
struct LoadLoading {
  friend bool operator==(const LoadLoading&, const LoadLoading&) = default;
};
struct LoadFailed {
  std::string error;
  friend bool operator==(const LoadFailed&, const LoadFailed&) = default;
};
using GithubLoad = std::variant<LoadIdle, LoadLoading, LoadFailed>;

// One list slot, in the order the bridge gave its rows.
template <class Row>
struct GithubList {
  bool loaded = false;  // a listing was stored, from the cache or a fetch
  std::vector<Row> items;
  std::optional<std::string> note;
  GithubLoad load = LoadIdle{};
};

// The shown pull request's or issue's state; a reset puts it back to Loading.
struct DetailLoading {};
struct DetailFailed {
  std::string error;
};
using DetailRecord = std::variant<GhPullDetail, GhIssueDetail>;
struct DetailShown {
  DetailRecord record;
};
using GithubDetail = std::variant<DetailLoading, DetailFailed, DetailShown>;

// A worker's answer: a list of one repository, fetched with or without force, or a detail.
enum class ListKind : std::uint8_t { Issues, Pulls, Runs };
struct ListLoaded {
  ListKind kind = ListKind::Issues;
  std::string repo;
  bool forced = false;
  std::expected<std::vector<ItemSummary>, std::string> items;  // Issues and Pulls
  std::expected<std::vector<RunSummary>, std::string> runs;    // Runs
};
struct DetailLoaded {
  GithubNav page;
  std::expected<DetailRecord, std::string> result;
};
using GithubPageMsg = std::variant<ListLoaded, DetailLoaded>;

struct GithubPage {
  bool open = false;  // the page is the main area's
  GithubList<ItemSummary> issues;
  GithubList<ItemSummary> pulls;
  GithubList<RunSummary> runs;
  std::string repo;  // whose lists the slots hold
  std::vector<GithubNav> stack;
  GithubDetail detail = DetailLoading{};
  // The shown detail's description (0) and each comment's body (1 to n), parsed when it arrived;
  // empty while there is none.
  std::vector<MarkdownDoc> docs;
  std::shared_ptr<const MarkdownBodies> markdown;  // null: native_markdown()
  // The page's wall clock in Unix seconds: the relative times are formatted from it on every
  // redraw, so they age while the page is open.
  std::function<std::int64_t()> clock = &unix_now;
  jobs::Topic<GithubPageMsg> topic = jobs::Topic<GithubPageMsg>::open();
};

// With `reset` the stack is emptied first; then `route` goes on top.
void open(GithubPage& page, GithubNav route, bool reset);

// Makes `name` the held repository: its slots emptied and filled from the cache. Nothing when it
// is held already (ASCII case ignored).
void select_repo(GithubPage& page, GithubAccount& account, std::string_view name);

// Back to Loading, its parsed bodies dropped.
void reset_detail(GithubPage& page);

struct PageApplied {
  bool changed = false;
  std::optional<std::string> toast;  // a forced list's failure
};
// A detail for the page on top is kept with its bodies parsed (through `page.markdown`, once
// each); a failed one drops the bodies kept before.
PageApplied apply(GithubPage& page, GithubPageMsg message);

// The slot of `tab`'s list (issues, pulls or runs) as its load state.
GithubLoad& tab_load(GithubPage& page, GithubTab tab);

// The web address of `route`: none for the repository list; a repository's own url when the
// listing has one.
std::optional<std::string> page_link(const GithubNav& route,
                                     const std::vector<RepoSummary>& listing);

// The repository a route names (none for the list).
std::optional<std::string> route_repo(const GithubNav& route);

bool is_pinned(const std::vector<std::string>& pinned, std::string_view name);

// The repository of `name` in `listing`, ASCII case ignored.
const RepoSummary* find_repo(const std::vector<RepoSummary>& listing, std::string_view name);

}  // namespace korvo::gui::github
