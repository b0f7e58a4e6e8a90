// korvo/gui/window/session/endpoint_view.h — what the window knows of one visible endpoint, whether
// its session is on show or parked: its workspaces and agents and whether each list has arrived,
// and how a path on it reads ("~" for its home folder). The sidebar and the tabs read endpoints
// through these, so a parked endpoint reads like the shown one.
//   EndpointLists lists = endpoint_lists(view, "build-box");
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/control_agents.h"
#include "korvo_client/messages.h"

namespace korvo::gui {

class KorvoView;

struct EndpointLists {
  // Null when the window neither shows nor keeps a session of the endpoint.
  const std::vector<korvo_client::ShellWorkspace>* workspaces = nullptr;
  bool workspaces_loaded = false;
  const std::vector<korvo_client::control::AgentInfo>* agents = nullptr;
  bool agents_loaded = false;
};
EndpointLists endpoint_lists(const KorvoView& view, const std::optional<std::string>& endpoint);

// `path` of `endpoint` as the person reads it: abbreviated against that endpoint's home folder,
// else this computer's, else rewritten from the endpoint's workspaces (see display_path).
std::string session_display_name(const KorvoView& view, const std::optional<std::string>& endpoint,
                                 std::string_view path);

}  // namespace korvo::gui
