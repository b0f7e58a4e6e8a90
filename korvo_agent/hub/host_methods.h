// korvo_agent/hub/host_methods.h — the hub's host methods: the requests it answers itself with
// blocking work (git, folder listings, agent discovery, transcript files) on this computer or
// on the saved machine a request names. The dispatch runs each on a blocking worker under the
// method's time limit; a method checks its own params first, then takes its host with
// Hub::host_work, and holds the permit that comes with a saved machine until its work is done.
// Private to the hub's files.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "korvo_agent/hub/reply.h"

namespace korvo_agent::hub {

class Hub;

// One host method: the reply's outcome to `params` on the host that `machine` (the request's
// target machine text, "local" for this computer) names. `stop` fires when the limit passes.
using HostMethod = Outcome (*)(const Hub& hub, const Json& params, std::string_view machine,
                               std::stop_token stop);

Outcome git_show_request(const Hub& hub, const Json& params, std::string_view machine,
                         std::stop_token stop);  // "hub.git.show"
Outcome folders_request(const Hub& hub, const Json& params, std::string_view machine,
                        std::stop_token stop);  // "hub.folders"
Outcome agents_request(const Hub& hub, const Json& params, std::string_view machine,
                       std::stop_token stop);  // "hub.agents"
Outcome sessions_request(const Hub& hub, const Json& params, std::string_view machine,
                         std::stop_token stop);  // "hub.sessions"
Outcome transcript_request(const Hub& hub, const Json& params, std::string_view machine,
                           std::stop_token stop);  // "hub.transcript"
// One of the "hub.gh." methods, `method` naming which: `path` is the checkout's directory.
Outcome gh_request(const Hub& hub, std::string_view method, const Json& params,
                   std::string_view machine, std::stop_token stop);

// The member `key` of `params` when it is a string that is not empty once trimmed of Unicode
// white space at both ends: the trimmed text. None for a params value that is not an object.
std::optional<std::string> trimmed_param(const Json& params, std::string_view key);

// The member `key` of `params` as sent when it is a string, else the empty text.
std::string text_param(const Json& params, std::string_view key);

}  // namespace korvo_agent::hub
