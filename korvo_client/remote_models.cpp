// korvo_client/remote_models.cpp — the remote probe: one script that tests every known agent's
// folders and commands and prints Pi's files and the OpenCode listing, NUL-separated, and the
// reader that turns that output back into agent configurations.
#include "korvo_client/remote_models.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "korvo_client/child_process.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/json.h"
#include "korvo_client/model_discovery.h"

namespace korvo_client::agents {
namespace {

constexpr std::size_t kSections = 4;  // markers, models store, settings, OpenCode listing

// Kinds go into a printf format between single quotes; only plain words are safe there.
[[maybe_unused]] bool is_plain_kind(std::string_view kind) {
  if (kind.empty()) return false;
  for (const char c : kind) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The test `make` gives for each of `words`, joined with " || "; "false" when there are none.
template <typename Make>
std::string any_of(const std::vector<std::string_view>& words, Make make) {
  if (words.empty()) return "false";
  std::string out;
  for (const std::string_view word : words) {
    if (!out.empty()) out += " || ";
    out += make(word);
  }
  return out;
}

std::string folder_test(std::string_view folder) {
  // The folder follows the double-quoted home as a word of its own quoting, so that no folder
  // name can reach the remote shell as code.
  return "[ -d \"$HOME/\"" + transport::quote_arg(folder) + " ]";
}

std::string command_test(std::string_view name) {
  return "command -v " + transport::quote_arg(name) + " >/dev/null 2>&1";
}

// The output cut at NUL bytes: section i starts after the i-th NUL and is absent when that NUL
// does not exist; anything after the fourth NUL is ignored.
std::array<std::optional<std::string_view>, kSections> split_sections(std::string_view output) {
  std::array<std::optional<std::string_view>, kSections> sections;
  std::size_t start = 0;
  for (std::size_t i = 0; i < kSections; ++i) {
    const std::size_t end = output.find('\0', start);
    sections[i] =
        output.substr(start, end == std::string_view::npos ? output.size() - start : end - start);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return sections;
}

Markers read_markers(std::string_view section) {
  const std::string text = korvo_client::internal::from_utf8_lossy(section);
  Markers markers;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    markers.insert_or_assign(std::string(line.substr(0, tab)), std::string(line.substr(tab + 1)));
  }
  return markers;
}

std::optional<Json> read_json(const std::optional<std::string_view>& section) {
  if (!section) return std::nullopt;
  Json doc = parse_json_or_discarded(*section);
  if (doc.is_discarded()) return std::nullopt;
  return doc;
}

}  // namespace

std::optional<AgentConfig> remote_config(const AgentSpec& spec, const Markers& markers,
                                         const std::optional<Json>& models_store,
                                         const std::optional<Json>& settings,
                                         std::string_view opencode_text) {
  const auto found = markers.find(spec.kind);
  if (found == markers.end()) return std::nullopt;
  AgentConfig config = AgentConfig::make(spec, found->second);
  if (spec.kind == "claude") {
    claude_models(config);
  } else if (spec.kind == "opencode") {
    if (!korvo_client::internal::trim_white_space(opencode_text).empty()) {
      config.models = parse_opencode_models(opencode_text);
      config.discovered = !config.models.empty();
      pick_default_model(config);
    }
  } else if (spec.kind == "pi") {
    apply_pi_models(config, models_store, settings);
  }
  return config;
}

std::vector<AgentConfig> remote(const transport::SshTarget& target) {
  const auto done = child_process::run(target.shell(internal::remote_probe_script()));
  if (!done || !done->success()) return {};
  return internal::parse_remote_probe(done->stdout_bytes);
}

std::string internal::remote_probe_script() {
  std::string script;
  for (const AgentSpec& spec : kKnownAgents) {
    assert(is_plain_kind(spec.kind));
    const std::string kind(spec.kind);
    script += "if " + any_of(spec.dirs, folder_test) + "; then printf '" + kind +
              "\\tdir\\n'; elif " + any_of(spec.binaries, command_test) + "; then printf '" + kind +
              "\\tbin\\n'; fi\n";
  }
  script +=
      "printf '\\0'\n"
      "cat \"$HOME/.pi/agent/models-store.json\" 2>/dev/null\n"
      "printf '\\0'\n"
      "cat \"$HOME/.pi/agent/settings.json\" 2>/dev/null\n"
      "printf '\\0'\n"
      "if command -v opencode >/dev/null 2>&1; then opencode models --verbose 2>/dev/null; fi\n"
      // The listing is optional: its failure must not read as a failed probe, which would hide
      // every agent found above. Only ssh or the shell itself failing remains a failure.
      "exit 0\n";
  return script;
}

std::vector<AgentConfig> internal::parse_remote_probe(std::string_view output) {
  const auto sections = split_sections(output);
  const Markers markers = read_markers(sections[0].value_or(std::string_view()));
  const std::optional<Json> models_store = read_json(sections[1]);
  const std::optional<Json> settings = read_json(sections[2]);
  const std::string opencode_text =
      korvo_client::internal::from_utf8_lossy(sections[3].value_or(std::string_view()));
  std::vector<AgentConfig> agents;
  for (const AgentSpec& spec : kKnownAgents) {
    if (auto config = remote_config(spec, markers, models_store, settings, opencode_text)) {
      agents.push_back(std::move(*config));
    }
  }
  return agents;
}

}  // namespace korvo_client::agents
