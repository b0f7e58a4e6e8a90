// korvo_client/model_lists.cpp — the readers of the agents' own model lists: OpenCode's verbose
// listing and Pi's models store with its settings. Pure: the probes in model_discovery.cpp read
// the files and run the programs.
#include "korvo_client/model_discovery.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "korvo_client/internal/json_read.h"
#include "korvo_client/internal/utf8.h"

namespace korvo_client::agents {
namespace {

namespace json_read = korvo_client::internal::json_read;

// Expects a line already trimmed at both ends. "a/b/c" is a header; a line that starts with a
// brace is body even with a slash in it.
bool is_header(std::string_view trimmed) {
  if (trimmed.empty() || trimmed.front() == '{') return false;
  if (trimmed.find('/') == std::string_view::npos) return false;
  // Any white space inside, Unicode included, makes it a body line; trimming leaves none at the
  // ends, so a header is exactly a line that trimming cannot split.
  for (std::size_t i = 0; i < trimmed.size();) {
    // Steps over UTF-8 continuation bytes (10xxxxxx), so that each tail starts at a whole
    // character and a multi-byte space is recognised.
    std::size_t j = i + 1;
    while (j < trimmed.size() && (static_cast<unsigned char>(trimmed[j]) & 0xC0) == 0x80) ++j;
    const std::string_view tail = trimmed.substr(i);
    // The end is already trimmed, so a shorter result means white space at i. For "spaced /x" the
    // tail at 6 is " /x", which shrinks from 3 bytes to 2.
    if (korvo_client::internal::trim_white_space(tail).size() != tail.size()) return false;
    i = j;
  }
  return true;
}

}  // namespace

// One pass over the lines with at most one model open: a header closes the model before it and
// opens the next, and other lines collect in its body. Lines before the first header are ignored.
std::vector<ModelChoice> parse_opencode_models(std::string_view text) {
  std::vector<ModelChoice> models;
  std::optional<std::string> header;
  std::string body;
  auto finish = [&] {
    if (!header) return;
    // is_header has made sure there is a slash. The last one splits, so "a/b/c" gives provider
    // "a/b" and model "c".
    const auto slash = header->rfind('/');
    ModelChoice choice;
    choice.model = header->substr(slash + 1);
    choice.provider = header->substr(0, slash);
    // The lines were joined without their line breaks, which JSON does not need between tokens. A
    // body that does not parse only costs the label, which falls back to the model name.
    const Json parsed = parse_json_or_discarded(korvo_client::internal::trim_white_space(body));
    choice.label = json_read::non_empty_text(parsed, "name").value_or(choice.model);
    const bool seen = std::any_of(models.begin(), models.end(),
                                  [&](const ModelChoice& m) { return m.model == choice.model; });
    if (!seen) models.push_back(std::move(choice));
    // Cleared for a dropped repeat as well, or its body would run into that of the next model.
    header.reset();
    body.clear();
  };

  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a line break still counts; start then lands past the end, which stops
    // the loop.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view trimmed = korvo_client::internal::trim_white_space(line);
    if (is_header(trimmed)) {
      finish();
      header = std::string(trimmed);
    } else if (header) {
      body.append(line);
    }
  }
  // No header follows the last model, so it is closed here.
  finish();
  return models;
}

void apply_pi_models(AgentConfig& config, const std::optional<Json>& models_store,
                     const std::optional<Json>& settings) {
  std::optional<std::string> default_provider;
  std::optional<std::string> default_model;
  std::optional<std::string> default_thinking;
  if (settings && settings->is_object()) {
    default_provider = json_read::optional_text(*settings, "defaultProvider");
    default_model = json_read::optional_text(*settings, "defaultModel");
    if (auto level = json_read::optional_text(*settings, "defaultThinkingLevel")) {
      default_thinking = effort_label(*level);
    }
  }

  // Two groups put the default provider's models first whatever their place in the store. Without
  // a default provider everything lands in rest.
  std::vector<ModelChoice> first;
  std::vector<ModelChoice> rest;
  if (models_store && models_store->is_object()) {
    for (const auto& [provider, entry] : models_store->items()) {
      const Json* items = json_read::array(entry, "models");
      if (items == nullptr) continue;
      auto& group = (default_provider && provider == *default_provider) ? first : rest;
      for (const Json& item : *items) {
        auto id = json_read::non_empty_text(item, "id");
        if (!id) continue;
        // Looks in this group only: an id of the default provider may appear again in rest, while
        // two other providers with the same id give one entry, the earlier.
        const bool seen = std::any_of(group.begin(), group.end(),
                                      [&](const ModelChoice& m) { return m.model == *id; });
        if (seen) continue;
        ModelChoice choice;
        choice.provider = provider;
        // Must come before the next line, which moves the id away.
        choice.label = json_read::non_empty_text(item, "name").value_or(*id);
        choice.model = std::move(*id);
        const Json* reasoning = json_read::member(item, "reasoning");
        const Json* levels = json_read::member(item, "thinkingLevelMap");
        // "reasoning": false outranks a level map. emplace() stores an empty list, meaning no
        // efforts, whereas an unset value means the store did not say.
        if (reasoning != nullptr && reasoning->is_boolean() && !reasoning->get<bool>()) {
          choice.efforts.emplace();
        } else if (levels != nullptr && levels->is_object()) {
          std::vector<std::string> efforts;
          for (const auto& [word, value] : levels->items()) {
            if (!value.is_null()) efforts.push_back(effort_label(word));
          }
          choice.efforts = sort_efforts(std::move(efforts));
        }
        choice.context_window = json_read::unsigned_int<std::uint64_t>(item, "contextWindow");
        group.push_back(std::move(choice));
      }
    }
  }
  config.models = std::move(first);
  config.models.insert(config.models.end(), std::make_move_iterator(rest.begin()),
                       std::make_move_iterator(rest.end()));
  config.discovered = !config.models.empty();

  if (default_model && !config.models.empty()) {
    // Takes the first match, so when two providers share the id the default provider's entry is
    // the one marked.
    auto picked = std::find_if(config.models.begin(), config.models.end(),
                               [&](const ModelChoice& m) { return m.model == *default_model; });
    if (picked != config.models.end()) {
      picked->is_default = true;
      picked->default_effort = default_thinking;
      const std::string label = picked->label;
      auto same_label = std::find_if(config.models.begin(), config.models.end(),
                                     [&](const ModelChoice& m) { return m.label == label; });
      // Moves one entry to the front and keeps the order of the others: Sonnet, shared, O One
      // becomes shared, Sonnet, O One.
      std::rotate(config.models.begin(), same_label, std::next(same_label));
    }
  }
  // Searched afresh because the rotation has put other entries where the earlier iterators point.
  const auto marked = std::find_if(config.models.begin(), config.models.end(),
                                   [](const ModelChoice& m) { return m.is_default; });
  if (marked != config.models.end()) {
    config.default_model = marked->label;
  } else if (!config.models.empty()) {
    config.default_model = config.models.front().label;
  } else {
    // Clears what an earlier call may have left in config.
    config.default_model.reset();
  }
}

}  // namespace korvo_client::agents
