// korvo/gui/overview/overview_github.h — the overview's right column: PULL REQUESTS and, once
// `gh` is ready, ISSUES, each with the one notice that explains its state and then its rows; a
// row opens its item on the GitHub page. The notices, icons and meta lines are chosen by pure
// functions the render calls. UI thread, no I/O.
//   if (in.github_shown) row.child(render_github_column(in));
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "korvo/gui/github_route.h"
#include "korvo/gui/overview/overview_view_inputs.h"
#include "korvo_client/github/summaries.h"
#include "korvo_ui/element.h"

namespace korvo::gui {
struct GithubState;
}  // namespace korvo::gui

namespace korvo::gui::overview {

struct OverviewPage;

// The column is this much wider than the interface font size.
inline constexpr float kGithubColumnExtra = 367;

// What the overview makes of `gh`'s state: checking (not probed yet, or probing), ready (signed
// in) or unusable (with its advice).
enum class GhPhase : std::uint8_t { Checking, Ready, Unusable };
GhPhase gh_phase(const GithubState& state);

struct Notice {
  std::string title;
  std::string hint;
  friend bool operator==(const Notice&, const Notice&) = default;
};
// PULL REQUESTS' notice: checking, unusable, a read error, none open, not read yet; none while
// rows answer for themselves.
std::optional<Notice> pulls_notice(const GithubState& state, const OverviewPage& page);
// ISSUES' notice (the section shows only while ready): a read error, none open, not read yet.
std::optional<Notice> issues_notice(const OverviewPage& page);

enum class ItemKind : std::uint8_t { Pull, Issue };
// `git-pull-request`, `git-pull-request-draft` for a draft, `circle-dot` for an issue.
std::string_view item_icon(const korvo_client::github::ItemSummary& item, ItemKind kind);
// "{repo} · #{number} · {author}", for an issue with " · 1 comment" or " · {c} comments" after.
std::string item_meta(const korvo_client::github::ItemSummary& item, ItemKind kind);
// The age of `updated_at` at `now_seconds` (wall clock); none when it cannot be read.
std::optional<std::string> item_age(const korvo_client::github::ItemSummary& item,
                                    std::int64_t now_seconds);

// The column, (U + 367) px wide: PULL REQUESTS with its count, then ISSUES while `gh` is ready.
// A row's click hands back GithubItemOpened.
korvo_ui::Element render_github_column(const OverviewInputs& in);

}  // namespace korvo::gui::overview
