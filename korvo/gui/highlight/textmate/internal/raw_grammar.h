// korvo/gui/highlight/textmate/internal/raw_grammar.h — a TextMate grammar as its JSON file
// states it: rules with their names, patterns, captures and repositories, before any include is
// resolved. Read once per grammar and shared read-only by every syntax whose rules reach it.
#pragma once

#include <deque>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "korvo/gui/highlight/textmate/error.h"

namespace korvo::gui::highlight::textmate::internal {

struct RawRule;

using RawRepository = std::unordered_map<std::string, const RawRule*>;
// Capture number -> the rule for that capture, in ascending order.
using RawCaptures = std::vector<std::pair<int, const RawRule*>>;

struct RawRule {
  std::optional<std::string> name, content_name;
  std::optional<std::string> match, begin, end, while_;
  std::optional<std::string> include;
  bool apply_end_pattern_last = false;
  bool has_patterns = false;  // a "patterns" array was given, even an empty one
  std::vector<const RawRule*> patterns;
  std::optional<RawCaptures> captures, begin_captures, end_captures, while_captures;
  std::optional<RawRepository> repository;
};

struct RawGrammar {
  std::string scope_name;
  const RawRule* top = nullptr;  // the grammar's own "patterns" and "repository"
  std::deque<RawRule> rules;     // owns every rule of the grammar; never moved after parse
};

// The grammar in `json`; an error when it is not a JSON object with a scopeName.
std::expected<std::unique_ptr<RawGrammar>, Error> parse_raw_grammar(std::string_view json);

}  // namespace korvo::gui::highlight::textmate::internal
