// korvo_agent/state_folder.h — where the agent keeps its files: beside its identity key, in the
// key's folder (by default the folder `agent` of the client's configuration directory), which
// the agent creates owner-only.
//   auto devices = p2p::state_file(identity_path, p2p::kDevicesFile);
#pragma once

#include <filesystem>
#include <string_view>

namespace korvo_agent::p2p {

inline constexpr std::string_view kDevicesFile = "devices.json";
inline constexpr std::string_view kPushFile = "push.json";
inline constexpr std::string_view kAdminSocket = "agent.sock";

// `identity` with its last component replaced by `name`; the bare name (relative to the working
// directory) when the identity path has no folder part.
inline std::filesystem::path state_file(const std::filesystem::path& identity,
                                        std::string_view name) {
  if (!identity.has_parent_path()) return std::filesystem::path(name);
  return identity.parent_path() / name;
}

}  // namespace korvo_agent::p2p
