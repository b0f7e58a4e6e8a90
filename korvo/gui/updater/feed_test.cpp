/*
 * Checks how a feed is chosen and turned into an engine configuration, without any network
 * request. Channel words and the precedence of environment over settings are driven by tables,
 * each row traced by its name or label. The URL and configuration tests build FeedConfig directly,
 * so they do not depend on the environment. Expected hosts and keys come from the same build
 * macros the code uses, so they follow the build settings.
 */
#include "korvo/gui/updater/feed.h"

#include <gtest/gtest.h>

#include "testing/scoped_env.h"

namespace korvo::gui::updater {
namespace {

using korvo_testing::ScopedEnv;

TEST(PreviewChannel, KnowsThePreviewWordsInAnyCase) {
  const struct {
    std::string_view name;
    bool preview;
  } kCases[] = {
      {"dev", true},          {"pre", true},     {" Beta ", true},     {"canary", true},
      {"preview", true},      {"NIGHTLY", true}, {"prerelease", true}, {"PRE-RELEASE", true},
      {"stable", false},      {"", false},       {"foo", false},       {"betas", false},
      {"pre release", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_preview_channel(c.name), c.preview);
  }
}

TEST(FeedConfigResolve, EnvironmentWinsOverSettingsUnlessBlank) {
  const std::optional<std::string> none;
  // An unset optional in an environment column means the variable is absent, which differs from a
  // blank one; both must fall back to the settings.
  const struct {
    const char* label;
    std::optional<std::string> env_channel;
    std::optional<std::string> env_url;
    std::string settings_channel;
    std::optional<std::string> settings_url;
    bool preview;
    std::optional<std::string> url;
  } kCases[] = {
      {"settings alone", none, none, "stable", "https://a/m.json", false, "https://a/m.json"},
      {"env channel wins", "  Beta ", none, "stable", none, true, none},
      {"blank env channel ignored", "   ", none, "nightly", none, true, none},
      {"env url wins", none, "https://env/m.json", "stable", "https://a/m.json", false,
       "https://env/m.json"},
      {"blank env url ignored", none, " \t", "stable", "https://a/m.json", false,
       "https://a/m.json"},
      {"blank settings url ignored", none, none, "stable", "  ", false, none},
      {"trailing blank kept", none, none, "stable", "https://a/m.json ", false,
       "https://a/m.json "},
      {"invalid UTF-8 env ignored", "beta\xff", "\xff", "stable", none, false, none},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // Must be in place before resolve(), which reads the environment, and lasts for one row, so no
    // row sees another's variables.
    ScopedEnv env({{"KORVO_UPDATE_CHANNEL", c.env_channel}, {"KORVO_UPDATE_FEED_URL", c.env_url}});
    const FeedConfig feed = FeedConfig::resolve(c.settings_channel, c.settings_url);
    EXPECT_EQ(feed.preview, c.preview);
    // Compares optionals, so an expected `none` is met only by an unset URL, not by an empty
    // string.
    EXPECT_EQ(feed.feed_url, c.url);
    EXPECT_EQ(feed.public_key, KORVO_UPDATE_PUBLIC_KEY);
  }
}

TEST(FeedUrlFor, ConfiguredUrlElseTheChannelsBuiltInManifest) {
  const std::string host = KORVO_RELEASE_HOST;
  EXPECT_EQ(feed_url_for({std::nullopt, "", false}), "https://" + host + "/korvo/stable.json");
  EXPECT_EQ(feed_url_for({std::nullopt, "", true}), "https://" + host + "/korvo/preview.json");
  EXPECT_EQ(feed_url_for({" ", "", true}), "https://" + host + "/korvo/preview.json");
  // A URL that is not blank wins over the preview flag and keeps its leading space.
  EXPECT_EQ(feed_url_for({" http://x/m.json", "", true}), " http://x/m.json");
}

TEST(CurrentRelease, DescribesTheRunningLinuxClient) {
  const EngineConfig config = current_release({"http://x/m.json", "KEY", false});
  // Tied to the client's version constant, so this text has to change with it.
  EXPECT_EQ(config.current_version.to_string(), "2026.11.2");
  EXPECT_EQ(config.public_key, "KEY");
  EXPECT_TRUE(config.require_signature);
  EXPECT_FALSE(config.require_sha256);
  const auto* source = std::get_if<ReleaseSource>(&config.source);
  // get_if gives null when the variant holds the other source; the assertion stops the test before
  // the pointer is used.
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->manifest_url, "http://x/m.json");
  EXPECT_EQ(source->os, "linux");
  EXPECT_EQ(source->arch, "x86_64");
  EXPECT_EQ(source->format, "tar.gz");
}

}  // namespace
}  // namespace korvo::gui::updater
