/*
 * Runs blocking requests about themes, machines and agent models, and wraps each result in a
 * message for its topic. The theme jobs check for a control client first and then share one
 * listing step; a failure travels inside the message in place of the list. The machine jobs take
 * no control client: they work from a daemon home folder, a list of machines or a host. No state
 * is kept between calls.
 */
#include "korvo/gui/jobs/machine_jobs.h"

#include <utility>

#include "korvo_client/git.h"
#include "korvo_client/model_discovery.h"
#include "korvo_client/remote_models.h"

namespace korvo::gui::jobs {
namespace {

namespace control = korvo_client::control;

// Callers must have checked that `target` holds a client, since it is dereferenced here without a
// test. `selected` is passed through on failure too, so the receiver can tell which request
// failed.
ThemesMessage listed(ControlTarget& target, bool selected) {
  auto themes = control::appearance(*target);
  if (!themes) return ThemeList{std::unexpected(themes.error().message()), selected, {}};
  return ThemeList{std::move(*themes), selected, {}};
}

}  // namespace

ThemesMessage use_theme(ControlTarget target, std::string id) {
  if (!target) return ThemeList{std::unexpected(std::string(kNoDaemon)), true, {}};
  // A refused selection ends the job before the list is requested, and the error still carries
  // `selected` as true.
  if (auto done = control::select_theme(*target, id); !done) {
    return ThemeList{std::unexpected(done.error().message()), true, {}};
  }
  return listed(target, true);
}

ThemesMessage theme_list(ControlTarget target) {
  if (!target) return ThemeList{std::unexpected(std::string(kNoDaemon)), false, {}};
  return listed(target, false);
}

MachinesMessage machine_list(std::filesystem::path dasko_home, std::optional<std::string> session) {
  return MachineList{korvo_client::machines::list_machines(dasko_home, session), false, {}};
}

MachinesMessage machine_refresh(std::filesystem::path dasko_home,
                                std::optional<std::string> session) {
  return MachineList{korvo_client::machines::refresh_machines(dasko_home, session), true, {}};
}

MachinesMessage machine_homes(std::vector<korvo_client::machines::MachineInfo> machines) {
  MachineHomes out;
  // `machines` is the job's own copy, so its entries can be moved out. The SSH target is built and
  // the home read before the move, because both need the entry's fields intact. The homes are read
  // one after another, so the result can be shorter than the input but keeps its order.
  for (auto& machine : machines) {
    const korvo_client::transport::SshTarget target{machine.destination, machine.remote_binary,
                                                    machine.preferred_session};
    std::string home = korvo_client::git::remote_home(target);
    if (!home.empty()) out.homes.emplace_back(std::move(machine), std::move(home));
  }
  return out;
}

MachinesMessage agent_models(std::string machine, HostTarget host,
                             std::optional<std::filesystem::path> home) {
  AgentModels out{std::move(machine), {}};
  // A host takes precedence over `home`. With neither, the message still names the machine and its
  // agent list is empty.
  if (host) {
    out.agents = korvo_client::agents::remote(*host);
  } else if (home) {
    out.agents = korvo_client::agents::discover_models_for(*home);
  }
  return out;
}

}  // namespace korvo::gui::jobs
