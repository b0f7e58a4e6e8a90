// korvo_agent/hub/access.h — what a device of each level may call. The daemon's gateway reports
// the methods it allows; a view device gets only the reading ones among them, a control or
// operate device gets all of them plus the hub's own table for its level. The seven streaming
// methods are never passed on: live updates reach a device only through "hub.watch".
//   if (auto refused = refusal(Level::View, "task.add", link->allowed())) return *refused;
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_agent/enroll.h"
#include "korvo_client/json_fwd.h"

namespace korvo_agent::hub {

using enroll::Level;
using korvo_client::Json;

// Whether `method` only reads: "ping", "search", "mission.refresh", or a name ending in one of
// the reading suffixes (".list", ".get", ".status", …; the dot included, case sensitive).
bool is_read(std::string_view method);

// The names a control device may call beyond the gateway's list, in table order (16).
std::span<const std::string_view> control_methods();
// The names an operate device may call beyond the gateway's list, in table order (24).
std::span<const std::string_view> operate_methods();
// Refused at every level.
inline constexpr std::array<std::string_view, 7> kStreamingMethods = {
    "events.wait",
    "wait.output",
    "events.subscribe",
    "terminal.backend.observe",
    "terminal.backend.wait_change",
    "terminal.backend.wait_output",
    "terminal.backend.events.subscribe",
};

// The methods `level` may call with the gateway allowing `allowed`: nothing while `allowed` is
// empty; for view the reading names of `allowed` in its order; for control and operate
// `allowed` as it is, then the level's table without the names already present.
std::vector<std::string> effective_methods(Level level, std::span<const std::string> allowed);

// Nothing when `level` may call `method`, else the failure object: "bad_request" for an empty
// method, "unsupported" for a streaming one, "unavailable" while `allowed` is empty, otherwise
// "forbidden" unless the method is among the effective methods.
std::optional<Json> refusal(Level level, std::string_view method,
                            std::span<const std::string> allowed);

// "forbidden" / "<method> is not allowed for a <level> device": also the answer to a hub
// method that needs a higher level.
Json not_allowed(std::string_view method, Level level);

// A capabilities result fitted to `level`: when `result` is an object whose "access" is an
// object, that object's "allowed_methods" becomes the effective methods and its "level" the
// level word (a member already there keeps its place). Anything else is returned unchanged.
Json describe_access(Level level, Json result, std::span<const std::string> allowed);

}  // namespace korvo_agent::hub
