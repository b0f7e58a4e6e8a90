// korvo/release_check.cpp — the release check of the command line.
#include "korvo/release_check.h"

#include <fmt/format.h>

#include "korvo/gui/updater/engine.h"
#include "korvo/settings.h"
#include "korvo_client/discovery.h"
#include "korvo_client/unicode.h"

namespace korvo::release_check {
namespace {

namespace updater = gui::updater;

// Printed only after an available update. The test spells out the same text, so a change of
// wording has to be made in both places.
constexpr std::string_view kDaskoLine =
    "Dasko updates separately: run `dasko update` and `dasko server restart` for the local "
    "daemon, and re-run `dasko machine enable <id> --install` for saved machines.";

// The text before the first line feed, without a carriage return that ends it.
std::string_view first_line(std::string_view text) {
  // Without a line feed `find` gives npos and `substr` takes the whole text. "Faster
  // panes\r\nMore" becomes "Faster panes". The result is a view into the caller's text and must
  // not outlive it.
  std::string_view line = text.substr(0, text.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

updater::FeedConfig resolve_feed(const std::optional<std::string>& channel,
                                 const std::optional<std::string>& feed_url) {
  const auto settings = settings::Settings::read_file(korvo_client::discovery::korvo_config_dir());
  updater::FeedConfig feed =
      updater::FeedConfig::resolve(settings.update_channel, settings.update_feed_url);
  // Set after `resolve`, so the given word beats the environment and the settings. A word that
  // names no preview channel selects stable: "foo" turns off a "beta" from settings.json.
  if (channel) feed.preview = updater::is_preview_channel(*channel);
  if (feed_url) feed.feed_url = *feed_url;
  return feed;
}

std::expected<void, cli::Failure> report(const updater::FeedConfig& feed, std::FILE* out) {
  // The source line and the check both use this one `config`, so the manifest printed is the one
  // that is asked.
  const updater::EngineConfig config = updater::current_release(feed);
  fmt::print(out, "channel: {}\n", feed.preview ? "preview" : "stable");
  fmt::print(out, "source: manifest {}\n", std::get<updater::ReleaseSource>(config.source).manifest_url);
  // The lines so far stay readable while the check waits on the network.
  std::fflush(out);
  // There are three outcomes: an error, no newer release, or a release. The error goes to the
  // caller, and the two lines already printed stay in `out`.
  const auto found = updater::is_newer(config);
  if (!found) {
    return std::unexpected(
        cli::Failure{{fmt::format("update check failed: {}", found.error().message())}});
  }
  if (!*found) {
    fmt::print(out, "up to date ({})\n", config.current_version.to_string());
    return {};
  }
  const updater::Release& release = **found;
  fmt::print(out, "update available: {} ({})\n", release.version.to_string(), release.tag);
  // Trimming only decides whether there is anything to print; the line itself comes from the
  // untrimmed notes. Notes of "\nSecond" therefore print an empty "notes: " line.
  if (release.notes && !korvo_client::unicode::trim_white_space(*release.notes).empty()) {
    fmt::print(out, "notes: {}\n", first_line(*release.notes));
  }
  fmt::print(out, "{}\n", kDaskoLine);
  return {};
}

std::expected<void, cli::Failure> run(const std::optional<std::string>& channel,
                                      const std::optional<std::string>& feed_url, std::FILE* out) {
  return report(resolve_feed(channel, feed_url), out);
}

}  // namespace korvo::release_check
