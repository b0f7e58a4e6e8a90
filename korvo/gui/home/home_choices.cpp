// The composer's choices as the window knows them: the visible endpoints' workspaces, the agent
// configurations of the selected workspace's machine, and the per-frame upkeep of the lists.

#include <cstdlib>
#include <utility>

#include "korvo/gui/home/choices.h"
#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/jobs/machine_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/path_match.h"
#include "korvo/gui/session_labels.h"
#include "korvo/gui/text_input/folder_picker.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/machine_list.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/tab_bar/pinned_workspaces.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::home {
namespace {

// The homes a path of `endpoint` is shown against. Without the endpoint's workspaces: rewriting
// a path from them never shows it as "~", and reading them for every workspace would make each
// frame's walk quadratic.
DisplayPathSource home_source(const KorvoView& v, const std::optional<std::string>& endpoint) {
  DisplayPathSource source;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    source.local_home = home;
  }
  if (endpoint) {
    if (auto it = v.machine_homes.find(*endpoint); it != v.machine_homes.end()) {
      source.endpoint_home = it->second;
    }
  }
  return source;
}

// Calls f(machine, workspace) for every offered workspace, in the order of the workspace list.
// Runs several times a frame while the composer is open: it copies nothing.
template <class F>
void for_each_workspace_choice(const KorvoView& v, F&& f) {
  for (const std::optional<std::string>& endpoint : visible_endpoints(v)) {
    const EndpointLists lists = endpoint_lists(v, endpoint);
    if (lists.workspaces == nullptr) continue;
    const DisplayPathSource homes = home_source(v, endpoint);
    for (const korvo_client::ShellWorkspace& w : *lists.workspaces) {
      // A machine's own home is where a session starts, not a workspace to start an agent in.
      if (!w.nested && display_path(homes, w.cwd) == "~") continue;
      f(endpoint, w);
    }
  }
}

std::vector<std::string> workspace_labels(const KorvoView& v) {
  std::vector<std::string> labels;
  for_each_workspace_choice(
      v, [&](const std::optional<std::string>& machine, const korvo_client::ShellWorkspace& w) {
        labels.push_back(endpoint_label_or(v, machine, w.name));
      });
  return labels;
}

// The canonical form of `path` on `machine`, read from the file system once per pair.
const std::string& cached_canonical(HomeState& home, const std::string& machine,
                                    const std::string& path) {
  auto key = std::make_pair(machine, path);
  auto it = home.canonical_paths.find(key);
  if (it == home.canonical_paths.end()) {
    it = home.canonical_paths.emplace(std::move(key), canonical_path(path)).first;
  }
  return it->second;
}

}  // namespace

std::vector<WorkspaceChoice> workspace_choices(const KorvoView& v) {
  std::vector<WorkspaceChoice> out;
  for_each_workspace_choice(
      v, [&](const std::optional<std::string>& machine, const korvo_client::ShellWorkspace& w) {
        out.push_back(WorkspaceChoice{machine, w});
      });
  return out;
}

std::optional<WorkspaceChoice> selected_workspace(const KorvoView& v) {
  if (v.pages.get<HomeState>().workspaces.items.empty()) return std::nullopt;
  std::vector<WorkspaceChoice> choices = workspace_choices(v);
  const std::size_t at = v.pages.get<HomeState>().workspaces.selected;
  if (at >= choices.size()) return std::nullopt;
  return std::move(choices[at]);
}

// Walks the choices without copying them: it runs every frame.
std::string selected_machine_key(const KorvoView& v) {
  const ChoiceList& list = v.pages.get<HomeState>().workspaces;
  std::string key = kLocalEndpoint;
  if (list.items.empty()) return key;
  std::size_t index = 0;
  for_each_workspace_choice(
      v, [&](const std::optional<std::string>& machine, const korvo_client::ShellWorkspace&) {
        if (index++ == list.selected && machine) key = *machine;
      });
  return key;
}

void refresh_agent_choices(KorvoView& v) {
  AgentChoices& agents = v.pages.get<HomeState>().agent_choices;
  const std::string key = selected_machine_key(v);
  if (agents.configs.empty() || agents.configs_key != key) {
    auto cached = agents.cache.find(key);
    agents.configs = cached != agents.cache.end()
                         ? cached->second
                         : std::vector<korvo_client::agents::AgentConfig>{};
    agents.configs_key = key;
    v.pages.get<HomeState>().applied_default_model.reset();
    v.pages.get<HomeState>().effort_default_model.reset();
  }
  load_agent_choices(v, key);
}

void load_agent_choices(KorvoView& v, const std::string& key) {
  AgentChoices& agents = v.pages.get<HomeState>().agent_choices;
  if (agents.cache.contains(key) || agents.loading.contains(key)) return;
  jobs::HostTarget host;
  std::optional<std::filesystem::path> home;
  if (key == kLocalEndpoint) {
    if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') home = h;
  } else {
    const auto* machine = find_machine(v.machines, key);
    if (machine == nullptr) return;  // not saved: nothing to ask
    host = machine->ssh_target();
    if (!host) return;
  }
  agents.loading.insert(key);
  auto job = [key, host = std::move(host), home = std::move(home)] {
    return jobs::agent_models(key, host, home);
  };
  // Without a thread the machine is asked again the next time its choices are refreshed.
  if (!jobs::start_job(v.results->machines.tx, std::move(job))) agents.loading.erase(key);
}

std::vector<std::string> agent_launch_args(const KorvoView& v) {
  return home::launch_args(v.pages.get<HomeState>());
}

void open_agent_picker(KorvoView& v, korvo_ui::Context& cx) {
  if (v.folder_picker) {
    v.folder_picker->open = false;
    v.folder_picker->editing = false;
    v.folder_picker->places_shown = false;
  }
  v.overlays.folder_picker_open = false;
  HomeState& home = v.pages.get<HomeState>();
  home.query.clear();
  home.notice.clear();
  home.open = true;
  home.active = true;
  home.focused.reset();
  home::close_dropdown(home);
  home.signature.clear();
  spawn_machines_refresh(v, cx);
  refresh_agent_choices(v);
  refresh_home_choices(v);
  // The window's own endpoint's active workspace is where an agent most likely goes.
  const std::vector<WorkspaceChoice> choices = workspace_choices(v);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].machine == v.endpoint && choices[i].workspace.active) {
      if (i < home.workspaces.items.size()) home.workspaces.selected = i;
      break;
    }
  }
}

void refresh_home_choices(KorvoView& v) {
  HomeState& home = v.pages.get<HomeState>();
  if (!home.active) return;
  refresh_agent_choices(v);
  const std::vector<std::string> labels = workspace_labels(v);
  home::refresh_choices(home, labels, selected_machine_key(v));
  default_agent_target(v);
}

void default_agent_target(KorvoView& v) {
  HomeState& home = v.pages.get<HomeState>();
  if (!home.pending_target) return;
  const PendingTarget target = *home.pending_target;
  const std::string target_canonical = cached_canonical(home, target.machine, target.path);
  std::size_t index = 0;
  std::optional<std::size_t> found;
  for_each_workspace_choice(
      v, [&](const std::optional<std::string>& machine, const korvo_client::ShellWorkspace& w) {
        const std::size_t at = index++;
        if (found) return;
        const std::string key = endpoint_key(machine);
        if (key != target.machine) return;
        const std::string path = expand_path(v, key, w.cwd);
        if (path == target.path || cached_canonical(home, key, path) == target_canonical) {
          found = at;
        }
      });
  if (!found) return;
  if (*found < home.workspaces.items.size()) home.workspaces.selected = *found;
  home.pending_target.reset();
  home.canonical_paths.clear();
}

void take_opened_folder(KorvoView& v, const std::string& machine, const std::string& path) {
  HomeState& home = v.pages.get<HomeState>();
  if (!home.open) return;
  home.pending_target = PendingTarget{machine, path};
  home.canonical_paths.clear();
}

void take_agent_models(KorvoView& v, jobs::AgentModels models) {
  AgentChoices& agents = v.pages.get<HomeState>().agent_choices;
  agents.loading.erase(models.machine);
  agents.cache.insert_or_assign(std::move(models.machine), std::move(models.agents));
  v.pages.get<HomeState>().choices_stale = true;
}

bool refresh_stale_home_choices(KorvoView& v, korvo_ui::Context&) {
  HomeState& home = v.pages.get<HomeState>();
  if (!home.choices_stale) return false;
  home.choices_stale = false;
  if (!home.active) return false;
  home.signature.clear();
  refresh_home_choices(v);
  return true;
}

}  // namespace korvo::gui::home
