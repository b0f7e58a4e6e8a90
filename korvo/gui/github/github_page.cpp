/*
 * Keeps the page's state: the route stack, the selected repository's three lists, and the open
 * detail with its parsed bodies. Results arrive through apply, which drops those that no longer
 * match the selected repository or the page on top of the stack. select_repo and reset_detail
 * clear state before new results come in. The remaining functions look up names, links and load
 * slots for a route.
 */
#include "korvo/gui/github/github_page.h"

#include <fmt/format.h>

#include <algorithm>

#include "korvo/gui/github/account_results.h"
#include "korvo/gui/github/github_markdown.h"

namespace korvo::gui::github {
namespace {

constexpr std::string_view kWebHost = "https://github.com";

// Compares lowered names, so "Alice/Tool" and "alice/tool" are one repository.
bool same_name(std::string_view a, std::string_view b) { return lower_name(a) == lower_name(b); }

template <class Row>
void clear(GithubList<Row>& slot) {
  // Assigning a fresh list resets rows, loaded flag, note and load state together.
  slot = GithubList<Row>{};
}

template <class Row>
void fill(GithubList<Row>& slot, std::optional<std::vector<Row>> saved) {
  // With nothing saved the slot stays as it is and is not marked loaded.
  if (!saved) return;
  slot.items = std::move(*saved);
  slot.loaded = true;
}

template <class Row>
void take(GithubList<Row>& slot, std::expected<std::vector<Row>, std::string>& result) {
  if (!result) {
    // A failure replaces only the load state, so rows from an earlier load or from the saved copy
    // stay.
    slot.load = LoadFailed{std::move(result.error())};
    return;
  }
  slot.items = std::move(*result);
  slot.loaded = true;
  slot.note.reset();
  slot.load = LoadIdle{};
}

bool same_page(const GithubNav& a, const GithubNav& b) { return a == b; }

const std::string& body_of(const DetailRecord& record) {
  if (const auto* pull = std::get_if<GhPullDetail>(&record)) return pull->body;
  return std::get<GhIssueDetail>(record).issue.body;
}

const std::vector<GhComment>& comments_of(const DetailRecord& record) {
  if (const auto* pull = std::get_if<GhPullDetail>(&record)) return pull->comments;
  return std::get<GhIssueDetail>(record).comments;
}

// Puts the description at 0 and comment i at i + 1, the positions the detail view reads. Empty
// bodies get a document too; skipping one would shift those after it.
std::vector<MarkdownDoc> parse_bodies(const MarkdownBodies& markdown, const DetailRecord& record) {
  const std::vector<GhComment>& comments = comments_of(record);
  std::vector<MarkdownDoc> docs;
  docs.reserve(comments.size() + 1);
  docs.push_back(markdown.parse(body_of(record)));
  for (const GhComment& comment : comments) docs.push_back(markdown.parse(comment.body));
  return docs;
}

}  // namespace

void open(GithubPage& page, GithubNav route, bool reset) {
  push_route(page.stack, std::move(route), reset);
}

void select_repo(GithubPage& page, GithubAccount& account, std::string_view name) {
  // Selecting the same repository again keeps its lists, even when the name differs in case.
  if (!page.repo.empty() && same_name(page.repo, name)) return;
  page.repo = std::string(name);
  clear(page.issues);
  clear(page.pulls);
  clear(page.runs);
  // The lists are cleared first, so a repository without saved rows does not show those of the
  // previous one.
  fill(page.issues, account.saved_items(fmt::format("{}|issues", name)));
  fill(page.pulls, account.saved_items(fmt::format("{}|pulls", name)));
  fill(page.runs, account.saved_runs(name));
}

void reset_detail(GithubPage& page) {
  // State and documents are reset together, so old bodies cannot be paired with the next record.
  page.detail = DetailLoading{};
  page.docs.clear();
}

PageApplied apply(GithubPage& page, GithubPageMsg message) {
  if (auto* list = std::get_if<ListLoaded>(&message)) {
    // A late answer for a repository that is no longer selected is dropped.
    if (!same_name(list->repo, page.repo)) return {};
    std::optional<std::string> error;
    if (list->kind == ListKind::Runs) {
      // Copied before take, which moves the error text out of the result.
      if (!list->runs) error = list->runs.error();
      take(page.runs, list->runs);
    } else {
      if (!list->items) error = list->items.error();
      take(list->kind == ListKind::Issues ? page.issues : page.pulls, list->items);
    }
    // The error becomes a toast just for a forced load; otherwise it shows only in the list's load
    // state.
    return {.changed = true, .toast = list->forced ? error : std::nullopt};
  }
  auto& detail = std::get<DetailLoaded>(message);
  // If the user went from #7 to #8 while #7 was loading, the answer for #7 is ignored here.
  if (page.stack.empty() || !same_page(page.stack.back(), detail.page)) return {};
  if (detail.result) {
    if (!page.markdown) page.markdown = native_markdown();
    // Parse before the move on the next line, which empties the record being read.
    page.docs = parse_bodies(*page.markdown, *detail.result);
    page.detail = DetailShown{std::move(*detail.result)};
  } else {
    page.docs.clear();
    page.detail = DetailFailed{std::move(detail.result.error())};
  }
  return {.changed = true, .toast = std::nullopt};
}

GithubLoad& tab_load(GithubPage& page, GithubTab tab) {
  switch (tab) {
    case GithubTab::Issues:
      return page.issues.load;
    case GithubTab::PullRequests:
      return page.pulls.load;
    case GithubTab::Actions:
      break;
  }
  // Actions leaves the switch and ends here, so every path returns a reference into the page.
  return page.runs.load;
}

// The pointer refers into `listing` and is valid only while that vector is unchanged; null means
// no match.
const RepoSummary* find_repo(const std::vector<RepoSummary>& listing, std::string_view name) {
  auto it = std::ranges::find_if(
      listing, [&](const RepoSummary& r) { return same_name(r.full_name, name); });
  return it == listing.end() ? nullptr : &*it;
}

std::optional<std::string> page_link(const GithubNav& route,
                                     const std::vector<RepoSummary>& listing) {
  if (const auto* pull = std::get_if<PullRoute>(&route)) {
    return fmt::format("{}/{}/pull/{}", kWebHost, pull->repo, pull->number);
  }
  if (const auto* issue = std::get_if<IssueRoute>(&route)) {
    return fmt::format("{}/{}/issues/{}", kWebHost, issue->repo, issue->number);
  }
  if (const auto* repo = std::get_if<RepoRoute>(&route)) {
    const RepoSummary* found = find_repo(listing, repo->name);
    // The listing's own url wins; a repository that is unlisted or has no url gets one built from
    // its name.
    if (found && !found->url.empty()) return found->url;
    return fmt::format("{}/{}", kWebHost, repo->name);
  }
  return std::nullopt;
}

std::optional<std::string> route_repo(const GithubNav& route) {
  if (const auto* pull = std::get_if<PullRoute>(&route)) return pull->repo;
  if (const auto* issue = std::get_if<IssueRoute>(&route)) return issue->repo;
  if (const auto* repo = std::get_if<RepoRoute>(&route)) return repo->name;
  return std::nullopt;
}

bool is_pinned(const std::vector<std::string>& pinned, std::string_view name) {
  return std::ranges::any_of(pinned, [&](const std::string& p) { return same_name(p, name); });
}

}  // namespace korvo::gui::github
