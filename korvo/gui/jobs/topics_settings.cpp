// korvo/gui/jobs/topics_settings.cpp — the GitHub account's, themes', machines' and daemon's
// topics, built, moved and dropped once.
#include "korvo/gui/jobs/topics.h"

// The messages complete: in a unity batch, open_topic's body may be in sight.
#include "korvo/gui/jobs/daemon_messages.h"
#include "korvo/gui/jobs/machine_messages.h"
#include "korvo/gui/jobs/snapshot_messages.h"

namespace korvo::gui::jobs {

SettingsTopics::SettingsTopics()
    : github(open_topic<GithubMessage>()),
      themes(open_topic<ThemesMessage>()),
      machines(open_topic<MachinesMessage>()),
      daemon(open_topic<DaemonMessage>()) {}

SettingsTopics::SettingsTopics(SettingsTopics&&) noexcept = default;
SettingsTopics& SettingsTopics::operator=(SettingsTopics&&) noexcept = default;
SettingsTopics::~SettingsTopics() = default;

}  // namespace korvo::gui::jobs
