// korvo_client/github/records.h — the records of a checkout's pull requests and issues as gh
// reports them, and the readers that build them from gh's JSON. Texts hold what gh gives (states
// such as OPEN, ISO-8601 times), except that every body has its CR LF pairs made single line
// feeds; a missing text is empty, a missing count 0, a missing flag false.
//   auto labels = github::collect_labels(item["labels"]);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/json_fwd.h"

namespace korvo_client::github {

struct GhLabel {
  std::string name;
  std::string color;
  friend bool operator==(const GhLabel&, const GhLabel&) = default;
};

struct GhComment {
  std::string author;
  std::string body;
  std::string created_at;
  std::string url;
  friend bool operator==(const GhComment&, const GhComment&) = default;
};

struct GhChecks {
  std::uint32_t passed = 0;
  std::uint32_t failed = 0;
  std::uint32_t pending = 0;
  friend bool operator==(const GhChecks&, const GhChecks&) = default;
};

struct GhPull {
  std::uint64_t number = 0;
  std::string title;
  std::string state;
  bool draft = false;
  std::string author;
  std::string head;
  std::string base;
  std::string review;
  std::vector<GhLabel> labels;
  std::string updated_at;
  std::string url;
  friend bool operator==(const GhPull&, const GhPull&) = default;
};

struct GhPullDetail {
  GhPull pull;
  std::string body;
  std::vector<GhComment> comments;
  std::uint64_t additions = 0;
  std::uint64_t deletions = 0;
  std::uint64_t changed_files = 0;
  std::string mergeable;
  GhChecks checks;
};

struct GhIssue {
  std::uint64_t number = 0;
  std::string title;
  std::string state;
  std::string author;
  std::vector<GhLabel> labels;
  std::string updated_at;
  std::string url;
  std::string body;
  friend bool operator==(const GhIssue&, const GhIssue&) = default;
};

struct GhIssueDetail {
  GhIssue issue;
  std::vector<std::string> assignees;
  std::string created_at;
  std::vector<GhComment> comments;
};

// What a pull request from the checkout's branch would be.
struct GhPullDraft {
  std::string branch;
  std::string base;
  std::string title;
  std::vector<std::string> commits;  // subjects, newest first
  bool needs_push = true;
  std::optional<GhPull> existing;  // an open pull request from this branch
};

// A pull request just created.
struct GhCreatedPull {
  std::string url;                      // empty when gh printed none
  std::optional<std::uint64_t> number;  // none when the URL does not end in one
  bool pushed = false;                  // the branch was pushed first
};

// `text` with each CR LF pair made one LF; a lone CR stays.
std::string normalize_line_ends(std::string_view text);

// The "author" object's "login" when it is a non-empty text, else "ghost".
std::string author_login(const Json& value);
// Comments in order, minimized ones left out; an element that is not an object is a comment
// by "ghost" with empty texts.
std::vector<GhComment> collect_comments(const Json& array);
// Labels of objects whose "name" is a non-empty text, with "color" (empty when absent).
std::vector<GhLabel> collect_labels(const Json& array);
// The non-empty "login" texts of the array's objects.
std::vector<std::string> collect_logins(const Json& array);
// The passed, failed and pending counts of a "statusCheckRollup" array.
GhChecks count_checks(const Json& rollup);

// One item of `pr list` / `issue list` output; none when it has no number.
std::optional<GhPull> read_pull_item(const Json& item);
std::optional<GhIssue> read_issue_item(const Json& item);

}  // namespace korvo_client::github
