// korvo_agent/hub/agent_list.cpp — the agents a machine has, with their models and efforts: the
// per-machine cache behind "hub.agents" and the launch presets, and the "hub.agents" reply.
// Finding the agents runs programs and reads files on the host, so a machine is asked at most
// once a minute whatever the number of devices.
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "korvo_agent/hub/host_methods.h"
#include "korvo_agent/hub/hub.h"
#include "korvo_agent/hub/hub_state.h"
#include "korvo_client/agents.h"
#include "korvo_client/json.h"
#include "korvo_client/model_discovery.h"
#include "korvo_client/remote_models.h"

namespace korvo_agent::hub {
namespace {

using korvo_client::agents::AgentConfig;
using korvo_client::agents::ModelChoice;

// Agents of this computer: none without a home folder.
std::vector<AgentConfig> local_agent_configs() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return korvo_client::agents::discover_models_for(std::filesystem::path(home));
}

Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(); }

Json model_json(const ModelChoice& model) {
  Json out = Json::object();
  out["provider"] = model.provider;
  out["id"] = model.model;
  out["name"] = model.label;
  out["efforts"] = model.efforts ? Json(*model.efforts) : Json();
  out["default_effort"] = optional_text(model.default_effort);
  out["is_default"] = model.is_default;
  return out;
}

Json agent_json(const AgentConfig& config) {
  Json models = Json::array();
  for (const ModelChoice& model : config.models) models.push_back(model_json(model));
  Json out = Json::object();
  out["kind"] = config.kind;
  out["label"] = config.label;
  out["default_model"] = optional_text(config.default_model);
  out["models"] = std::move(models);
  return out;
}

}  // namespace

std::expected<std::vector<AgentConfig>, Json> Hub::agent_configs(std::string_view machine,
                                                                 std::stop_token stop) const {
  {
    std::scoped_lock lock(state_->agent_configs_mu);
    const auto it = state_->agent_configs.find(std::string(machine));
    if (it != state_->agent_configs.end()) {
      const auto now = state_->clock();
      const auto& [stored, configs] = it->second;
      // Whole seconds, so 59.9 s is still fresh; a clock that went back counts as no time.
      if (now < stored ||
          std::chrono::duration_cast<std::chrono::seconds>(now - stored) < kAgentConfigsAge) {
        return configs;
      }
    }
  }
  // Fetched without the lock: two requests that both find the entry old both fetch, and the
  // later one's list stays.
  std::vector<AgentConfig> configs;
  if (machine == "local") {
    configs = local_agent_configs();
  } else {
    const auto work = host_work(machine, stop);
    if (!work) return std::unexpected(work.error());
    configs = korvo_client::agents::remote(*work->target);
  }
  std::scoped_lock lock(state_->agent_configs_mu);
  state_->agent_configs.insert_or_assign(std::string(machine), std::pair(state_->clock(), configs));
  return configs;
}

Outcome agents_request(const Hub& hub, const Json&, std::string_view machine,
                       std::stop_token stop) {
  const auto configs = hub.agent_configs(machine, stop);
  if (!configs) return std::unexpected(configs.error());
  Json agents = Json::array();
  for (const AgentConfig& config : *configs) agents.push_back(agent_json(config));
  Json result = Json::object();
  result["machine"] = machine;
  result["pseudo_kinds"] = Json::array({"terminal"});
  result["agents"] = std::move(agents);
  return result;
}

}  // namespace korvo_agent::hub
