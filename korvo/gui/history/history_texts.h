// korvo/gui/history/history_texts.h — the texts the History tab makes of what git reported: the
// branch's ahead/behind caption, a commit's subject and body, its short id, the "author · time"
// line and the commit's totals. Pure functions.
//   status_caption(status);            // "↑2 ↓1"
//   auto [subject, body] = split_message(view.message);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "korvo_client/commit.h"
#include "korvo_client/git_status.h"

namespace korvo::gui::history {

// "↑{ahead}" when ahead, "↓{behind}" when behind, joined by one space; empty when neither.
std::string status_caption(const korvo_client::git_status::GitStatus& status);

// The branch label's name: "detached HEAD" for an empty branch name.
std::string branch_name(const korvo_client::git_status::GitStatus& status);

struct MessageParts {
  std::string subject;  // up to the first line break, trailing white space removed
  std::string body;     // after it, leading white space removed; empty without a break
  friend bool operator==(const MessageParts&, const MessageParts&) = default;
};
MessageParts split_message(std::string_view message);

// The first 7 characters of `sha`.
std::string short_sha(std::string_view sha);

// `first` and `second` joined with " · ", an empty part left out.
std::string joined_caption(std::string_view first, std::string_view second);

struct CommitTotals {
  std::size_t files = 0;
  std::uint64_t additions = 0;
  std::uint64_t deletions = 0;
};
CommitTotals commit_totals(const korvo_client::commit::CommitView& view);

// "1 file", else "{n} files".
std::string file_count_text(std::size_t files);
// "+{n}" and "−{n}" (U+2212).
std::string additions_text(std::uint64_t n);
std::string deletions_text(std::uint64_t n);

}  // namespace korvo::gui::history
