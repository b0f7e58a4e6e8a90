// korvo/gui/highlight/textmate/internal/rule_graph.h — the rules of one syntax, compiled from
// its grammar and the grammars it includes, as TextMate engines resolve them: `$self`, `$base`,
// `#rule` (looked up in rule-level repositories first), another scope and `scope#rule`. An
// include that resolves to nothing matches nothing; a rule whose every pattern was such an
// include is left out, as the reference engine leaves it out.
//
// A graph is built once for its root syntax (a grammar included by two syntaxes is compiled for
// each, since `$base` differs) and read-only afterwards; a rule's list of patterns to scan is
// collected on its first use, under a once-guard.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/highlight/textmate/error.h"
#include "korvo/gui/highlight/textmate/internal/raw_grammar.h"
#include "korvo/gui/highlight/textmate/internal/regex.h"
#include "korvo/gui/highlight/textmate/scope.h"

namespace korvo::gui::highlight::textmate::internal {

enum class RuleKind : std::uint8_t { Match, IncludeOnly, BeginEnd, BeginWhile, Capture };

// A rule's name or contentName: fixed scopes, or a template that takes words from a match
// ("storage.type.$1.c", "${2:/downcase}").
class NameTemplate {
 public:
  static std::expected<NameTemplate, Error> from(const std::optional<std::string>& text);

  bool empty() const { return !present_; }
  // The scopes the name pushes for a match of `line` (none when there is no name): the fixed
  // ones, or those made from the match's words into `scratch`.
  std::expected<std::span<const Scope>, Error> scopes(std::string_view line,
                                                      const std::vector<Capture>& captures,
                                                      std::vector<Scope>& scratch) const;

 private:
  bool present_ = false;
  bool capturing_ = false;
  std::string text_;
  std::vector<Scope> fixed_;
};

struct Rule;

// The patterns a scan of a rule's content searches at once, in order.
struct ScanList {
  std::vector<const Pattern*> patterns;
  bool has_anchor = false;
  // The slot of an end or while pattern that takes words from its begin match: the scan puts the
  // pattern made for each use there.
  std::optional<std::size_t> back_referencing_slot;
};

struct Rule {
  int id = 0;
  RuleKind kind = RuleKind::IncludeOnly;
  NameTemplate name, content_name;
  std::unique_ptr<Pattern> pattern;       // match, or begin
  std::unique_ptr<Pattern> end_or_while;  // end (BeginEnd) or while (BeginWhile)
  std::vector<const Rule*> captures;      // of the match or the begin; null where none
  std::vector<const Rule*> end_captures;  // of the end or the while
  bool apply_end_pattern_last = false;
  std::vector<const Rule*> patterns;
  bool has_missing_patterns = false;
  const Rule* retokenize = nullptr;  // Capture: the rule its text is parsed with, if any
  bool built = false;

  // What a scan inside this rule searches; the while check of a BeginWhile rule.
  const ScanList& scan_list() const;
  const ScanList& while_list() const;

 private:
  mutable std::once_flag scan_once_, while_once_;
  mutable ScanList scan_, while_;
};

// The grammar of a scope, or null when the set has none (or cannot read it).
using GrammarLookup = std::function<const RawGrammar*(std::string_view scope)>;

class RuleGraph {
 public:
  // Every rule reachable from `root`'s patterns.
  static std::expected<std::unique_ptr<RuleGraph>, Error> build(const RawGrammar& root,
                                                                const GrammarLookup& lookup);

  const Rule& root() const { return *root_; }
  const Rule& rule(int id) const { return *rules_[static_cast<std::size_t>(id)]; }
  std::size_t size() const { return rules_.size(); }
  // The includes that resolved to nothing, as "<scope of the grammar>: <include>", sorted.
  const std::vector<std::string>& missing_includes() const { return missing_; }

 private:
  friend class RuleGraphBuilder;
  std::vector<std::unique_ptr<Rule>> rules_;  // index = id; [0] is unused
  const Rule* root_ = nullptr;
  std::vector<std::string> missing_;
};

}  // namespace korvo::gui::highlight::textmate::internal
