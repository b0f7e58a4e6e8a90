// tools/update_tool/update_tool.cpp — the tool's words and what each runs of the engine.
#include "tools/update_tool/update_tool.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "korvo/gui/updater/download.h"
#include "korvo/gui/updater/engine.h"
#include "korvo/gui/updater/install.h"

namespace korvo::tools::update {
namespace {

namespace fs = std::filesystem;
namespace updater = korvo::gui::updater;

constexpr std::string_view kUsage =
    "usage: korvo-update-tool check|download|install --feed URL [--root DIR]\n";
// As often as the update window samples a download's progress.
constexpr std::chrono::milliseconds kProgressInterval{120};

struct Options {
  std::string command;
  std::string feed;
  std::optional<fs::path> root;
};

std::optional<Options> parse(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  Options options;
  options.command = args[0];
  if (options.command != "check" && options.command != "download" &&
      options.command != "install") {
    return std::nullopt;
  }
  bool have_feed = false;
  for (std::size_t i = 1; i < args.size(); i += 2) {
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

  void update(std::uint64_t received, std::uint64_t total) {
    received_ = received;
    total_ = total;
    const auto now = std::chrono::steady_clock::now();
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

}  // namespace

int run(const std::vector<std::string>& args, std::string_view public_key, std::FILE* out,
        std::FILE* err) {
  const auto options = parse(args);
  if (!options) {
    fmt::print(err, "{}", kUsage);
    return 2;
  }
  updater::FeedConfig feed;
  feed.feed_url = options->feed;
  feed.public_key = std::string(public_key);
  updater::EngineConfig config = updater::current_release(feed);
  config.install_root = options->root;
  const bool installing = options->command == "install";

  // A folder that cannot be replaced is known before anything is downloaded.
  if (installing) {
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
  progress.finish();
  if (!file) return failed(err, file.error());
  fmt::print(out, "downloaded: {}\n", file->string());
  if (!installing) return 0;
  std::fflush(out);

  const auto program = updater::install(config, *file);
  // The download folder was made for this run alone.
  std::error_code ec;
  fs::remove_all(file->parent_path(), ec);
  if (!program) return failed(err, program.error());
  fmt::print(out, "installed: {}\n", program->string());
  return 0;
}

}  // namespace korvo::tools::update
