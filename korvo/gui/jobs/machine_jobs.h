// korvo/gui/jobs/machine_jobs.h — themes, saved machines and agent models: choosing a theme and
// the theme list, the machine list and its refresh, the machines' home folders and the agent
// models of a machine. They block (the daemon, ssh, agent programs): worker threads only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/jobs/machine_messages.h"
#include "korvo/gui/jobs/topic.h"

namespace korvo::gui::jobs {

// "theme.use", then on success the refreshed list ("theme.list").
ThemesMessage use_theme(ControlTarget target, std::string id);
ThemesMessage theme_list(ControlTarget target);

// The saved machines of the daemon home `dasko_home` (and session).
MachinesMessage machine_list(std::filesystem::path dasko_home, std::optional<std::string> session);
MachinesMessage machine_refresh(std::filesystem::path dasko_home,
                                std::optional<std::string> session);
// Each machine's home folder over ssh; a machine whose home cannot be read is left out.
MachinesMessage machine_homes(std::vector<korvo_client::machines::MachineInfo> machines);
// This computer's agents and models (under `home`; none when HOME was unset), or a machine's
// over ssh.
MachinesMessage agent_models(std::string machine, HostTarget host,
                             std::optional<std::filesystem::path> home);

}  // namespace korvo::gui::jobs
