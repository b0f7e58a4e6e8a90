// korvo/gui/window/root/root_services.h — what many parts of a main window call: the folder picker
// opened where the person most likely wants it and its listing started, the GitHub page's
// repository list fetched, the agents of every endpoint in one list, whether a popover is open
// and an agent's brand mark. UI thread; the two
// workers hold copies of what they need and post their one answer.
//   open_folder_picker(view, cx);
#pragma once

#include <string_view>
#include <vector>

#include "korvo/gui/style/svg_document.h"
#include "korvo_client/control_agents.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// The session menu, the pinned-workspaces menu (while it lists a workspace of this endpoint),
// the palette, quick open, the workspace picker or a popover menu is open: the header strip then
// leaves the window where it is.
bool popover_open(const KorvoView& view);

// An agent's brand mark, with whether it is the omp mark, which sits on a black tile.
struct AgentBrand {
  style::SvgDocument icon;
  bool omp = false;
};
AgentBrand agent_brand_icon(std::string_view agent);

// On the current machine when it has an SSH profile, else on this computer; at the path of the
// selected workspace when it has one, else at this computer's HOME ("/" without one) or the
// machine's "~". Starts the listing.
void open_folder_picker(KorvoView& view, korvo_ui::Context& cx);
// Lists the picker's current path of its current place on a worker; the answer comes back on the
// workspace-start results. A refused thread shows "failed to spawn thread" and clears the
// picker's pending flag.
void spawn_folder_listing(KorvoView& view, korvo_ui::Context& cx);
// The signed-in account's repository list, unless it is already loading or no account is signed
// in: the list becomes "loading" (what it shows stays until the answer) and the account is asked
// on a worker; `flag` forces past the cache, and its failure is toasted.
void spawn_github_repos_fetch(KorvoView& view, korvo_ui::Context& cx, bool flag);

// For each endpoint of the window in order (this computer first, then the machines), its agents:
// the window's own list for the endpoint on show, else that endpoint's parked session's.
std::vector<korvo_client::control::AgentInfo> agents_across_endpoints(const KorvoView& view);

}  // namespace korvo::gui
