// Tests of what a failed gh run means: its state, the advice, the failure messages, and the
// readers of gh's output.
#include "korvo_client/github/state.h"

#include <gtest/gtest.h>

#include "korvo_client/github/run.h"
#include "korvo_client/json.h"

namespace korvo_client::github {
namespace {

using Kind = GhState::Kind;

// Pins down how failed runs are sorted and worded, and how gh's output is read, on fixed strings
// without starting a process. The sorting and advice tests walk tables of cases, so a new
// complaint or kind is covered by adding a row. Expected messages are written out in full, which
// means that rewording one in the code fails here until the row follows.
TEST(GhStateFromFailure, SortsByExitCodeThenByWhatGhSaid) {
  const struct {
    std::optional<std::int32_t> code;
    std::string_view err;
    Kind kind;
    std::string_view text;
  } kCases[] = {
      {127, "gh auth login", Kind::NotInstalled, ""},
      {66, "no such directory: /x/y\n", Kind::NoRepo, "no such directory: /x/y"},
      {1, "fatal: Not a Git Repository", Kind::NoRepo, "This folder is not a git repository."},
      {1, "no git remotes found", Kind::NoRepo,
       "This repository has no remote to find a GitHub project from."},
      {1, "none of the git remotes configured for this repository point to a known GitHub host",
       Kind::NoRepo,
       "None of this repository's remotes point at a GitHub host `gh` is signed in to."},
      {4, "  To get started, please run:  gh auth login\r\nsecond line\n", Kind::NotSignedIn,
       "To get started, please run:  gh auth login"},
      {1, "HTTP 401: Bad credentials", Kind::NotSignedIn, "HTTP 401: Bad credentials"},
      {std::nullopt, "You are not logged into any GitHub hosts.", Kind::NotSignedIn,
       "You are not logged into any GitHub hosts."},
      {1, "GraphQL: Something broke\nat line 2", Kind::Failed, "GraphQL: Something broke"},
      {1, " \n", Kind::Failed, "gh failed without saying why."},
  };
  // The 127 row carries text that alone would mean NotSignedIn, so it proves that the exit code
  // wins. The row with code 4 has leading spaces and a CRLF, and shows that both are gone from the
  // kept line.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.err);
    const GhState state = GhState::from_failure(c.code, c.err);
    EXPECT_EQ(state.kind, c.kind);
    EXPECT_EQ(state.text, c.text);
  }
}

TEST(GhStateAdvice, OneSentencePerStateAndNoneWhenReady) {
  // NotSignedIn appears twice because its advice gains a "gh said:" part only when there is text
  // to quote.
  const struct {
    GhState state;
    std::optional<std::string> want;
  } kCases[] = {
      {{Kind::Ready, "", {"o/n", "u", "main", true, true}}, std::nullopt},
      {{Kind::NotInstalled, "", {}},
       "GitHub CLI is not installed on this machine. Install it from https://cli.github.com "
       "(`sudo apt install gh`), then run `gh auth login`."},
      {{Kind::NotSignedIn, "", {}},
       "GitHub CLI is not signed in on this machine. Run `gh auth login` in a terminal there."},
      {{Kind::NotSignedIn, "run gh auth login", {}},
       "GitHub CLI is not signed in on this machine. Run `gh auth login` in a terminal there. "
       "gh said: run gh auth login"},
      {{Kind::NoRepo, "no such directory: /a", {}}, "no such directory: /a"},
      {{Kind::Failed, "boom", {}}, "boom"},
  };
  for (const auto& c : kCases) {
    // Names the failing row by its kind's number, since a state has no text form here.
    SCOPED_TRACE(static_cast<int>(c.state.kind));
    EXPECT_EQ(c.state.advice(), c.want);
  }
}

TEST(FailureText, PlainFailuresShowAllOfStderrOthersTheAdvice) {
  EXPECT_EQ(failure_text({"", "", 1}), "gh failed (exit 1)");
  // Both lines survive, though GhState::text would hold only "line one".
  EXPECT_EQ(failure_text({"", "line one\nline two\n", 1}), "line one\nline two");
  EXPECT_EQ(failure_text({"", "fatal: not a git repository", 128}),
            "This folder is not a git repository.");
  // With neither error output nor an exit code, the tool's name is all there is to report.
  EXPECT_EQ(command_failure("git", {"", "", std::nullopt}), "git failed");
  // Blank error output counts as none, so the exit code is shown instead. The tool name may be
  // several words.
  EXPECT_EQ(command_failure("gh pr create", {"", "  \n", 2}), "gh pr create failed (exit 2)");
}

TEST(ParseReply, TheWholeOutputIsOneJsonValue) {
  const auto ok = parse_reply(R"({"b":1,"a":2})");
  ASSERT_TRUE(ok);
  // Key b stays ahead of a: the parsed value keeps the order of the text and does not sort its
  // keys.
  EXPECT_EQ(ok->dump(), R"({"b":1,"a":2})");
  // Empty output is an error too, not an empty value, and so is a valid object followed by more
  // text.
  for (const std::string_view bad : {"", "not json", R"({"a":1} trailing)"}) {
    SCOPED_TRACE(bad);
    const auto fails = parse_reply(bad);
    ASSERT_FALSE(fails);
    EXPECT_TRUE(fails.error().starts_with("gh answered something unexpected: ")) << fails.error();
  }
}

TEST(HeaderPairs, SkipsLinesWithoutAColonAndSplitsAtTheFirst) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // The status line has no colon and is dropped, as is the blank line. X-Empty has a colon with
  // nothing after it, so it stays as a pair with an empty value.
  EXPECT_EQ(header_pairs("HTTP/2.0 200 OK\r\nETag: W/\"a:b\"\r\nX-Empty:\r\n\r\n"),
            (Pairs{{"ETag", "W/\"a:b\""}, {"X-Empty", ""}}));
}

}  // namespace
}  // namespace korvo_client::github
