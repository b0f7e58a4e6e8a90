/*
 * Asks the daemon for mission control's data and reduces blocked agents' screens to one line each.
 * A refresh runs its requests in sequence: an optional "mission.refresh", the snapshot, then one
 * screen read per blocked row that has a pane, passed through question_of. Failing at either of
 * the first two steps ends the job, while a failed screen read costs just that row's question.
 * Nothing is kept between calls.
 */
#include "korvo/gui/jobs/mission_refresh.h"

#include "korvo/gui/jobs/snapshot_messages.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::jobs {
namespace {

// Counted in code points, not bytes: 160 letters "é" take 320 bytes.
constexpr std::size_t kQuestionCodePoints = 160;
constexpr std::uint16_t kQuestionLines = 8;

// `line` from its first letter or digit, at most kQuestionCodePoints long; none without one.
std::optional<std::string> question_in_line(std::string_view line) {
  namespace unicode = korvo_client::unicode;
  // Steps by whole decoded characters, so the cut below never starts inside a multi-byte one such
  // as a box-drawing border.
  std::size_t at = 0;
  while (at < line.size()) {
    const auto decoded = unicode::decode_at(line, at);
    // Alphabetic or numeric: the ASCII letters and digits among them.
    if (unicode::is_alphanumeric(decoded.code_point)) break;
    at += decoded.length;
  }
  if (at >= line.size()) return std::nullopt;
  std::size_t end = at;
  for (std::size_t taken = 0; end < line.size() && taken < kQuestionCodePoints; ++taken) {
    end += unicode::decode_at(line, end).length;
  }
  return std::string(line.substr(at, end - at));
}

}  // namespace

std::optional<std::string> question_of(std::string_view screen) {
  while (!screen.empty()) {
    const auto newline = screen.find('\n');
    std::string_view line = screen.substr(0, newline);
    // The last line has no newline and must empty the view: npos + 1 wraps to 0, which would yield
    // the same text again without end.
    screen = newline == std::string_view::npos ? std::string_view{} : screen.substr(newline + 1);
    // Trimming also removes the '\r' of a "\r\n" ending, which would otherwise stay at the end of
    // the question.
    if (auto question = question_in_line(korvo_client::unicode::trim_white_space(line))) {
      return question;
    }
  }
  return std::nullopt;
}

MissionMessage refresh_mission_job(ControlTarget target, std::uint64_t generation,
                                   bool ask_refresh) {
  namespace mission = korvo_client::mission;
  auto failed = [&](std::string text) {
    return MissionRefreshed{generation, std::unexpected(std::move(text))};
  };
  if (!target) return failed(std::string(kNoDaemon));
  if (ask_refresh) {
    auto refreshed = target->call("mission.refresh", mission::snapshot_params(true, std::nullopt));
    if (!refreshed) return failed(refreshed.error().message());
  }
  auto snapshot = mission::mission_snapshot(*target, true, std::nullopt);
  if (!snapshot) return failed(snapshot.error().message());
  MissionPicture picture{std::move(*snapshot), {}};
  for (const auto& row : picture.snapshot.rows) {
    // The comparison is exact, so a state of "Blocked" is passed over.
    if (row.state != "blocked" || !row.pane) continue;
    auto screen = mission::read_agent(*target, *row.pane, kQuestionLines);
    if (!screen) continue;
    if (auto question = question_of(*screen)) {
      picture.questions.insert_or_assign(*row.pane, std::move(*question));
    }
  }
  return MissionRefreshed{generation, std::move(picture)};
}

MissionMessage mission_budget_job(ControlTarget target) {
  if (!target) return MissionBudget{};
  auto budget = korvo_client::mission::mission_budget(*target);
  // A failed request and a budget that is not set look the same to the receiver.
  return MissionBudget{budget ? *budget : std::nullopt};
}

}  // namespace korvo::gui::jobs
