// korvo_client/git_status.cpp — "git.status" and "git.log": params, lenient reading of their
// results, and the split of git's ref decorations.
#include "korvo_client/git_status.h"

#include <algorithm>
#include <limits>

#include "korvo_client/control.h"
#include "korvo_client/error.h"
#include "korvo_client/internal/json_read.h"
#include "korvo_client/internal/utf8.h"

namespace korvo_client::git_status {
namespace {

namespace json_read = internal::json_read;

constexpr std::uint32_t kMaxCount = std::numeric_limits<std::uint32_t>::max();

// A count that a daemon may report beyond 32 bits (a long-diverged branch): capped, not wrapped,
// so that "far ahead" never reads as "barely ahead".
std::uint32_t capped_count(const Json& obj, std::string_view key) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(
      json_read::unsigned_int<std::uint64_t>(obj, key).value_or(0), kMaxCount));
}

std::optional<GitCommit> read_commit(const Json& row) {
  auto sha = json_read::optional_text(row, "sha");
  if (!sha) return std::nullopt;
  GitCommit commit;
  commit.sha = std::move(*sha);
  commit.subject = json_read::text(row, "subject");
  commit.author = json_read::text(row, "author");
  commit.when = json_read::text(row, "when");
  if (auto refs = json_read::optional_text(row, "refs")) commit.refs = parse_refs(*refs);
  return commit;
}

GitRef classify(std::string_view segment) {
  constexpr std::string_view kHeadArrow = "HEAD -> ";
  constexpr std::string_view kTag = "tag: ";
  if (segment.size() > 7 && segment.starts_with(kHeadArrow)) {
    return {std::string(segment.substr(kHeadArrow.size())), RefKind::Head};
  }
  if (segment == "HEAD") return {"HEAD", RefKind::Head};
  if (segment.starts_with(kTag)) return {std::string(segment.substr(kTag.size())), RefKind::Tag};
  return {std::string(segment), RefKind::Branch};
}

}  // namespace

std::vector<GitRef> parse_refs(std::string_view refs) {
  std::string_view rest = internal::trim_white_space(refs);
  while (rest.starts_with('(')) rest.remove_prefix(1);
  while (rest.ends_with(')')) rest.remove_suffix(1);
  std::vector<GitRef> out;
  while (true) {
    const auto comma = rest.find(',');
    std::string_view segment = internal::trim_white_space(rest.substr(0, comma));
    if (!segment.empty()) out.push_back(classify(segment));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return out;
}

std::optional<GitStatus> read_git_status(const Json& result) {
  if (json_read::member(result, "branch") == nullptr) return std::nullopt;
  GitStatus status;
  status.branch = json_read::text(result, "branch");
  status.upstream = json_read::non_empty_text(result, "upstream");
  status.ahead = capped_count(result, "ahead");
  status.behind = capped_count(result, "behind");
  if (const Json* stashes = json_read::array(result, "stashes")) {
    status.stashes = static_cast<std::uint32_t>(std::min<std::size_t>(stashes->size(), kMaxCount));
  }
  return status;
}

std::vector<GitCommit> read_git_log(const Json& result) {
  return json_read::object_rows(result, "commits", read_commit);
}

std::expected<GitStatus, Error> git_status(ControlClient& client) {
  auto result = client.request("git.status", Json::object());
  if (!result) return std::unexpected(result.error());
  auto status = read_git_status(*result);
  if (!status) return std::unexpected(Error(error::Control{"git.status: unrecognized reply"}));
  return *std::move(status);
}

std::expected<std::vector<GitCommit>, Error> git_log(ControlClient& client, std::uint32_t count) {
  Json params = Json::object();
  params["n"] = count;
  auto result = client.request("git.log", params);
  if (!result) return std::unexpected(result.error());
  return read_git_log(*result);
}

}  // namespace korvo_client::git_status
