// korvo/gui/updater/feed.cpp — channel words, the feed's sources and the running release.
#include "korvo/gui/updater/feed.h"

#include <cstdlib>

#include "korvo_client/unicode.h"
#include "korvo_protocol/utf8.h"

// The release host and the key that signs releases are build settings (see CMakeLists.txt).
#ifndef KORVO_RELEASE_HOST
#error "KORVO_RELEASE_HOST must be defined by the build"
#endif
#ifndef KORVO_UPDATE_PUBLIC_KEY
#error "KORVO_UPDATE_PUBLIC_KEY must be defined by the build"
#endif

namespace korvo::gui::updater {
namespace {

using korvo_client::unicode::trim_white_space;

bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

}  // namespace

std::optional<std::string> env_nonblank(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  const std::string_view text(value);
  // Validity is tested first, so the trimming only ever sees well-formed UTF-8.
  if (!korvo_protocol::is_valid_utf8(text) || is_blank(text)) return std::nullopt;
  return std::string(text);
}

bool is_preview_channel(std::string_view name) {
  std::string word(trim_white_space(name));
  for (char& c : word) {
    // Changes ASCII letters only, whatever the locale; bytes of multi-byte UTF-8 characters lie
    // outside A to Z and pass unchanged.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  static constexpr std::string_view kPreviewWords[] = {
      "dev", "pre", "beta", "canary", "preview", "nightly", "prerelease", "pre-release"};
  for (const std::string_view w : kPreviewWords) {
    // The whole word must match: " Beta " becomes "beta" and is found, while "betas" is not.
    if (word == w) return true;
  }
  return false;
}

bool default_channel(std::string_view name) { return is_preview_channel(name); }

FeedConfig FeedConfig::resolve(std::string_view update_channel,
                               const std::optional<std::string>& update_feed_url) {
  FeedConfig feed;
  const auto channel = env_nonblank("KORVO_UPDATE_CHANNEL");
  // A set variable replaces the settings even with an unknown word: "stable" over a setting of
  // "beta" gives preview = false. The view points into `channel`, which must live through the
  // call.
  feed.preview = default_channel(channel ? std::string_view(*channel) : update_channel);
  if (auto url = env_nonblank("KORVO_UPDATE_FEED_URL")) {
    feed.feed_url = std::move(url);
  } else if (update_feed_url && !is_blank(*update_feed_url)) {
    feed.feed_url = update_feed_url;
  }
  feed.public_key = KORVO_UPDATE_PUBLIC_KEY;
  return feed;
}

std::string feed_url_for(const FeedConfig& feed) {
  // The blank test is repeated because a FeedConfig can be filled in directly, without resolve().
  if (feed.feed_url && !is_blank(*feed.feed_url)) return *feed.feed_url;
  std::string url = "https://";
  url += KORVO_RELEASE_HOST;
  url += feed.preview ? "/korvo/preview.json" : "/korvo/stable.json";
  return url;
}

EngineConfig current_release(const FeedConfig& feed) {
  EngineConfig config;
  config.public_key = feed.public_key;
  // An unparsable version becomes a default Version instead of failing the configuration.
  config.current_version = parse_version(kRunningVersion).value_or(Version{});
  config.require_signature = true;
  // All four members are strings, so a swapped order would still compile: URL, os, arch, format.
  config.source = ReleaseSource{feed_url_for(feed), "linux", "x86_64", "tar.gz"};
  return config;
}

}  // namespace korvo::gui::updater
