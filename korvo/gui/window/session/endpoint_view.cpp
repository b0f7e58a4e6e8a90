// korvo/gui/window/session/endpoint_view.cpp — reading a visible endpoint's lists and paths.
#include "korvo/gui/window/session/endpoint_view.h"

#include <cstdlib>

#include "korvo/gui/session_labels.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {

// The lists are borrowed, not copied: the pointers lead into the view or the parked session, so
// use them at once and don't keep them across a pump tick, which may replace the lists or drop the
// link. With no session of the endpoint, the result keeps its null pointers and false flags.
EndpointLists endpoint_lists(const KorvoView& v, const std::optional<std::string>& endpoint) {
  EndpointLists out;
  if (endpoint == v.endpoint) {
    // Before a screen exists the workspaces stay null, while the agents are still given.
    if (v.screen) {
      out.workspaces = &v.screen->workspaces;
      out.workspaces_loaded = v.screen->workspaces_received;
    }
    out.agents = &v.lists.agents;
    out.agents_loaded = v.lists.agents_received;
  } else if (const ParkedSession* parked = v.links->find(endpoint_key(endpoint))) {
    out.workspaces = &parked->screen.workspaces;
    out.workspaces_loaded = parked->screen.workspaces_received;
    out.agents = &parked->lists.agents;
    out.agents_loaded = parked->lists.agents_received;
  }
  return out;
}

std::string session_display_name(const KorvoView& v, const std::optional<std::string>& endpoint,
                                 std::string_view path) {
  DisplayPathSource source;
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') source.local_home = home;
  if (endpoint) {
    // Without a known home for the machine, `endpoint_home` stays unset and display_path works
    // from the other sources.
    if (auto it = v.machine_homes.find(*endpoint); it != v.machine_homes.end()) {
      source.endpoint_home = it->second;
    }
  }
  if (const auto* workspaces = endpoint_lists(v, endpoint).workspaces) {
    source.workspaces = *workspaces;
  }
  return display_path(source, path);
}

}  // namespace korvo::gui
