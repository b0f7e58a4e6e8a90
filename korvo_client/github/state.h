// korvo_client/github/state.h — what a failed `gh` run means: the state of the GitHub command
// line tool for a folder (missing, signed out, no usable repository, another failure, or ready),
// the one sentence of advice a person reads for it, the message of any failed tool run, and the
// readers of gh's standard output (one JSON value; the head of an `api -i` reply).
//   auto state = GhState::from_failure(out.code, out.stderr_text);
//   if (auto advice = state.advice()) show(*advice);
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo_client/json_fwd.h"

namespace korvo_client::github {

struct GhOutput;

// Where GitHub CLI's releases are downloaded, named in the advice for a missing `gh`.
inline constexpr std::string_view kGhDownloadUrl = "https://cli.github.com";

// The facts of the repository a ready checkout belongs to.
struct GhRepoInfo {
  std::string name;  // owner/name
  std::string url;
  std::string default_branch;
  bool can_write = false;
  bool issues_enabled = true;

  friend bool operator==(const GhRepoInfo&, const GhRepoInfo&) = default;
};

struct GhState {
  enum class Kind { NotInstalled, NotSignedIn, NoRepo, Failed, Ready };

  Kind kind = Kind::Failed;
  // NotSignedIn: the first line of gh's error output (may be empty); NoRepo, Failed: the
  // message; otherwise empty.
  std::string text;
  GhRepoInfo repo;  // Ready only

  // The state of a failed run from its exit code and standard error: 127 is NotInstalled and
  // 66 (the script's missing folder) NoRepo, whatever gh said; then gh's known complaints.
  static GhState from_failure(std::optional<std::int32_t> code, std::string_view stderr_text);

  // The sentence a person reads; none for Ready.
  std::optional<std::string> advice() const;

  friend bool operator==(const GhState&, const GhState&) = default;
};

// The message of a `gh` run that did not exit with 0: command_failure for a plain failure (all
// of gh's error output), else the state's advice.
std::string failure_text(const GhOutput& output);

// The message of a failed run of `tool`: its trimmed standard error, or "{tool} failed" with
// " (exit N)" when the exit code is known.
std::string command_failure(std::string_view tool, const GhOutput& output);

// The whole standard output as one JSON value, or "gh answered something unexpected: …".
std::expected<Json, std::string> parse_reply(std::string_view stdout_text);

// The (name, value) pairs of a reply head, in order, both trimmed; lines without a colon (the
// status line, blank lines) are skipped.
std::vector<std::pair<std::string, std::string>> header_pairs(std::string_view head);

}  // namespace korvo_client::github
