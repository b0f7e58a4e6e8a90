// korvo/gui/settings/settings_window_state.h — whether the Settings page is open, its status line
// (what the last control or machine action said), its text fields: the feed URL and the relay
// addresses and secret, the pairing card's "start work" choice, whether korvo-agent was found
// when the page opened, and the seconds of the pairing card's countdown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "korvo/gui/window/view/text_fields.h"

namespace korvo::gui::settings_page {

struct SettingsWindow {
  bool open = false;
  std::optional<std::string> notice;
  TextField feed_url;
  TextField relay_urls;
  TextField relay_secret;        // masked: it is a password
  bool pairing_operate = false;  // the next pairing code lets its device start work
  bool agent_found = false;      // korvo-agent is installed beside korvo
  // The wall clock's seconds as the pairing card's countdown last showed them.
  std::int64_t seconds_clock = 0;
};

}  // namespace korvo::gui::settings_page
