// korvo/gui/github_repos.cpp — choosing and naming the sidebar's repositories.
#include "korvo/gui/github_repos.h"

#include <fmt/format.h>

#include <algorithm>

#include "korvo/gui/text_input/folder_picker.h"
#include "korvo_client/github/timestamps.h"

namespace korvo::gui {
namespace {

// Changes A to Z alone, whatever the locale, so the bytes of UTF-8 letters outside ASCII pass
// through unaltered.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // Names of different length are unequal, and no lowered copies are built, which matters because
  // this runs inside loops over the list.
  return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

std::string ascii_lowered(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), ascii_lower);
  return out;
}

// The cached list wins over the details when both hold the name. The details are keyed in lower
// case, so "B/FAR" is looked up as "b/far". The pointer leads into `github` and is good until that
// list or map entry changes.
const RepoSummary* find_pinned(const GithubState& github, std::string_view name) {
  for (const auto& repo : github.repositories) {
    if (equal_ignoring_ascii_case(repo.full_name, name)) return &repo;
  }
  auto it = github.details.find(ascii_lowered(name));
  return it != github.details.end() ? &it->second : nullptr;
}

}  // namespace

std::vector<const RepoSummary*> collect_rows(const GithubState& github,
                                             std::span<const std::string> pinned,
                                             std::size_t limit) {
  // The rows point into `github` and own nothing, so they must not be kept across a change of its
  // list or details.
  std::vector<const RepoSummary*> rows;
  // Compares names, not addresses: a repository pinned twice in different capitals, or held in
  // both the list and the details, still gets one row.
  auto listed = [&rows](const RepoSummary& repo) {
    return std::ranges::any_of(rows, [&](const RepoSummary* r) {
      return equal_ignoring_ascii_case(r->full_name, repo.full_name);
    });
  };
  for (const auto& name : pinned) {
    if (const RepoSummary* repo = find_pinned(github, name); repo != nullptr && !listed(*repo)) {
      rows.push_back(repo);
    }
  }
  for (const auto& repo : github.repositories) {
    // Pins may already exceed the limit, hence >= and not ==. With four pins and a limit of 3 the
    // loop ends at once and all four rows stay.
    if (rows.size() >= limit) break;
    if (!repo.archived && !listed(repo)) rows.push_back(&repo);
  }
  return rows;
}

std::vector<const RepoSummary*> recent_unpinned(std::span<const RepoSummary> listing,
                                                std::span<const std::string> pinned,
                                                std::size_t limit) {
  std::vector<const RepoSummary*> rows;
  for (const auto& repo : listing) {
    // The limit counts accepted rows, not positions in the listing. With a limit of 8 and o/r1 and
    // o/r3 pinned, the rows run from o/r0 to o/r9. A limit of 0 gives none.
    if (rows.size() >= limit) break;
    const bool is_pinned = std::ranges::any_of(pinned, [&](const std::string& name) {
      return equal_ignoring_ascii_case(repo.full_name, name);
    });
    if (!is_pinned) rows.push_back(&repo);
  }
  return rows;
}

// The result is a view into the characters of `full_name`, so that text must outlive it. For
// "alice/tool" and the login "Alice" the slash is at 5 and the label starts at 6, "tool". The
// whole owner is compared, so "alice-x/tool" keeps its owner, as does a name without a slash.
std::string_view repo_label(std::string_view full_name, const std::optional<std::string>& login) {
  const std::size_t slash = full_name.find('/');
  if (login && slash != std::string_view::npos &&
      equal_ignoring_ascii_case(full_name.substr(0, slash), *login)) {
    return full_name.substr(slash + 1);
  }
  return full_name;
}

std::string branch_caption(const RepoSummary& repo, std::int64_t now_seconds) {
  std::string out;
  // Empty parts are dropped before the separator is written, so a repository without a language
  // leaves no doubled or leading dot.
  auto add = [&out](std::string_view part) {
    if (part.empty()) return;
    if (!out.empty()) out += " · ";
    out += part;
  };
  if (repo.is_private) add("Private");
  if (repo.fork) add("Fork");
  if (repo.archived) add("Archived");
  add(repo.language);
  if (auto pushed = korvo_client::github::unix_seconds(repo.pushed_at)) {
    add(fmt::format("pushed {} ago",
                    text_input::relative_age(now_seconds, static_cast<std::int64_t>(*pushed))));
  }
  return out;
}

// Whole seconds with the fraction dropped; system_clock counts from the Unix epoch.
std::int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace korvo::gui
