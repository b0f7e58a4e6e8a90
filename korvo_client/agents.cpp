// korvo_client/agents.cpp — the agent table, the built-in Claude list and the effort rules.
#include "korvo_client/agents.h"

#include <algorithm>
#include <utility>

#include "korvo_client/unicode.h"

namespace korvo_client::agents {

const std::array<AgentSpec, 13> kKnownAgents = {{
    {"pi", "Pi", {".pi/agent"}, {"pi"}},
    {"claude", "Claude", {".claude"}, {"claude"}},
    {"codex", "Codex", {".codex"}, {"codex"}},
    {"gemini", "Gemini", {".gemini"}, {"gemini"}},
    {"cursor", "Cursor", {".cursor"}, {"cursor"}},
    {"opencode", "OpenCode", {".config/opencode", ".opencode"}, {"opencode"}},
    {"amp", "Amp", {".amp"}, {"amp"}},
    {"aider", "Aider", {".aider"}, {"aider"}},
    {"kimi", "Kimi", {".kimi"}, {"kimi"}},
    {"qwen", "Qwen", {".qwen"}, {"qwen"}},
    {"grok", "Grok", {".grok"}, {"grok"}},
    {"omp", "Oh My Pi", {".omp", ".oh-my-pi"}, {"omp"}},
    {"copilot", "Copilot", {".copilot"}, {"copilot"}},
}};

namespace {

constexpr std::string_view kDefault = "Default";

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The efforts the window may show in order; everything else sorts after "max".
int effort_precedence(std::string_view label) {
  const std::string lower = ascii_lower(label);
  constexpr std::array<std::string_view, 5> kOrder = {"minimal", "low", "medium", "high", "max"};
  for (std::size_t i = 0; i < kOrder.size(); ++i) {
    if (lower == kOrder[i]) return static_cast<int>(i);
  }
  return static_cast<int>(kOrder.size());
}

const ModelChoice* first_with_label(const std::vector<ModelChoice>& models,
                                    std::string_view label) {
  const auto it = std::find_if(models.begin(), models.end(),
                               [&](const ModelChoice& m) { return m.label == label; });
  return it == models.end() ? nullptr : &*it;
}

}  // namespace

AgentConfig AgentConfig::make(const AgentSpec& spec, std::string source) {
  AgentConfig config;
  config.kind = std::string(spec.kind);
  config.label = std::string(spec.label);
  config.source = std::move(source);
  return config;
}

std::vector<std::string> AgentConfig::choices() const {
  if (models.empty()) return {std::string(kDefault)};
  std::vector<std::string> labels;
  labels.reserve(models.size());
  for (const ModelChoice& m : models) labels.push_back(m.label);
  return labels;
}

std::vector<std::string> AgentConfig::efforts_for(std::string_view model_label) const {
  const ModelChoice* found = first_with_label(models, model_label);
  if (found == nullptr || !found->efforts) {
    return {"Default", "Minimal", "Low", "Medium", "High", "Max"};
  }
  std::vector<std::string> out{std::string(kDefault)};
  out.insert(out.end(), found->efforts->begin(), found->efforts->end());
  return out;
}

std::vector<std::string> AgentConfig::launch_args(std::string_view model_label,
                                                  std::string_view effort) const {
  std::string_view effort_flag;
  if (kind == "claude") {
    effort_flag = "--effort";
  } else if (kind == "pi") {
    effort_flag = "--thinking";
  } else {
    return {};
  }
  const ModelChoice* found = first_with_label(models, model_label);
  if (found == nullptr) return {};

  std::vector<std::string> args;
  if (kind == "claude") {
    if (!found->model.empty()) {
      args.emplace_back("--model");
      args.push_back(found->model);
    }
  } else if (!found->provider.empty()) {
    // Pi names a model by provider and model; the model alone could be ambiguous across providers.
    args.emplace_back("--model");
    args.push_back(found->provider + "/" + found->model);
  }
  if (effort != kDefault && found->efforts &&
      std::find(found->efforts->begin(), found->efforts->end(), effort) != found->efforts->end()) {
    args.emplace_back(effort_flag);
    args.push_back(thinking_level(effort));
  }
  return args;
}

std::string effort_label(std::string_view text) {
  const std::string lower = ascii_lower(text);
  if (lower.empty()) return {};
  if (lower == "none") return "None";
  if (lower == "xhigh" || lower == "extra-high" || lower == "extra_high") return "Extra High";
  return unicode::upper_first(lower);
}

std::string thinking_level(std::string_view label) {
  const std::string lower = ascii_lower(label);
  if (lower == "off" || lower == "none") return "off";
  if (lower == "xhigh" || lower == "extra high" || lower == "extra-high" || lower == "extra_high") {
    return "xhigh";
  }
  return lower;
}

std::vector<std::string> sort_efforts(std::vector<std::string> labels) {
  std::stable_sort(labels.begin(), labels.end(), [](const std::string& a, const std::string& b) {
    const int pa = effort_precedence(a);
    const int pb = effort_precedence(b);
    if (pa != pb) return pa < pb;
    return a < b;  // std::string compares bytes, the shorter first on a common prefix
  });
  labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
  return labels;
}

void claude_models(AgentConfig& config) {
  std::vector<std::string> efforts;
  for (std::string_view word : {"low", "medium", "high", "xhigh", "max"}) {
    efforts.push_back(effort_label(word));
  }
  auto entry = [&](std::string label, std::string model, bool with_efforts, bool is_default) {
    ModelChoice m;
    m.label = std::move(label);
    m.model = std::move(model);
    m.efforts = with_efforts ? efforts : std::vector<std::string>{};
    m.is_default = is_default;
    return m;
  };
  config.models = {
      entry("Default", "", true, true),      entry("Fable", "fable", true, false),
      entry("Opus", "opus", true, false),    entry("Sonnet", "sonnet", true, false),
      entry("Haiku", "haiku", false, false),
  };
  config.discovered = false;
  pick_default_model(config);
}

std::string kind_label(std::string_view kind) {
  for (const auto& spec : kKnownAgents) {
    if (spec.kind == kind) return std::string(spec.label);
  }
  return unicode::upper_first(kind);
}

void pick_default_model(AgentConfig& config) {
  if (config.models.empty()) {
    config.default_model.reset();
    return;
  }
  const auto it = std::find_if(config.models.begin(), config.models.end(),
                               [](const ModelChoice& m) { return m.is_default; });
  config.default_model = it != config.models.end() ? it->label : config.models.front().label;
}

}  // namespace korvo_client::agents
