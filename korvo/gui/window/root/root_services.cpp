#include "korvo/gui/window/root/root_services.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "korvo/gui/jobs/pane_jobs.h"
#include "korvo/gui/jobs/snapshot_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/jobs/workspace_messages.h"
#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/text_input/folder_picker.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

std::string home_or_root() {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? std::string(home) : std::string("/");
}

}  // namespace

bool popover_open(const KorvoView& view) {
  const OverlayFlags& o = view.overlays;
  return o.session_menu_open || (o.pinned_open && o.pinned_here) || o.palette_open ||
         o.quick_open_open || o.folder_picker_open || o.context_menu_open;
}

AgentBrand agent_brand_icon(std::string_view agent) {
  return {style::brand_mark(agent), style::is_pi_mark(agent)};
}

void open_folder_picker(KorvoView& v, korvo_ui::Context& cx) {
  text_input::Place place{std::nullopt, "Local", std::nullopt, true};
  if (v.current_machine && v.current_machine->ssh_target()) {
    place.machine = v.current_machine->id;
    place.label = v.current_machine->label.empty() ? v.current_machine->id
                                                   : v.current_machine->label;
  }
  std::string path = place.machine ? std::string("~") : home_or_root();
  if (v.screen) {
    for (const auto& w : v.screen->workspaces) {
      if (w.selected && !w.cwd.empty()) {
        path = w.cwd;
        break;
      }
    }
  }
  // The dialog's path field edits the picker's own text.
  v.folder_picker->input = v.fields.path->shared_text;
  v.folder_picker->open_at(std::move(place), path);
  v.palette.picker_list.scroll_to_item(0);
  v.overlays.folder_picker_open = true;
  spawn_folder_listing(v, cx);
  cx.notify();
}

void spawn_folder_listing(KorvoView& v, korvo_ui::Context& cx) {
  text_input::FolderPicker& picker = *v.folder_picker;
  text_input::ListingRequest request = picker.listing_request();
  jobs::HostTarget host;
  if (request.machine) {
    if (const auto* machine = find_machine(v.machines, *request.machine)) {
      host = machine->ssh_target();
    }
  }
  picker.listing_pending = true;
  auto job = [host = std::move(host), request] {
    jobs::WorkspaceStartMessage m = jobs::folder_rows(host, request.path);
    std::get<jobs::FolderRows>(m).machine = request.machine;
    return m;
  };
  if (!started_or_toast(v, cx, jobs::start_job(v.results->workspace_start.tx, std::move(job)))) {
    picker.listing_pending = false;
  }
}

void spawn_github_repos_fetch(KorvoView& v, korvo_ui::Context& cx, bool flag) {
  if (v.github.loading || v.github.status != GithubAccountStatus::SignedIn) return;
  v.github.loading = true;
  auto job = [github = v.shell.ports().github, login = v.github.login.value_or(""), flag] {
    return jobs::GithubMessage(github::ReposLoaded{github->repos(login, flag), flag});
  };
  if (!started_or_toast(v, cx, jobs::start_job(v.results->github.tx, std::move(job)))) {
    v.github.loading = false;
  }
}

std::vector<korvo_client::control::AgentInfo> agents_across_endpoints(const KorvoView& v) {
  std::vector<korvo_client::control::AgentInfo> all;
  auto add = [&](const std::optional<std::string>& endpoint) {
    if (const auto* agents = endpoint_lists(v, endpoint).agents) {
      all.insert(all.end(), agents->begin(), agents->end());
    }
  };
  add(std::nullopt);
  for (const auto& machine : v.machines) add(machine.id);
  return all;
}

}  // namespace korvo::gui
