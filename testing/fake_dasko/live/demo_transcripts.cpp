// testing/fake_dasko/live/demo_transcripts.cpp — a short agent history under the demo's HOME, in
// the lines Claude Code writes (the shape korvo_index's scan benchmark generates): a few
// sessions over the last days in the demo checkout, each a few turns with token usage, so that
// Search finds prompts and Insights has usage to count.
#include <fmt/format.h>

#include <ctime>
#include <fstream>

#include "korvo_client/json.h"
#include "testing/fake_dasko/live/demo_home.h"
#include "testing/fake_dasko/live/json_fields.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace fs = std::filesystem;
using korvo_client::Json;

constexpr std::string_view kModel = "claude-sonnet-4-5-20250929";

// The views point at string literals, so they stay valid for the whole run.
struct Turn {
  std::string_view prompt;
  std::string_view answer;
};

struct Session {
  std::string_view id;
  int hours_ago;
  std::vector<Turn> turns;
};

// UTC with the milliseconds fixed at zero; 0 gives 1970-01-01T00:00:00.000Z. struct tm counts
// years from 1900 and months from 0, hence the two additions.
std::string iso_time(std::uint64_t unix_seconds) {
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.000Z", tm.tm_year + 1900, tm.tm_mon + 1,
                     tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// Claude Code's project folder name: the working folder with every "/" and "." as "-".
std::string project_folder(const fs::path& cwd) {
  // For example /tmp/x/home/projects/weather-app becomes -tmp-x-home-projects-weather-app. The
  // leading dash comes from the first slash and stays.
  std::string out = cwd.string();
  for (char& c : out) {
    if (c == '/' || c == '.') c = '-';
  }
  return out;
}

// One record per line: dump() without an indent adds no line breaks, and those inside strings are
// escaped.
std::string line(Json value) { return value.dump() + "\n"; }

}  // namespace

std::expected<void, std::string> write_transcripts(const fs::path& home, const fs::path& cwd,
                                                   std::uint64_t now_unix) {
  // The first eight characters of each id must differ between sessions, because the message ids
  // below are built from them. The hours must not reach back before the Unix epoch, since the time
  // is unsigned.
  const std::vector<Session> sessions{
      {"5b1d0001-4c8e-4a77-9d2e-1f0a6b5c0001",
       70,
       {{"Read forecast.py and tell me what the app does",
         "It prints a two-day forecast for a city."},
        {"Split the parsing into its own module", "Done: parse.py holds parse_forecast and Day."}}},
      {"5b1d0002-4c8e-4a77-9d2e-1f0a6b5c0002",
       30,
       {{"Add a screenshot to the README", "Added docs/screenshot.png and linked it."},
        {"Why does the radar picture not show on GitHub?", "The path was relative to docs/."}}},
      {"5b1d0003-4c8e-4a77-9d2e-1f0a6b5c0003",
       4,
       {{"Sketch a radar view on a branch", "feature/radar has a first radar() stub."},
        {"Find the warmest day of the forecast", "warmest(days) picks the day with the top high."},
        {"Show the temperatures with a degree sign", "forecast.py now prints °C."}}},
  };
  // The folder is named after `cwd`, and each record repeats `cwd` in full, so both must come from
  // the same path.
  const fs::path folder = home / ".claude" / "projects" / project_folder(cwd);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec)
    return std::unexpected(fmt::format("cannot create {}: {}", folder.string(), ec.message()));
  for (const Session& s : sessions) {
    std::ofstream out(folder / fmt::format("{}.jsonl", s.id), std::ios::binary);
    // The session's first prompt; 70 hours back is `now_unix` less 252000 seconds. From here the
    // clock only moves forward, so the lines of a file are in time order.
    std::uint64_t at = now_unix - static_cast<std::uint64_t>(s.hours_ago) * 3600;
    int n = 0;
    for (const Turn& turn : s.turns) {
      // Unique by session and turn: the first turn of the first session gets u5b1d0001-0 for the
      // prompt and a5b1d0001-0 for the answer.
      const std::string user = fmt::format("u{}-{}", s.id.substr(0, 8), n);
      const std::string assistant = fmt::format("a{}-{}", s.id.substr(0, 8), n);
      out << line(
          json_object({{"parentUuid", nullptr},
                       {"isSidechain", false},
                       {"userType", "external"},
                       {"cwd", cwd.string()},
                       {"sessionId", s.id},
                       {"version", "2.0.1"},
                       {"gitBranch", "main"},
                       {"type", "user"},
                       {"message", json_object({{"role", "user"}, {"content", turn.prompt}})},
                       {"uuid", user},
                       {"timestamp", iso_time(at)}}));
      // The answer comes 40 seconds after its prompt.
      at += 40;
      // Points back to the prompt through parentUuid, while each prompt has a null parent, so
      // every turn is a pair of its own. Token counts grow with the turn: the first has 1200
      // input, 24000 cache-read and 180 output tokens, the third 1800, 26000 and 260.
      out << line(Json{
          {"parentUuid", user},
          {"isSidechain", false},
          {"cwd", cwd.string()},
          {"sessionId", s.id},
          {"type", "assistant"},
          {"message",
           json_object(
               {{"id", fmt::format("msg_{}_{}", s.id.substr(0, 8), n)},
                {"type", "message"},
                {"role", "assistant"},
                {"model", kModel},
                {"content", Json::array({json_object({{"type", "text"}, {"text", turn.answer}})})},
                {"stop_reason", "end_turn"},
                {"usage", json_object({{"input_tokens", 1200 + 300 * n},
                                       {"cache_creation_input_tokens", 800},
                                       {"cache_read_input_tokens", 24000 + 1000 * n},
                                       {"output_tokens", 180 + 40 * n},
                                       {"service_tier", "standard"}})}})},
          {"uuid", assistant},
          {"timestamp", iso_time(at)}});
      // With the 40 seconds above, turns start 240 seconds apart; the third one begins 480 seconds
      // into its session.
      at += 200;
      ++n;
    }
    // A stream that failed to open or to write stays failed, so one check after the turns is
    // enough for the session. Transcripts written before it remain on disk.
    if (!out) return std::unexpected(fmt::format("cannot write the transcript {}", s.id));
  }
  return {};
}

}  // namespace korvo_testing::fake_dasko::live
