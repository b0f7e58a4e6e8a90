// korvo/gui/updater/dasko_release.cpp — the pinned release, the project's latest release and the
// installed version.
#include "korvo/gui/updater/dasko_release.h"

#include <fmt/format.h>

#include <chrono>
#include <string>

#include "korvo/gui/updater/dasko_pin.h"
#include "korvo/gui/updater/http.h"
#include "korvo/gui/updater/internal/words.h"
#include "korvo_client/child_process.h"
#include "korvo_client/discovery.h"
#include "korvo_client/netlog.h"
#include "korvo_client/strict_json.h"
#include "korvo_client/unicode.h"

// Where the daemon project publishes: build settings (see CMakeLists.txt).
#ifndef KORVO_DASKO_GITHUB_OWNER
#error "KORVO_DASKO_GITHUB_OWNER must be defined by the build"
#endif
#ifndef KORVO_DASKO_WEB_HOST
#error "KORVO_DASKO_WEB_HOST must be defined by the build"
#endif

namespace korvo::gui::updater {
namespace {

namespace sj = korvo_client::strict_json;
using korvo_client::unicode::trim_white_space;

// `dasko --version` prints one line; anything past this is not a version output.
constexpr std::size_t kVersionOutputLimit = 64 << 10;

std::string release_base() {
  if (auto base = env_nonblank("DASKO_UPDATE_RELEASE_BASE")) return std::move(*base);
  return fmt::format("https://github.com/{}/dasko/releases/download", KORVO_DASKO_GITHUB_OWNER);
}

// Unlike the release base, the variable here replaces the whole URL, file name included.
std::string manifest_url() {
  if (auto url = env_nonblank("DASKO_UPDATE_MANIFEST")) return std::move(*url);
  return fmt::format("https://{}/latest.json", KORVO_DASKO_WEB_HOST);
}

// The text between "://" and the next "/", or the whole URL without a "://".
std::string url_host(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  std::string_view rest = url.substr(scheme + 3);
  return std::string(rest.substr(0, rest.find('/')));
}

// The version the manifest names, trimmed and with one leading "v" dropped.
std::optional<Version> manifest_version(std::string_view body) {
  const auto root = sj::parse(body);
  if (!root || root->as_object() == nullptr) return std::nullopt;
  const sj::Value* member = sj::find_last(*root->as_object(), "version");
  if (member == nullptr || member->as_string() == nullptr) return std::nullopt;
  // `text` is a view into the string that `root` owns, so it must be parsed before `root` goes.
  // Trimming comes before the "v" test, or " v0.15.0-rc.2 " would keep its "v" and fail to parse.
  std::string_view text = trim_white_space(*member->as_string());
  if (text.starts_with('v')) text.remove_prefix(1);
  return parse_version(text);
}

}  // namespace

std::expected<Release, EngineError> latest_release(const DaskoReleaseSource&) {
  auto pin = pinned_daemon_version();
  if (!pin) return std::unexpected(std::move(pin.error()));
  // The parser lets a triple appear twice; the first matching entry is the one used.
  for (const DaskoPinEntry& entry : pin->entries) {
    if (entry.triple != kDaskoTriple) continue;
    // Built from the parsed version, not the pin's text, so a pin that says "v0.14.3" still gives
    // the tag "v0.14.3" with a single "v".
    const std::string version = pin->version.to_string();
    Release release;
    release.version = pin->version;
    release.tag = "v" + version;
    release.asset.name = fmt::format("dasko-v{}-{}.tar.gz", version, entry.triple);
    release.asset.url = fmt::format("{}/v{}/{}", release_base(), version, release.asset.name);
    release.asset.sha256 = entry.sha256;
    return release;
  }
  return std::unexpected(EngineError::no_asset("linux", "x86_64"));
}

EngineConfig daemon_engine_config(const std::optional<Version>& installed) {
  EngineConfig config;
  // The default version makes an absent or unreadable daemon look older than the pin, so the
  // engine offers the pinned release.
  config.current_version = installed.value_or(Version{});
  config.require_signature = false;
  config.require_sha256 = true;
  config.source = DaskoReleaseSource{};
  return config;
}

std::optional<Version> check_daemon_release() {
  // Read before the request: without a pin there is nothing to compare with, so no call is made
  // and none is logged.
  const auto pin = pinned_daemon_version();
  if (!pin) return std::nullopt;
  const std::string url = manifest_url();
  const auto start = std::chrono::steady_clock::now();
  const auto body = http_get(url, kDaskoManifestLimit);
  // Recorded before the body is looked at, so failed calls are logged too. The last argument tells
  // only whether a body arrived: a manifest that then fails to parse still counts as a successful
  // call.
  korvo_client::netlog::record(korvo_client::netlog::Kind::ReleaseCheck, "update check",
                               url_host(url), start, body.has_value());
  if (!body) return std::nullopt;
  auto latest = manifest_version(*body);
  // Strictly newer: with the pin at 0.14.3, a published 0.14.3 gives nothing and 0.15.0 is
  // returned.
  if (!latest || !(*latest > pin->version)) return std::nullopt;
  return latest;
}

std::optional<Version> daemon_version() {
  const auto binary = korvo_client::discovery::dasko_binary();
  if (!binary) return std::nullopt;
  const auto done = korvo_client::child_process::run(
      korvo_client::Command(*binary).arg("--version"), kVersionOutputLimit,
      korvo_client::child_process::Overflow::Kill);
  // A failing exit discards the output even if it names a version.
  if (!done || !done->success()) return std::nullopt;
  const std::string output = korvo_client::unicode::from_utf8_lossy(done->stdout_bytes);
  // For "dasko v0.14.2 (abc)" the word "dasko" does not parse, "v0.14.2" gives 0.14.2, and "(abc)"
  // is not tried.
  for (std::string_view word : internal::split_white_space(output)) {
    while (word.starts_with('v')) word.remove_prefix(1);
    if (auto version = parse_version(word)) return version;
  }
  return std::nullopt;
}

}  // namespace korvo::gui::updater
