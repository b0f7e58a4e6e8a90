/*
 * Turns account records into the strings, badges and icon choices that the page displays, keeping
 * no state between calls. A run is handled in two steps, first reduced to a status class and then
 * mapped from that class to an icon. Captions collect the parts that are present and join them, so
 * a missing value leaves no stray separator, and the detail lines share the plural and checks
 * helpers. State and review words are matched exactly, and an unknown one gets no colour or no
 * badge.
 */
#include "korvo/gui/github/github_texts.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <span>

namespace korvo::gui::github {
namespace {

constexpr std::string_view kSeparator = " \u00b7 ";

bool is_one_of(std::string_view word, std::span<const std::string_view> words) {
  return std::ranges::find(words, word) != words.end();
}

// Only 1 takes the singular, so 0 reads "0 comments".
std::string counted(std::uint64_t n, std::string_view singular, std::string_view plural) {
  return fmt::format("{} {}", n, n == 1 ? singular : plural);
}

}  // namespace

RunStatusClass run_status_rank(const RunSummary& run) {
  static constexpr std::array<std::string_view, 4> kQueued = {"queued", "waiting", "pending",
                                                              "requested"};
  static constexpr std::array<std::string_view, 4> kFailed = {"failure", "timed_out",
                                                              "startup_failure", "action_required"};
  // Status is tested before conclusion, so a run that is in progress with the conclusion "failure"
  // is InProgress, not Failure.
  if (is_one_of(run.status, kQueued)) return RunStatusClass::Queued;
  if (run.status == "in_progress") return RunStatusClass::InProgress;
  // Reached by every status not matched above, not just "completed": from here on the conclusion
  // alone decides.
  if (run.conclusion == "success") return RunStatusClass::Success;
  if (is_one_of(run.conclusion, kFailed)) return RunStatusClass::Failure;
  // Collects what has no class of its own, such as "cancelled", an empty conclusion or "Success"
  // with a capital.
  return RunStatusClass::Other;
}

RowIcon item_icon(bool pull, bool draft) {
  // Issues return first, so the draft flag has no effect on them.
  if (!pull) return {"circle-dot", Tint::Ok};
  if (draft) return {"git-pull-request-draft", Tint::Muted};
  return {"git-pull-request", Tint::Ok};
}

RowIcon run_icon(RunStatusClass rank) {
  switch (rank) {
    case RunStatusClass::Success:
      return {"circle-check", Tint::Ok};
    case RunStatusClass::Failure:
      return {"circle-alert", Tint::Alert};
    case RunStatusClass::InProgress:
      return {"", Tint::Muted};
    case RunStatusClass::Queued:
      return {"clock", Tint::Muted};
    // Leaves the switch for the shared return below, which also gives a value outside the
    // enumerators a defined result.
    case RunStatusClass::Other:
      break;
  }
  return {"circle", Tint::Muted};
}

std::string github_pull_meta(const ItemSummary& item, const std::optional<std::string>& updated) {
  // Number and author are unconditional, so the caption has at least two parts and the join is
  // never empty.
  std::vector<std::string> parts{fmt::format("#{}", item.number),
                                 fmt::format("by {}", item.author)};
  if (updated) parts.push_back(fmt::format("updated {}", *updated));
  if (item.comments != 0) parts.push_back(counted(item.comments, "comment", "comments"));
  if (!item.branch.empty()) parts.push_back(item.branch);
  return fmt::format("{}", fmt::join(parts, kSeparator));
}

std::string github_checks_summary(const GhChecks& checks) {
  std::vector<std::string> parts;
  if (checks.failed != 0) parts.push_back(fmt::format("{} failing", checks.failed));
  if (checks.pending != 0) parts.push_back(fmt::format("{} pending", checks.pending));
  if (checks.passed != 0) parts.push_back(fmt::format("{} passing", checks.passed));
  // Without this, joining no parts would give an empty string.
  if (parts.empty()) return "no checks";
  return fmt::format("{}", fmt::join(parts, ", "));
}

std::string title_case_state(std::string_view state) {
  std::string out(state);
  // Lowers the whole word first and raises its first letter afterwards. The explicit ASCII ranges
  // ignore the locale and leave other bytes alone, underscores included: "IN_REVIEW" would read
  // "In_review".
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // The emptiness test must come first, since it guards the access to the first character.
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z')
    out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

Badge state_badge(std::string_view state) {
  Tint tint = Tint::None;
  if (state == "OPEN") tint = Tint::Ok;
  if (state == "CLOSED") tint = Tint::Alert;
  return {title_case_state(state), tint};
}

std::vector<Badge> pull_badges(const GhPullDetail& detail) {
  const GhPull& pull = detail.pull;
  // Draft takes the place of the state, so a closed draft reads "Draft" and not "Closed".
  std::vector<Badge> badges{pull.draft ? Badge{"Draft", Tint::None} : state_badge(pull.state)};
  // The review is a single string, so at most one of these three badges is added.
  if (pull.review == "REVIEW_REQUIRED") badges.push_back({"Review required", Tint::None});
  if (pull.review == "CHANGES_REQUESTED") badges.push_back({"Changes requested", Tint::Alert});
  if (pull.review == "APPROVED") badges.push_back({"Approved", Tint::Ok});
  if (detail.mergeable == "CONFLICTING") badges.push_back({"Merge conflicts", Tint::Alert});
  return badges;
}

std::vector<Badge> label_badges(const std::vector<GhLabel>& labels) {
  std::vector<Badge> badges;
  badges.reserve(labels.size());
  for (const GhLabel& label : labels) badges.push_back({label.name, Tint::None});
  return badges;
}

std::string pull_merge_line(const GhPull& pull, const std::optional<std::string>& updated) {
  std::string line = fmt::format("{} wants to merge {} into {}", pull.author, pull.head, pull.base);
  if (updated) line += fmt::format("{}updated {}", kSeparator, *updated);
  return line;
}

std::string pull_change_line(const GhPullDetail& detail) {
  // Deletions use the Unicode minus sign, not a hyphen; text compared with this line must use the
  // same character.
  return fmt::format("+{} \u2212{} across {}{}{}", detail.additions, detail.deletions,
                     counted(detail.changed_files, "file", "files"), kSeparator,
                     github_checks_summary(detail.checks));
}

std::string issue_opened_line(const GhIssueDetail& detail,
                              const std::optional<std::string>& created) {
  std::string line = fmt::format("{} opened this", detail.issue.author);
  if (created) line += fmt::format(" {}", *created);
  line += kSeparator;
  // The count is added even at 0, unlike in github_pull_meta, which drops it.
  line += counted(detail.comments.size(), "comment", "comments");
  return line;
}

std::optional<std::string> assigned_line(const std::vector<std::string>& assignees) {
  // No value, rather than an empty string, tells the caller that there is no line to draw.
  if (assignees.empty()) return std::nullopt;
  return fmt::format("Assigned to {}", fmt::join(assignees, ", "));
}

bool is_web_link(std::string_view url) { return url.starts_with("https://"); }

}  // namespace korvo::gui::github
