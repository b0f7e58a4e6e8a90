// korvo_client/agents.h — the coding agents the client can start in a daemon pane: the fixed table
// of agent kinds, the records that carry one installed agent's models and effort levels, and the
// rules that turn a picked model and effort into the agent's command-line arguments. Everything
// here is pure: values in, values out, no files, no processes, no shared state.
//   AgentConfig claude = AgentConfig::make(kKnownAgents[1], "~/.claude");
//   claude_models(claude);
//   auto args = claude.launch_args("Opus", "Extra High");  // --model opus --effort xhigh
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo_client::agents {

// One kind of agent the client knows how to find and start.
struct AgentSpec {
  std::string_view kind;   // the identity every rule below goes by
  std::string_view label;  // display name
  // Folders below the home folder whose presence marks the agent as installed, tried in order.
  std::vector<std::string_view> dirs;
  // Command names looked for on PATH, tried in order.
  std::vector<std::string_view> binaries;
};

// Every agent kind, in the order detection tries them and lists show them.
extern const std::array<AgentSpec, 13> kKnownAgents;

// One model an agent offers.
struct ModelChoice {
  std::optional<std::uint64_t> context_window;  // tokens, when the source states it
  std::string provider;                         // empty for Claude and Codex models
  std::string model;                            // the command-line identifier; may be empty
  std::string label;  // menu text; also the key by which the window names a model
  // Effort labels (as effort_label makes them). Absent means the source states none, which
  // offers the generic list; present and empty offers "Default" alone.
  std::optional<std::vector<std::string>> efforts;
  std::optional<std::string> default_effort;
  bool is_default = false;

  bool operator==(const ModelChoice&) const = default;
};

// One installed agent. A plain value: copies travel between threads.
struct AgentConfig {
  std::string kind;
  std::string label;
  // Where it was found: "~/<folder>" or "bin:<command>" on this machine; "dir" or "bin" remotely.
  std::string source;
  std::vector<ModelChoice> models;           // in menu order
  std::optional<std::string> default_model;  // label of the model preselected in the menu
  bool discovered = false;                   // true when discovery produced a non-empty list

  // Kind and label from `spec`, the given source, no models, no default, not discovered.
  static AgentConfig make(const AgentSpec& spec, std::string source);

  // The label of every model in order; exactly {"Default"} when there are no models.
  std::vector<std::string> choices() const;

  // "Default" then the efforts of the first model labelled `model_label` when that model states
  // its efforts; otherwise the generic "Default", "Minimal", "Low", "Medium", "High", "Max".
  std::vector<std::string> efforts_for(std::string_view model_label) const;

  // Arguments to append to the agent's command for the picked model and effort labels. Only
  // "claude" (--model, --effort) and "pi" (--model provider/model, --thinking) have any; a label
  // that names no model gives none. An effort gives a flag only when the model itself offers it
  // and it is not "Default".
  std::vector<std::string> launch_args(std::string_view model_label,
                                       std::string_view effort_label) const;

  bool operator==(const AgentConfig&) const = default;
};

// The display name of an agent kind: the label of the kKnownAgents entry whose kind is exactly
// `kind` (case-sensitive), else `kind` with its first character upper-cased by the full Unicode
// mapping ("zed" -> "Zed"); "" for "".
std::string kind_label(std::string_view kind);

// The display label of an effort word: "xhigh" -> "Extra High", "none" -> "None", "max" -> "Max".
// The text is lower-cased in ASCII first; other words get their first character upper-cased by
// the full Unicode mapping.
std::string effort_label(std::string_view text);

// The command-line value of an effort label: "Extra High" -> "xhigh", "None" -> "off",
// "Medium" -> "medium".
std::string thinking_level(std::string_view label);

// `labels` in effort order (Minimal, Low, Medium, High, Max, then everything else by bytes),
// stable, with runs of byte-equal labels reduced to one.
std::vector<std::string> sort_efforts(std::vector<std::string> labels);

// Replaces the models of a "claude" configuration with the built-in list (Default, Fable, Opus,
// Sonnet, Haiku), marks it not discovered and preselects "Default".
void claude_models(AgentConfig& config);

// default_model becomes the label of the first model marked is_default, else of the first model;
// absent when there are no models.
void pick_default_model(AgentConfig& config);

}  // namespace korvo_client::agents
