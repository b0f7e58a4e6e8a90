// korvo/gui/jobs/topics_settings.cpp — the GitHub account's, themes', machines' and daemon's
// topics, built, moved and dropped once.
#include "korvo/gui/jobs/topics.h"

#include "korvo/gui/jobs/daemon_messages.h"
#include "korvo/gui/jobs/machine_messages.h"
#include "korvo/gui/jobs/snapshot_messages.h"

namespace korvo::gui::jobs {

SettingsTopics::SettingsTopics()
    : github(decltype(github)::open()),
      themes(decltype(themes)::open()),
      machines(decltype(machines)::open()),
      daemon(decltype(daemon)::open()) {}

SettingsTopics::SettingsTopics(SettingsTopics&&) noexcept = default;
SettingsTopics& SettingsTopics::operator=(SettingsTopics&&) noexcept = default;
SettingsTopics::~SettingsTopics() = default;

}  // namespace korvo::gui::jobs
