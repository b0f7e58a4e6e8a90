// korvo/gui/github/github_texts.h — the words the GitHub page's rows and detail views show, as
// pure functions of the bridge's records: the class of a workflow run, a pull request's or
// issue's caption, the state, review and merge badges, the checks summary and the lines under a
// detail's title. Relative times are passed in already formatted (style::relative_time_since_at
// at the page's clock), so every redraw ages them and nothing here reads a clock.
//   auto caption = github::github_pull_meta(item, style::relative_time_since_at(item.updated_at,
//                                                                               now));
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/github/account_port.h"

namespace korvo::gui::github {

// A run's status class, decided by `status` first, then by `conclusion` (exact, case-sensitive).
enum class RunStatusClass : std::uint8_t { Queued, InProgress, Success, Failure, Other };
RunStatusClass run_status_rank(const RunSummary& run);

// Which theme colour draws an icon or a badge; None is the pill's own look.
enum class Tint : std::uint8_t { None, Ok, Muted, Alert };

// The leading icon of a row: a Lucide name and its colour.
struct RowIcon {
  std::string_view name;  // empty: the kit's status dot instead of an icon
  Tint tint = Tint::Muted;
  friend bool operator==(const RowIcon&, const RowIcon&) = default;
};
RowIcon item_icon(bool pull, bool draft);
RowIcon run_icon(RunStatusClass rank);

struct Badge {
  std::string label;
  Tint tint = Tint::None;
  friend bool operator==(const Badge&, const Badge&) = default;
};

// "#7 · by ann · updated 5m ago · 2 comments · feat": the time only when `updated` is given, the
// count only when not 0, the branch only when not empty.
std::string github_pull_meta(const ItemSummary& item, const std::optional<std::string>& updated);

// "2 failing, 1 pending, 5 passing" with the zero counts left out; "no checks" when all are 0.
std::string github_checks_summary(const GhChecks& checks);

// "OPEN" reads "Open": ASCII lower case with the first character upper-cased.
std::string title_case_state(std::string_view state);

// "Open" in ok, "Closed" in alert, any other state title-cased without colour.
Badge state_badge(std::string_view state);
// The state ("Draft" without colour for a draft), the review decision and "Merge conflicts".
std::vector<Badge> pull_badges(const GhPullDetail& detail);
// The label names, without their colours.
std::vector<Badge> label_badges(const std::vector<GhLabel>& labels);

// "ann wants to merge feat into main · updated 5m ago" (the time only when given).
std::string pull_merge_line(const GhPull& pull, const std::optional<std::string>& updated);
// "+12 −3 across 2 files · 2 failing, 5 passing".
std::string pull_change_line(const GhPullDetail& detail);
// "bob opened this 2d ago · 0 comments" (the time only when given; the count also at 0).
std::string issue_opened_line(const GhIssueDetail& detail,
                              const std::optional<std::string>& created);
// "Assigned to x, y"; none without assignees.
std::optional<std::string> assigned_line(const std::vector<std::string>& assignees);

// Only an https link of a run is handed to the desktop: the url comes from gh.
bool is_web_link(std::string_view url);

}  // namespace korvo::gui::github
