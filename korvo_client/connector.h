// korvo_client/connector.h — where the remote-access agent `korvo-agent` is installed, so that the
// desktop can run its service actions and tell whether it is there at all.
//   if (auto agent = connector::agent_binary()) run(Command(*agent).arg("service").arg("status"));
#pragma once

#include <filesystem>
#include <optional>

namespace korvo_client::connector {

// The agent's executable, first match wins: KORVO_AGENT_BIN (not empty; used as it is, without
// looking at the file), "korvo-agent" beside the running executable, beside the daemon's binary,
// then in each absolute PATH entry (empty and relative entries are skipped). Each found file must
// be a regular file after following links. Nothing when none is found.
std::optional<std::filesystem::path> agent_binary();

}  // namespace korvo_client::connector
