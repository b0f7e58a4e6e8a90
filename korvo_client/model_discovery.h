// korvo_client/model_discovery.h — which agents of kKnownAgents are installed on this machine and
// which models each offers: Claude's built-in list, Codex through a JSON-lines exchange with
// `codex app-server`, OpenCode from `opencode models --verbose`, and Pi from its two JSON files.
// The OpenCode and Pi readers are pure and also serve discovery on remote machines.
//   auto agents = agents::discover_models_for(home);  // on a worker thread: may take seconds
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "korvo_client/agents.h"
#include "korvo_client/json_fwd.h"

namespace korvo_client::agents {

// The agents found below `home` or on PATH, in kKnownAgents order, each with the models it
// offers. Blocks until every probe has answered or run out of time (at most 8 s for each of the
// two Codex replies and 8 s for the OpenCode listing); never fails: an agent whose probe fails
// stays in the list without models. Never call it on the UI thread.
std::vector<AgentConfig> discover_models_for(const std::filesystem::path& home);

// The models of OpenCode's verbose listing: a "provider/model" header line followed by a JSON
// object over several lines, per model. The label is the object's "name" when it has one; a
// model name listed again under another provider is dropped.
std::vector<ModelChoice> parse_opencode_models(std::string_view text);

// Fills a "pi" configuration from Pi's models store and settings (either may be absent): the
// default provider's models first, the settings' default model marked and moved to the front,
// default_model set, discovered when the list is not empty.
void apply_pi_models(AgentConfig& config, const std::optional<Json>& models_store,
                     const std::optional<Json>& settings);

namespace internal {

// How long the probes wait. Tests shorten them; everything else uses the defaults.
struct ProbeLimits {
  std::chrono::milliseconds codex_reply{8000};       // for each of the two Codex replies
  std::chrono::milliseconds opencode_listing{8000};  // for the whole OpenCode output
};

std::vector<AgentConfig> discover_models_for(const std::filesystem::path& home,
                                             const ProbeLimits& limits);

}  // namespace internal

}  // namespace korvo_client::agents
