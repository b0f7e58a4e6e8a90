// korvo/gui/updater/feed.h — which release feed the client reads: the channel (stable or
// preview), the manifest URL and which source wins (environment, then settings, then the built-in
// feed of the channel), and the engine configuration for the running client. The windows and the
// command line's release check resolve their feed here, so both read the same one.
//   auto feed = FeedConfig::resolve(settings.update_channel, settings.update_feed_url);
//   auto found = is_newer(current_release(feed));
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "korvo/gui/updater/version.h"
#include "korvo_client/version.h"

namespace korvo::gui::updater {

// The running client's version. A text that does not parse counts as 0.0.0.
inline constexpr std::string_view kRunningVersion = korvo_client::kClientVersion;

// True when the trimmed, ASCII-lower-cased name is one of "dev", "pre", "beta", "canary",
// "preview", "nightly", "prerelease" or "pre-release"; every other name (also "" and "stable")
// names the stable channel.
bool is_preview_channel(std::string_view name);

// The channel that a channel word chooses: true for preview (the same rule as
// is_preview_channel).
bool default_channel(std::string_view name);

struct FeedConfig {
  std::optional<std::string> feed_url;  // an explicit manifest URL, kept untrimmed
  std::string public_key;               // the minisign key that verifies releases (56 Base64)
  bool preview = false;

  // From the settings' channel word and feed URL. KORVO_UPDATE_CHANNEL, when set to valid UTF-8
  // that is not blank, chooses the channel instead of the settings; KORVO_UPDATE_FEED_URL, when
  // set to valid UTF-8 that is not blank, is the feed URL, else the settings' URL when not blank,
  // else none. The key is always the built-in one. Reads the environment.
  static FeedConfig resolve(std::string_view update_channel,
                            const std::optional<std::string>& update_feed_url);

  friend bool operator==(const FeedConfig&, const FeedConfig&) = default;
};

// The configured feed URL when it is not blank (untrimmed), else the channel's built-in manifest:
// "https://<release host>/korvo/stable.json" or ".../preview.json".
std::string feed_url_for(const FeedConfig& feed);

// The value of the environment variable `name` when it is set, valid UTF-8 and not blank after
// trimming; untrimmed. Reads the environment.
std::optional<std::string> env_nonblank(const char* name);

// Where a release comes from and which of its assets fits this machine: a manifest that the
// check GETs. An empty os, arch or format matches any asset.
struct ReleaseSource {
  std::string manifest_url;
  std::string os;
  std::string arch;
  std::string format;
};

// The daemon's release source: the release pinned in this build (dasko_release.h), answered
// without a request.
struct DaskoReleaseSource {};

using EngineSource = std::variant<ReleaseSource, DaskoReleaseSource>;

// What the update engine is given. Shared read-only between threads once built.
struct EngineConfig {
  std::string public_key;  // empty: no key configured
  Version current_version;
  bool require_signature = true;
  bool require_sha256 = false;
  EngineSource source;
  // The program folder that install replaces; unset: the folder of the running program.
  std::optional<std::filesystem::path> install_root;
  // Where download stores the asset; unset: a new default_download_folder() for each download.
  std::optional<std::filesystem::path> download_folder;
};

// The running client's configuration: kRunningVersion, a required minisign signature with the
// feed's key, and the manifest of feed_url_for choosing the "linux" / "x86_64" / "tar.gz" asset.
EngineConfig current_release(const FeedConfig& feed);

}  // namespace korvo::gui::updater
