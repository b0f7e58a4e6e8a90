// tools/update_tool/update_tool.cpp — the tool's words and what each runs of the engine.
#include "tools/update_tool/update_tool.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "korvo/gui/updater/dasko_install.h"
#include "korvo/gui/updater/dasko_release.h"
#include "korvo/gui/updater/download.h"
#include "korvo/gui/updater/engine.h"
#include "korvo/gui/updater/install.h"

namespace korvo::tools::update {
namespace {

namespace fs = std::filesystem;
namespace updater = korvo::gui::updater;

// Turns the command words into calls on the update engine, and the engine's answers into printed
// lines and an exit code. run() parses first, so a usage error costs no request. It hands the
// daemon words to run_daemon() and takes the feed words along one path: root check for an install,
// version check, download, install, leaving it as soon as the word asks for no more. Results go to
// `out`, usage and engine messages to `err`; `out` is flushed ahead of downloads and installs, so
// that a reader on a pipe sees the lines so far.
constexpr std::string_view kUsage =
    "usage: korvo-update-tool check|download|install --feed URL [--root DIR]\n"
    "       korvo-update-tool daemon-check|daemon-install\n";
// As often as the update window samples a download's progress.
constexpr std::chrono::milliseconds kProgressInterval{120};

struct Options {
  std::string command;
  std::string feed;
  std::optional<fs::path> root;
};

// Gives nullopt for whatever run() must answer with the usage text. Flags come in pairs after the
// command, so {"install", "--feed", "u", "--root", "r"} is read at i = 1 and i = 3. A flag given
// twice keeps its last value.
std::optional<Options> parse(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  Options options;
  options.command = args[0];
  // The daemon's release is the build's pin: there is nothing to choose.
  if (options.command == "daemon-check" || options.command == "daemon-install") {
    return args.size() == 1 ? std::optional(options) : std::nullopt;
  }
  if (options.command != "check" && options.command != "download" &&
      options.command != "install") {
    return std::nullopt;
  }
  // Kept apart from the string, so that an empty URL still counts as given and goes on to the
  // engine.
  bool have_feed = false;
  for (std::size_t i = 1; i < args.size(); i += 2) {
    // A flag at the end without a value is a usage error, and this test keeps args[i + 1] in
    // range.
    if (i + 1 >= args.size()) return std::nullopt;
    if (args[i] == "--feed") {
      options.feed = args[i + 1];
      have_feed = true;
    } else if (args[i] == "--root") {
      options.root = args[i + 1];
    } else {
      return std::nullopt;
    }
  }
  if (!have_feed) return std::nullopt;
  return options;
}

// Prints the progress at most every kProgressInterval; finish() prints figures held back.
class ProgressLines {
 public:
  explicit ProgressLines(std::FILE* out) : out_(out) {}

  // The figures are stored before the time check, so that a held-back call still leaves the newest
  // ones for finish(). With calls at 0, 50, 130 and 200 ms, those at 0 and 130 print at once and
  // finish() prints the figures from 200.
  void update(std::uint64_t received, std::uint64_t total) {
    received_ = received;
    total_ = total;
    const auto now = std::chrono::steady_clock::now();
    // last_ means nothing until a line has been printed, so the flag lets the first call through
    // at once.
    if (printed_once_ && now - last_ < kProgressInterval) {
      held_back_ = true;
      return;
    }
    print();
    last_ = now;
  }
  void finish() {
    if (held_back_) print();
  }

 private:
  void print() {
    fmt::print(out_, "progress: {}/{}\n", received_, total_);
    std::fflush(out_);
    printed_once_ = true;
    held_back_ = false;
  }

  std::FILE* out_;
  std::uint64_t received_ = 0;
  std::uint64_t total_ = 0;
  bool printed_once_ = false;
  bool held_back_ = false;
  std::chrono::steady_clock::time_point last_;
};

int failed(std::FILE* err, const updater::EngineError& error) {
  fmt::print(err, "{}\n", error.message());
  return 1;
}

std::string version_text(const std::optional<updater::Version>& version) {
  return version ? version->to_string() : "none";
}

// The pinned release against the installed daemon, and the project's newest release; with
// `install`, the pinned release installed when it is newer.
int run_daemon(bool install, std::FILE* out, std::FILE* err) {
  const auto installed = updater::daemon_version();
  fmt::print(out, "installed version: {}\n", version_text(installed));
  const updater::EngineConfig config = updater::daemon_engine_config(installed);
  // The answer has two layers: no outer value is a failed check, an empty inner optional means
  // nothing newer, and **found is the release itself.
  const auto found = updater::is_newer(config);
  if (!found) return failed(err, found.error());
  if (!install) {
    if (*found) {
      fmt::print(out, "update available: {} ({})\n", (*found)->version.to_string(),
                 (*found)->tag);
    } else {
      fmt::print(out, "up to date ({})\n", config.current_version.to_string());
    }
    // The answer about the pin is shown before the second lookup, which may have to wait. A
    // failure of that lookup is passed over: its line is an extra, and the exit code stays 0.
    std::fflush(out);
    if (const auto latest = updater::check_daemon_release()) {
      fmt::print(out, "newer release published: {}\n", latest->to_string());
    }
    return 0;
  }
  if (!*found) {
    fmt::print(out, "up to date ({})\n", config.current_version.to_string());
    return 0;
  }
  fmt::print(out, "update available: {} ({})\n", (*found)->version.to_string(), (*found)->tag);
  std::fflush(out);
  const auto path = updater::install_daemon(config, **found);
  if (!path) return failed(err, path.error());
  fmt::print(out, "installed: {}\n", path->string());
  return 0;
}

}  // namespace

int run(const std::vector<std::string>& args, std::string_view public_key, std::FILE* out,
        std::FILE* err) {
  const auto options = parse(args);
  if (!options) {
    fmt::print(err, "{}", kUsage);
    return 2;
  }
  if (options->command.starts_with("daemon-")) {
    return run_daemon(options->command == "daemon-install", out, err);
  }
  updater::FeedConfig feed;
  feed.feed_url = options->feed;
  feed.public_key = std::string(public_key);
  updater::EngineConfig config = updater::current_release(feed);
  config.install_root = options->root;
  const bool installing = options->command == "install";

  // A folder that cannot be replaced is known before anything is downloaded.
  if (installing) {
    // Only the failure matters here. Check and download skip this step, so they work where no
    // install could.
    if (auto root = updater::resolve_install_root(config); !root) return failed(err, root.error());
  }
  const auto found = updater::is_newer(config);
  if (!found) return failed(err, found.error());
  if (!*found) {
    fmt::print(out, "up to date ({})\n", config.current_version.to_string());
    return 0;
  }
  const updater::Release& release = **found;
  fmt::print(out, "update available: {} ({})\n", release.version.to_string(), release.tag);
  if (options->command == "check") return 0;
  std::fflush(out);

  ProgressLines progress(out);
  const auto file = updater::download(
      config, release, [&](std::uint64_t got, std::uint64_t total) { progress.update(got, total); });
  // Comes before the failure check, so that a broken download also shows how far it got.
  progress.finish();
  if (!file) return failed(err, file.error());
  fmt::print(out, "downloaded: {}\n", file->string());
  // A plain download keeps its file and folder, since the printed path is its result.
  if (!installing) return 0;
  std::fflush(out);

  const auto program = updater::install(config, *file);
  // The download folder was made for this run alone.
  std::error_code ec;
  // Runs before the result is looked at, so that a failed install leaves no download behind
  // either. With the error_code form a failed removal does not throw, and it leaves the exit code
  // alone.
  fs::remove_all(file->parent_path(), ec);
  if (!program) return failed(err, program.error());
  fmt::print(out, "installed: {}\n", program->string());
  return 0;
}

}  // namespace korvo::tools::update
