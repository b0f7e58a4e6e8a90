// korvo_client/github/state.cpp — the sorting of gh's failures, their advice and messages, and
// the readers of gh's output.
#include "korvo_client/github/state.h"

#include <fmt/format.h>

#include <array>

#include "korvo_client/github/run.h"
#include "korvo_client/json.h"
#include "korvo_client/unicode.h"

namespace korvo_client::github {
namespace {

// Turns the exit code and error output of a finished `gh` run into a GhState, and that into the
// text a person reads. from_failure picks the kind, advice words it, and failure_text joins the
// two, falling back to command_failure when the kind is plain Failed. parse_reply and header_pairs
// stand apart and read standard output. Nothing here runs a command or keeps state between calls.
std::string_view first_line_of(std::string_view text) {
  const auto end = text.find('\n');
  if (end == std::string_view::npos) return text;
  std::string_view line = text.substr(0, end);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// Case counts here, so callers pass lowered text and lower-case phrases.
bool has_phrase(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

GhState GhState::from_failure(std::optional<std::int32_t> code, std::string_view stderr_text) {
  // Trimming comes before the first line is taken, so leading blank lines cannot leave `first`
  // empty while gh did say something.
  const std::string_view t = unicode::trim_white_space(stderr_text);
  const std::string first(first_line_of(t));
  const std::string low = unicode::to_lower(t);
  // 127 is the shell's code for a command it cannot find.
  if (code == 127) return {Kind::NotInstalled, "", {}};
  // The script prints its own "no such directory: …" line with this code, so that line serves as
  // the message.
  if (code == 66) return {Kind::NoRepo, first, {}};
  if (has_phrase(low, "not a git repository")) {
    return {Kind::NoRepo, "This folder is not a git repository.", {}};
  }
  if (has_phrase(low, "no git remotes")) {
    return {Kind::NoRepo, "This repository has no remote to find a GitHub project from.", {}};
  }
  if (has_phrase(low, "none of the git remotes")) {
    return {Kind::NoRepo,
            "None of this repository's remotes point at a GitHub host `gh` is signed in to.",
            {}};
  }
  // These are tried after the repository phrases, so output holding both kinds of complaint is
  // sorted as NoRepo. The match runs over the whole output, yet only its first line is kept.
  constexpr std::array<std::string_view, 5> kSignedOut = {
      "gh auth login", "not logged in", "http 401", "bad credentials", "not logged into"};
  for (const auto phrase : kSignedOut) {
    if (has_phrase(low, phrase)) return {Kind::NotSignedIn, first, {}};
  }
  return {Kind::Failed, t.empty() ? std::string("gh failed without saying why.") : first, {}};
}

std::optional<std::string> GhState::advice() const {
  switch (kind) {
    case Kind::Ready:
      return std::nullopt;
    case Kind::NotInstalled:
      // On Linux the package manager's package stands where macOS would name Homebrew's.
      return fmt::format(
          "GitHub CLI is not installed on this machine. Install it from {} (`sudo apt install "
          "gh`), then run `gh auth login`.",
          kGhDownloadUrl);
    case Kind::NotSignedIn: {
      std::string advice =
          "GitHub CLI is not signed in on this machine. Run `gh auth login` in a terminal there.";
      if (!text.empty()) advice += " gh said: " + text;
      return advice;
    }
    case Kind::NoRepo:
    case Kind::Failed:
      return text;
  }
  // Reached only if `kind` holds a value outside the enumerators; without it such a value would
  // run off the end of the function.
  return text;
}

std::string failure_text(const GhOutput& output) {
  const GhState state = GhState::from_failure(output.code, output.stderr_text);
  // state.text holds just the first line for a plain failure, so the message is built again from
  // the full output.
  if (state.kind == GhState::Kind::Failed) return command_failure("gh", output);
  return state.advice().value_or("");
}

std::string command_failure(std::string_view tool, const GhOutput& output) {
  const std::string_view err = unicode::trim_white_space(output.stderr_text);
  if (!err.empty()) return std::string(err);
  std::string text = fmt::format("{} failed", tool);
  // A run ended by a signal has no code, and the message then stops at "gh failed".
  if (output.code) text += fmt::format(" (exit {})", *output.code);
  return text;
}

std::expected<Json, std::string> parse_reply(std::string_view stdout_text) {
  auto value = parse_json(stdout_text);
  if (!value) return std::unexpected("gh answered something unexpected: " + value.error());
  return std::move(*value);
}

std::vector<std::pair<std::string, std::string>> header_pairs(std::string_view head) {
  std::vector<std::pair<std::string, std::string>> pairs;
  while (!head.empty()) {
    const auto end = head.find('\n');
    // On a last line without a newline `end` is npos, and substr then takes all that is left; the
    // next line empties `head`, which ends the loop.
    std::string_view line = head.substr(0, end);
    head = end == std::string_view::npos ? std::string_view() : head.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Only the first colon splits, so `ETag: W/"a:b"` gives the value `W/"a:b"` whole.
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    pairs.emplace_back(unicode::trim_white_space(line.substr(0, colon)),
                       unicode::trim_white_space(line.substr(colon + 1)));
  }
  return pairs;
}

}  // namespace korvo_client::github
