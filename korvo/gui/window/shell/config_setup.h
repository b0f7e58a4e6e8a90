// korvo/gui/window/shell/config_setup.h — the first two things start-up does to the disk: the
// client's configuration directory exists (owner-only), and an older installation's
// korvo-client.json in the daemon's home becomes settings.json while there is none. The settings
// can hold the relay secret, so the copy is owner-only and never replaces a settings.json that
// exists.
//   prepare_config_dir(discovery::config_dir(), discovery::korvo_config_dir());
#pragma once

#include <filesystem>

namespace korvo::gui {

inline constexpr char kLegacySettingsFile[] = "korvo-client.json";

// Creates `config_dir` and its parents (a new directory 0700). When that worked and
// settings.json is missing there but `daemon_home`/korvo-client.json exists, copies it byte for
// byte as settings.json (0600). Every failure is silent and leaves the older file in place.
void prepare_config_dir(const std::filesystem::path& daemon_home,
                        const std::filesystem::path& config_dir);

}  // namespace korvo::gui
