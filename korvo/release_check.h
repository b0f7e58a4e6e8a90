// korvo/release_check.h — `korvo --check-updates`: asks the release feed whether a newer client
// exists and prints the answer, resolving the feed exactly as the windows do (environment, then
// settings.json), with the command line's --channel and --feed-url on top. Nothing is downloaded.
//   auto ran = release_check::run(std::nullopt, "http://127.0.0.1:8000/m.json", stdout);
//   // prints "channel: stable", "source: manifest http://...", then "up to date (2026.11.2)"
#pragma once

#include <cstdio>
#include <expected>
#include <optional>
#include <string>

#include "korvo/cli.h"
#include "korvo/gui/updater/feed.h"

namespace korvo::release_check {

// The feed the check reads: FeedConfig::resolve of settings.json's update_channel and
// update_feed_url in the client's configuration directory (defaults when the file is missing or
// unreadable); then a given `channel` word chooses the channel (never an error) and a given
// `feed_url` replaces the feed URL, blank or not.
gui::updater::FeedConfig resolve_feed(const std::optional<std::string>& channel,
                                      const std::optional<std::string>& feed_url);

// Prints "channel: stable|preview" and "source: manifest <url>", runs the release check and
// prints "up to date (<version>)", or "update available: <version> (<tag>)", the first line of
// non-blank notes as "notes: ...", and the line on updating the daemon. A failed check is
// "update check failed: <engine error>". Blocks on the network.
std::expected<void, cli::Failure> report(const gui::updater::FeedConfig& feed, std::FILE* out);

// resolve_feed, then report.
std::expected<void, cli::Failure> run(const std::optional<std::string>& channel,
                                      const std::optional<std::string>& feed_url, std::FILE* out);

}  // namespace korvo::release_check
