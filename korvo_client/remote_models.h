// korvo_client/remote_models.h — which agents of kKnownAgents are installed on a remote machine
// and which models each offers, found by one shell script run once over SSH. The script's output
// is read with the same OpenCode and Pi readers as discovery on this machine; Codex's models are
// never asked for remotely.
//   auto agents = agents::remote(target);  // on a worker thread: blocks for one SSH command
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/agents.h"
#include "korvo_client/json_fwd.h"
#include "korvo_client/ssh_target.h"

namespace korvo_client::agents {

// The agents found on `target`'s machine, in kKnownAgents order, each with its models. Blocks
// until the SSH command has finished (no time limit besides ssh's own connection options). Never
// fails: the list is empty when ssh cannot be started or the command does not exit with status
// 0, which only an SSH or remote shell failure causes. Never call it on the UI thread.
std::vector<AgentConfig> remote(const transport::SshTarget& target);

// The marker section: kind -> "dir" or "bin".
using Markers = std::map<std::string, std::string, std::less<>>;

// The configuration of `spec` from the probe's sections, or nothing when `markers` has no entry
// for its kind. `opencode_text` is the OpenCode listing as text (empty when absent).
std::optional<AgentConfig> remote_config(const AgentSpec& spec, const Markers& markers,
                                         const std::optional<Json>& models_store,
                                         const std::optional<Json>& settings,
                                         std::string_view opencode_text);

namespace internal {

// The probe script run under /bin/sh on the remote machine. It ends with "exit 0", so that a
// failing optional step (the OpenCode listing) cannot turn the whole probe into a failure.
std::string remote_probe_script();

// The agents described by the probe's standard output, which may be anything: sections that are
// missing or malformed only leave their agents without models.
std::vector<AgentConfig> parse_remote_probe(std::string_view output);

}  // namespace internal

}  // namespace korvo_client::agents
