// korvo_client/internal/agent_replies.h — what the admin-socket request (agent_service.cpp) and
// the exchanges built on it (agent_exchanges.cpp) share: the connector's error and the text of a
// refusal.
#pragma once

#include <string>
#include <string_view>

#include "korvo_client/error.h"
#include "korvo_client/json_fwd.h"

namespace korvo_client::internal {

inline constexpr std::string_view kAgentRefused = "the connector refused the request";

// The connector's error, shown as `text`.
Error agent_connector_error(std::string text);

// The reply's "message", else kAgentRefused.
std::string agent_refusal(const Json& reply);

}  // namespace korvo_client::internal
