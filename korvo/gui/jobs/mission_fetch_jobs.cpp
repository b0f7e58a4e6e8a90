/*
 * Polls the daemon for mission control: one job fetches the agents' snapshot and another the
 * budget. The fetch optionally refreshes first, then takes the snapshot, then reads the screens of
 * blocked agents one by one and reduces each to a single line of question text. Failures of the
 * refresh or the snapshot end the fetch, while a failed screen read costs just that question.
 * Replies carry the caller's generation number unchanged, on failure as well.
 */
#include "korvo/gui/jobs/mission_fetch_jobs.h"

#include "korvo_client/control.h"
#include "korvo_client/error.h"
#include "korvo_client/json.h"
#include "korvo_client/mission.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::jobs {
namespace {

namespace unicode = korvo_client::unicode;
namespace mission = korvo_client::mission;

// The screen lines a question is looked for in.
constexpr std::uint16_t kQuestionLines = 8;

// The byte offset of the first letter or digit of `line`, or none.
std::optional<std::size_t> first_alphanumeric(std::string_view line) {
  // Steps by whole characters, so the offset returned is where a character starts. For "│ ? Allow"
  // the bar takes 3 bytes and the space, "?" and space one each, so the result is 6.
  for (std::size_t at = 0; at < line.size();) {
    const unicode::Decoded c = unicode::decode_at(line, at);
    if (unicode::is_alphanumeric(c.code_point)) return at;
    at += c.length;
  }
  return std::nullopt;
}

// The first `chars` characters of `text`.
std::string_view first_chars(std::string_view text, std::size_t chars) {
  // `n` counts characters while `at` counts bytes: 160 characters of "é" give a cut at byte 320.
  // Text shorter than the limit is returned whole.
  std::size_t at = 0;
  for (std::size_t n = 0; n < chars && at < text.size(); ++n) {
    at += unicode::decode_at(text, at).length;
  }
  return text.substr(0, at);
}

MissionMessage fetch_failed(std::uint64_t generation, std::string text) {
  return MissionFetched{generation, std::unexpected(std::move(text))};
}

}  // namespace

std::optional<std::string> blocked_question(std::string_view screen) {
  while (!screen.empty()) {
    const std::size_t end = screen.find('\n');
    std::string_view line = screen.substr(0, end);
    // The test for npos matters: npos + 1 wraps to 0, so a last line without "\n" would be read
    // again forever. Emptying `screen` ends the loop after that line.
    screen = end == std::string_view::npos ? std::string_view{} : screen.substr(end + 1);
    line = unicode::trim_white_space(line);  // also the "\r" of a "\r\n" line end
    if (auto start = first_alphanumeric(line)) {
      return std::string(first_chars(line.substr(*start), kQuestionChars));
    }
  }
  return std::nullopt;
}

MissionMessage mission_fetch_job(ControlTarget target, std::uint64_t generation, bool refresh) {
  if (!target) return fetch_failed(generation, std::string(kNoDaemon));
  if (refresh) {
    // The refresh has to come before the snapshot for the snapshot to reflect it.
    auto refreshed = target->call("mission.refresh", mission::snapshot_params(true, std::nullopt));
    if (!refreshed) return fetch_failed(generation, refreshed.error().message());
  }
  auto snapshot = mission::mission_snapshot(*target, true, std::nullopt);
  if (!snapshot) return fetch_failed(generation, snapshot.error().message());
  MissionFetch fetch{.snapshot = *std::move(snapshot), .prompts = {}};
  for (const auto& row : fetch.snapshot.rows) {
    // A blocked row can lack a pane, as a resumable session does; there is then no screen to read,
    // and `row.pane` must not be dereferenced.
    if (row.state != "blocked" || !row.pane) continue;
    auto screen = mission::read_agent(*target, *row.pane, kQuestionLines);
    if (!screen) continue;
    if (auto question = blocked_question(*screen)) {
      // Prompts are keyed by pane, so if two rows name the same pane the later row's question
      // stays.
      fetch.prompts.insert_or_assign(*row.pane, *std::move(question));
    }
  }
  return MissionFetched{generation, std::move(fetch)};
}

MissionMessage mission_budget_job(ControlTarget target) {
  if (!target) return MissionBudgetRead{};
  auto budget = mission::mission_budget(*target);
  // `budget` is a result around an optional, so a successful read with no budget set and a failed
  // read both come out as none.
  return MissionBudgetRead{budget ? *budget : std::nullopt};
}

}  // namespace korvo::gui::jobs
