/*
 * Builds the History tab's strings from git's values alone, with no state kept between calls. Text
 * is cut on UTF-8 character boundaries, and empty parts leave no stray separators behind.
 */
#include "korvo/gui/history/history_texts.h"

#include <fmt/format.h>

namespace korvo::gui::history {
namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\f\v";

// Where the UTF-8 character starting at `at` ends; a stray continuation byte counts as one.
std::size_t next_character(std::string_view text, std::size_t at) {
  // Steps over the first byte unconditionally, so `at` must be below the size; the loop then skips
  // continuation bytes (10xxxxxx).
  ++at;
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return at;
}

}  // namespace

std::string status_caption(const korvo_client::git_status::GitStatus& status) {
  std::string out;
  if (status.ahead > 0) out = fmt::format("\u2191{}", status.ahead);
  if (status.behind > 0) {
    if (!out.empty()) out += ' ';
    out += fmt::format("\u2193{}", status.behind);
  }
  return out;
}

std::string branch_name(const korvo_client::git_status::GitStatus& status) {
  return status.branch.empty() ? std::string("detached HEAD") : status.branch;
}

MessageParts split_message(std::string_view message) {
  const std::size_t brk = message.find('\n');
  // Without a break `brk` is npos, and substr takes the whole message.
  std::string_view subject = message.substr(0, brk);
  const std::size_t last = subject.find_last_not_of(kWhiteSpace);
  subject = last == std::string_view::npos ? std::string_view{} : subject.substr(0, last + 1);
  if (brk == std::string_view::npos) return {std::string(subject), {}};
  std::string_view body = message.substr(brk + 1);
  // An all-blank body has to be caught here: substr at npos would throw out_of_range.
  const std::size_t first = body.find_first_not_of(kWhiteSpace);
  body = first == std::string_view::npos ? std::string_view{} : body.substr(first);
  return {std::string(subject), std::string(body)};
}

std::string short_sha(std::string_view sha) {
  std::size_t end = 0;
  // `n` counts characters while `end` is a byte offset: eight two-byte characters stop at byte 14,
  // and "abc" runs out at 3.
  for (int n = 0; n < 7 && end < sha.size(); ++n) end = next_character(sha, end);
  return std::string(sha.substr(0, end));
}

std::string joined_caption(std::string_view first, std::string_view second) {
  if (first.empty()) return std::string(second);
  if (second.empty()) return std::string(first);
  return fmt::format("{} \u00b7 {}", first, second);
}

CommitTotals commit_totals(const korvo_client::commit::CommitView& view) {
  // The sums start at zero, so a commit without files gives 0 files, +0 and −0.
  CommitTotals totals{view.files.size(), 0, 0};
  for (const auto& file : view.files) {
    totals.additions += file.additions;
    totals.deletions += file.deletions;
  }
  return totals;
}

std::string file_count_text(std::size_t files) {
  return fmt::format("{} {}", files, files == 1 ? "file" : "files");
}

std::string additions_text(std::uint64_t n) { return fmt::format("+{}", n); }
std::string deletions_text(std::uint64_t n) { return fmt::format("\u2212{}", n); }

}  // namespace korvo::gui::history
