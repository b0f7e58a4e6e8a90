// testing/fake_dasko/live/demo_checkout.cpp — the demo's git checkout, made on the spot: a small
// weather app with three commits on main, a branch with one more, a staged change, an unstaged
// change, an untracked file, a README and two pictures.
#include <fmt/format.h>

#include <chrono>
#include <fstream>

#include "testing/fake_dasko/live/demo_home.h"
#include "testing/fake_dasko/live/git_run.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace fs = std::filesystem;

// The picture link must match the path that the history below writes, docs/radar.svg.
constexpr std::string_view kReadme = R"(# Weather app

A small command-line forecast, the demo checkout of korvo's fake daemon.

## Running it

```sh
python3 forecast.py Berlin
```

## Layout

| file | what |
|---|---|
| `forecast.py` | the command line |
| `parse.py` | reads the service's answer |
| `docs/` | pictures for this page |

![radar](docs/radar.svg)
)";

// The marker C") in the print line is searched for when the unstaged change is made, so its first
// occurrence has to stay there.
constexpr std::string_view kForecast = R"(import sys

from parse import parse_forecast


def main(city):
    answer = {"city": city, "days": [{"high": 21, "low": 12}, {"high": 19, "low": 11}]}
    for day in parse_forecast(answer):
        print(f"{city}: {day.low}..{day.high} C")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "Berlin")
)";

constexpr std::string_view kParse = R"(from dataclasses import dataclass


@dataclass
class Day:
    high: int
    low: int


def parse_forecast(answer):
    return [Day(d["high"], d["low"]) for d in answer["days"]]
)";

constexpr std::string_view kRadarSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="160" height="160" viewBox="0 0 160 160">
  <circle cx="80" cy="80" r="70" fill="#0b2030" stroke="#7aa2f7" stroke-width="3"/>
  <circle cx="80" cy="80" r="45" fill="none" stroke="#2e5a78" stroke-width="2"/>
  <circle cx="80" cy="80" r="20" fill="none" stroke="#2e5a78" stroke-width="2"/>
  <path d="M80 80 L140 50 A70 70 0 0 1 150 80 Z" fill="#9ece6a" opacity="0.7"/>
  <circle cx="118" cy="62" r="6" fill="#e0af68"/>
</svg>
)";

std::expected<void, std::string> write(const fs::path& file, std::string_view text) {
  std::error_code ec;
  // The error code is not looked at: without the folder the stream fails to open, and the check
  // below reports that.
  fs::create_directories(file.parent_path(), ec);
  // Binary mode keeps the bytes as they are, which the PNG needs.
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out) return std::unexpected(fmt::format("cannot write {}", file.string()));
  return {};
}

// A step of the demo's history; the reason names the command that failed.
std::expected<void, std::string> git(const fs::path& folder, std::vector<std::string> args,
                                     std::chrono::system_clock::time_point when) {
  // Git reads "@seconds +0000" as a Unix time in UTC. A step of 72h gives the current time less
  // 259200 seconds.
  const std::string date = fmt::format(
      "@{} +0000",
      std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count());
  // Name, address and both dates come from the environment, so a commit works on a machine where
  // git has no identity set up. The last two entries keep the system's and the user's git settings
  // out, such as commit signing or another default for line endings.
  const std::vector<std::pair<std::string, std::string>> env{
      {"GIT_AUTHOR_NAME", "Ada Demo"},    {"GIT_AUTHOR_EMAIL", "ada@demo.invalid"},
      {"GIT_COMMITTER_NAME", "Ada Demo"}, {"GIT_COMMITTER_EMAIL", "ada@demo.invalid"},
      {"GIT_AUTHOR_DATE", date},          {"GIT_COMMITTER_DATE", date},
      {"GIT_CONFIG_NOSYSTEM", "1"},       {"GIT_CONFIG_GLOBAL", "/dev/null"}};
  // Only the subcommand goes into the reason, for example "git commit", followed by the folder and
  // git's own error.
  const std::string words = fmt::format("git {}", args.front());
  if (auto done = git_output(folder, args, env); !done) {
    return std::unexpected(fmt::format("{} in {}: {}", words, folder.string(), done.error()));
  }
  return {};
}

}  // namespace

std::expected<void, std::string> make_demo_checkout(const fs::path& folder) {
  using namespace std::chrono_literals;
  // Taken once, so that the ages of all the steps count from the same moment.
  const auto now = std::chrono::system_clock::now();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec)
    return std::unexpected(fmt::format("cannot create {}: {}", folder.string(), ec.message()));
  const auto picture = gradient_png(96, 64);
  // The steps hold views of their texts, so this string must live as long as `history`. It is
  // built from a range, which keeps the zero bytes inside the PNG.
  const std::string png(picture.begin(), picture.end());
  struct Step {
    std::vector<std::pair<std::string, std::string_view>> files;
    std::vector<std::vector<std::string>> commands;
    std::chrono::hours ago;
  };
  // Oldest first, because each commit builds on the one before. The last step creates its branch
  // before adding radar.py, so the file is committed there only, and the final checkout of main
  // takes it out of the working folder again.
  const Step history[] = {
      {{{"README.md", kReadme}, {"forecast.py", kForecast}},
       {{"init", "--quiet", "--initial-branch=main"},
        {"add", "--all"},
        {"commit", "--quiet", "-m", "Start the weather app"}},
       72h},
      {{{"parse.py", kParse}, {"docs/radar.svg", kRadarSvg}},
       {{"add", "--all"}, {"commit", "--quiet", "-m", "Read the forecast into days"}},
       50h},
      {{{"docs/screenshot.png", png}},
       {{"add", "--all"}, {"commit", "--quiet", "-m", "Add a screenshot to the README"}},
       26h},
      {{{"radar.py", "def radar():\n    return \"radar map coming soon\"\n"}},
       {{"checkout", "--quiet", "-b", "feature/radar"},
        {"add", "--all"},
        {"commit", "--quiet", "-m", "Sketch the radar view"},
        {"checkout", "--quiet", "main"}},
       5h},
  };
  // A step's files are written before its commands, since "add --all" picks up what is on disk.
  // The first failure ends the whole build and leaves what was made so far.
  for (const Step& step : history) {
    for (const auto& [name, text] : step.files) {
      if (auto ok = write(folder / name, text); !ok) return ok;
    }
    for (const auto& command : step.commands) {
      if (auto ok = git(folder, command, now - step.ago); !ok) return ok;
    }
  }
  // Work in progress: a staged change, an unstaged change and a new file.
  std::string parse(kParse);
  // The new function is written and added but not committed, which makes it the staged change. The
  // add names this one file, so nothing else can slip into the index.
  parse += "\n\ndef warmest(days):\n    return max(days, key=lambda d: d.high)\n";
  if (auto ok = write(folder / "parse.py", parse); !ok) return ok;
  if (auto ok = git(folder, {"add", "parse.py"}, now); !ok) return ok;
  std::string forecast(kForecast);
  // Swaps three characters for the same ones with a degree sign in front, so a line reads "Berlin:
  // 12..21 °C". If the marker were not found, replace() would throw. The file is not added
  // afterwards, which leaves the change unstaged.
  forecast.replace(forecast.find("C\")"), 3, "°C\")");
  if (auto ok = write(folder / "forecast.py", forecast); !ok) return ok;
  // Never added to git, so it shows up as the untracked file.
  return write(folder / "NOTES.md", "# Ideas\n\n- a radar map\n- hourly rain\n");
}

}  // namespace korvo_testing::fake_dasko::live
