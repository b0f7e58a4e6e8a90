// korvo/gui/settings/settings_actions_test.cpp — the settings page's remote-access switch, relay
// editing and update feed on a real window: what reaches settings.json (read back with jq and
// compared byte for byte), the messages, and which connector jobs the control was asked for. The
// secret's own field is tested in relay_secret_test.cpp.
#include "korvo/gui/settings/settings_actions.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/settings/settings_page_test_support.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/updater/feed.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/testing/recording_ports_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "testing/scoped_env.h"
#include "testing/shell_output.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using testing::SettingsPageWindow;
namespace fs = std::filesystem;

TEST(RelaySettings, InvalidUrlsSaveNothingAndKeepTheEditorOpen) {
  SettingsPageWindow s;
  const fs::path before = s.f.config_dir() / "before.json";
  fs::copy_file(s.file(), before);
  s.edit(settings_page::RelayField::Urls);
  s.type(s.w.view->pages.get<settings_page::SettingsWindow>().relay_urls,
         "https://ok.example, ftp://bad");
  s.act(settings_page::save_relay_urls);
  EXPECT_EQ(s.w.view->pages.get<settings_page::SettingsEditing>().relay_message,
            "Not saved: `ftp://bad` is not an http(s) URL");
  EXPECT_EQ(s.w.view->pages.get<settings_page::SettingsEditing>().relay,
            settings_page::RelayField::Urls);
  // Moving to the secret commits the URLs first, and fails the same way.
  s.edit(settings_page::RelayField::Secret);
  EXPECT_EQ(s.w.view->pages.get<settings_page::SettingsEditing>().relay,
            settings_page::RelayField::Urls);
  EXPECT_EQ(s.w.view->pages.get<settings_page::SettingsEditing>().relay_message,
            "Not saved: `ftp://bad` is not an http(s) URL");
  EXPECT_EQ(
      korvo_testing::shell_output("cmp " + before.string() + " " + s.file().string() + "; echo $?"),
      "0")
      << "settings.json is byte for byte as it was";
  EXPECT_TRUE(s.access->jobs.empty());
}

TEST(RelaySettings, SavedUrlsAndSecretAndWhatRemoteAccessIsTold) {
  using remote_access::ConnectorPhase;
  const struct {
    ConnectorPhase phase;
    const char* message;
    std::vector<std::string> jobs;  // after the three saves
  } kCases[] = {
      {ConnectorPhase::Off, "Saved. Remote access will use it the next time it starts.", {}},
      {ConnectorPhase::Running,
       "Saved. Remote access is restarting to use it.",
       {"restart", "restart", "restart"}},
      // A service on its way up reads the relays once, when it started: it restarts for new ones.
      {ConnectorPhase::Starting,
       "Saved. Remote access is restarting to use it.",
       {"restart", "restart", "restart"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.phase));
    SettingsPageWindow s;
    s.access->snapshot.phase = c.phase;
    s.w.view->remote_access = s.access->snapshot;
    s.edit(settings_page::RelayField::Urls);
    s.type(s.w.view->pages.get<settings_page::SettingsWindow>().relay_urls,
           " https://r1.example,http://r2.example ");
    s.edit(settings_page::RelayField::Secret);  // commits the URLs, opens the secret
    EXPECT_EQ(s.w.view->pages.get<settings_page::SettingsEditing>().relay,
              settings_page::RelayField::Secret);
    EXPECT_EQ(s.jq(".relay.url"), R"(["https://r1.example","http://r2.example"])");
    EXPECT_EQ(s.w.view->pages.get<settings_page::SettingsEditing>().relay_message, "")
        << "opening a field clears the message";
    s.type(s.w.view->pages.get<settings_page::SettingsWindow>().relay_secret, "  s3cret ");
    s.act(settings_page::save_relay_urls);
    EXPECT_EQ(s.jq(".relay.secret"), R"("s3cret")");
    EXPECT_EQ(s.w.view->pages.get<settings_page::SettingsEditing>().relay_message, c.message);
    EXPECT_EQ(s.w.view->pages.get<settings_page::SettingsEditing>().relay,
              settings_page::RelayField::None);

    s.edit(settings_page::RelayField::Secret);
    EXPECT_EQ(
        s.w.view->pages.get<settings_page::SettingsWindow>().relay_secret->shared_text->text(),
        "s3cret");
    s.type(s.w.view->pages.get<settings_page::SettingsWindow>().relay_secret, "    ");
    s.act(settings_page::save_relay_urls);
    EXPECT_EQ(s.jq(".relay | has(\"secret\")"), "false") << "a blank secret is removed";
    EXPECT_EQ(s.access->jobs, c.jobs) << "one restart per save while on";
  }
}

TEST(RemoteAccessSwitch, StartsWithTheAgentStopsWhenRunningAndRefusesWithoutIt) {
  korvo_testing::TempDir dir;
  {
    // No korvo-agent anywhere: not named, not beside the tests or a daemon, not on PATH.
    korvo_testing::ScopedEnv env({{"KORVO_AGENT_BIN", std::nullopt},
                                  {"DASKO_BIN", std::nullopt},
                                  {"PATH", "/usr/bin:/bin"}});
    SettingsPageWindow s;
    s.act(settings_page::toggle_remote_access);
    EXPECT_EQ(s.w.view->pages.get<settings_page::SettingsWindow>().notice,
              "korvo-agent is not installed next to korvo.");
    EXPECT_EQ(s.jq(".connector // false"), "false");
    EXPECT_TRUE(s.access->jobs.empty());
  }
  const fs::path agent = dir.path() / "korvo-agent";
  korvo_testing::shell_output("printf '#!/bin/sh\\n' > " + agent.string() + " && chmod +x " +
                              agent.string());
  korvo_testing::ScopedEnv env({{"KORVO_AGENT_BIN", agent.string()}});
  SettingsPageWindow s;
  s.act(settings_page::toggle_remote_access);
  EXPECT_EQ(s.access->jobs, std::vector<std::string>{"start"});
  EXPECT_EQ(s.jq(".connector"), "true");
  EXPECT_EQ(s.w.view->remote_access.phase, remote_access::ConnectorPhase::Running);

  s.act(settings_page::toggle_remote_access);
  EXPECT_EQ(s.access->jobs, (std::vector<std::string>{"start", "stop"}));
  EXPECT_EQ(s.w.view->pages.get<settings_page::SettingsWindow>().notice, "Remote access off.");
  EXPECT_EQ(s.jq(".connector // false"), "false");
}

TEST(UpdateFeed, TheTypedUrlIsTrimmedAnEmptyOneRemovedAndTheEnvironmentWins) {
  SettingsPageWindow s;
  auto& updater = *s.f.recording->updaters.back();
  s.type(s.w.view->pages.get<settings_page::SettingsWindow>().feed_url,
         " http://127.0.0.1:1/m.json ");
  s.w.view->pages.get<settings_page::SettingsEditing>().feed_url = true;
  s.act(settings_page::apply_feed_url_input);
  EXPECT_FALSE(s.w.view->pages.get<settings_page::SettingsEditing>().feed_url);
  EXPECT_EQ(s.jq(".update_feed_url"), R"("http://127.0.0.1:1/m.json")");
  ASSERT_TRUE(updater.last_feed);
  EXPECT_EQ(*updater.last_feed, updater::FeedConfig::resolve(s.w.view->settings.update_channel,
                                                             "http://127.0.0.1:1/m.json"));

  ASSERT_TRUE(s.settle());
  {
    korvo_testing::ScopedEnv env({{"KORVO_UPDATE_FEED_URL", "http://127.0.0.1:2/env.json"}});
    s.act(settings_page::set_update_channel);
    EXPECT_EQ(updater.last_feed->feed_url,
              std::optional<std::string>("http://127.0.0.1:2/env.json"));
  }

  s.type(s.w.view->pages.get<settings_page::SettingsWindow>().feed_url, "   ");
  s.act(settings_page::apply_feed_url_input);
  EXPECT_EQ(s.jq(".update_feed_url"), "null") << "the file writes an absent URL as null";
  EXPECT_EQ(*updater.last_feed,
            updater::FeedConfig::resolve(s.w.view->settings.update_channel, std::nullopt));

  s.act(settings_page::set_update_channel);
  s.type(s.w.view->pages.get<settings_page::SettingsWindow>().feed_url,
         "http://127.0.0.1:3/x.json");
  s.act(settings_page::apply_feed_url_input);
  s.act(settings_page::reset_feed_url);
  EXPECT_EQ(s.jq(".update_feed_url"), "null") << "the file writes an absent URL as null";
}

}  // namespace
}  // namespace korvo::gui
