// korvo/gui/settings/settings_editing.h — what the Settings page's groups hold beside the settings:
// the relay field being edited with the relay group's message, and whether the feed URL is being
// edited; and how the relay addresses read in their field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvo::gui::settings_page {

enum class RelayField : std::uint8_t { Urls = 0, Secret = 1, None = 2 };

struct SettingsEditing {
  RelayField relay = RelayField::None;  // the relay field being edited
  std::string relay_message;            // under the relay group; empty: none
  bool feed_url = false;                // the feed URL is being edited
};

// The relay addresses as their field shows them: joined with ", ".
std::string joined_urls(const std::vector<std::string>& urls);

}  // namespace korvo::gui::settings_page
