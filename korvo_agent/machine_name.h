// korvo_agent/machine_name.h — the name this computer shows paired devices and the admin status:
// its pretty host name, else its host name, else "this machine".
//   const std::string label = p2p::machine_name();
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo_agent::p2p {

inline constexpr std::string_view kUnnamedMachine = "this machine";

// Runs `program` (looked up on PATH) with `args` and no input. Its standard output with the
// white space at both ends removed, when it started, exited with status 0, printed valid UTF-8
// and the trimmed text is not empty; otherwise nothing.
std::optional<std::string> command_text(std::string_view program,
                                        const std::vector<std::string>& args);

// `hostnamectl --pretty`, then `hostname`, then kUnnamedMachine. Runs child processes.
std::string machine_name();

}  // namespace korvo_agent::p2p
