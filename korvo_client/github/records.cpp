// korvo_client/github/records.cpp — the readers of gh's pull request, issue and comment JSON.
#include "korvo_client/github/records.h"

#include <array>
#include <span>

#include "korvo_client/github/internal/json_fields.h"
#include "korvo_client/json.h"

namespace korvo_client::github {

using internal::count_of;
using internal::flag_of;
using internal::member;
using internal::text_of;
namespace {

// Turns parsed JSON values into plain records without reporting errors: a list that is not an
// array comes back empty, and an item without a number gives nullopt. read_pull_item and
// read_issue_item build a whole record from one object, using author_login and collect_labels for
// its nested parts. The comment, login and check readers serve the fields that only the detail
// views ask for. No state is kept between calls, so their order doesn't matter.
bool is_check_word(std::string_view word, std::span<const std::string_view> words) {
  for (const auto w : words) {
    if (w == word) return true;
  }
  return false;
}

}  // namespace

std::string normalize_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skipping only the CR lets the next turn append the LF: "a\r\nb\r" gives "a\nb\r". The length
    // test keeps a CR at the very end from looking past the text.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string author_login(const Json& value) {
  std::string login = text_of(member(value, "author"), "login");
  return login.empty() ? std::string("ghost") : login;
}

std::vector<GhComment> collect_comments(const Json& array) {
  std::vector<GhComment> comments;
  if (!array.is_array()) return comments;
  for (const auto& element : array) {
    if (flag_of(element, "isMinimized")) continue;
    comments.push_back({author_login(element), normalize_line_ends(text_of(element, "body")),
                        text_of(element, "createdAt"), text_of(element, "url")});
  }
  return comments;
}

std::vector<GhLabel> collect_labels(const Json& array) {
  std::vector<GhLabel> labels;
  if (!array.is_array()) return labels;
  for (const auto& element : array) {
    std::string name = text_of(element, "name");
    if (!name.empty()) labels.push_back({std::move(name), text_of(element, "color")});
  }
  return labels;
}

std::vector<std::string> collect_logins(const Json& array) {
  std::vector<std::string> logins;
  if (!array.is_array()) return logins;
  for (const auto& element : array) {
    std::string login = text_of(element, "login");
    if (!login.empty()) logins.push_back(std::move(login));
  }
  return logins;
}

GhChecks count_checks(const Json& rollup) {
  static constexpr std::array<std::string_view, 3> kPassed = {"SUCCESS", "NEUTRAL", "SKIPPED"};
  static constexpr std::array<std::string_view, 6> kFailed = {
      "FAILURE", "ERROR", "TIMED_OUT", "CANCELLED", "ACTION_REQUIRED", "STARTUP_FAILURE"};
  GhChecks checks;
  if (!rollup.is_array()) return checks;
  for (const auto& element : rollup) {
    std::string word;
    // The first non-empty word decides, so the order matters: a finished check with conclusion
    // SUCCESS and status COMPLETED counts as passed, while reading status first would find a word
    // in neither list and call it pending.
    for (const auto key : {"conclusion", "state", "status"}) {
      word = text_of(element, key);
      if (!word.empty()) break;
    }
    if (is_check_word(word, kPassed)) {
      ++checks.passed;
    } else if (is_check_word(word, kFailed)) {
      ++checks.failed;
    } else {
      // Whatever is in neither list lands here, an element without any word included, so the three
      // counts add up to the array's length.
      ++checks.pending;
    }
  }
  return checks;
}

std::optional<GhPull> read_pull_item(const Json& item) {
  const auto number = count_of(item, "number");
  if (!number) return std::nullopt;
  // The values are matched to GhPull's fields by position. Many neighbours are strings, so a
  // swapped pair would still compile; keep this order and the struct's in step.
  return GhPull{*number,
                text_of(item, "title"),
                text_of(item, "state"),
                flag_of(item, "isDraft"),
                author_login(item),
                text_of(item, "headRefName"),
                text_of(item, "baseRefName"),
                text_of(item, "reviewDecision"),
                collect_labels(member(item, "labels")),
                text_of(item, "updatedAt"),
                text_of(item, "url")};
}

std::optional<GhIssue> read_issue_item(const Json& item) {
  const auto number = count_of(item, "number");
  if (!number) return std::nullopt;
  // Also filled by position. The body is part of the issue record itself, whereas a pull request's
  // body is read separately in GhRepo::pull.
  return GhIssue{*number,
                 text_of(item, "title"),
                 text_of(item, "state"),
                 author_login(item),
                 collect_labels(member(item, "labels")),
                 text_of(item, "updatedAt"),
                 text_of(item, "url"),
                 normalize_line_ends(text_of(item, "body"))};
}

}  // namespace korvo_client::github
