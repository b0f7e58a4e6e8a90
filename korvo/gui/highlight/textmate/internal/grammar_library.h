// korvo/gui/highlight/textmate/internal/grammar_library.h — the grammars of a syntax set by scope
// name, and each syntax's compiled rules. A grammar's JSON is read on the first include or parse
// that needs it, and a syntax's rules are compiled on its first parse, each once under a
// once-guard; both are read-only afterwards.
#pragma once

#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "korvo/gui/highlight/textmate/error.h"
#include "korvo/gui/highlight/textmate/internal/raw_grammar.h"
#include "korvo/gui/highlight/textmate/internal/rule_graph.h"

namespace korvo::gui::highlight::textmate::internal {

class GrammarLibrary {
 public:
  // Adds the grammar of `scope` with its JSON text, which must outlive the library.
  void add(std::string scope, std::string_view json);

  // The grammar of `scope`, read on first use; null when there is none.
  const RawGrammar* lookup(std::string_view scope) const;
  // Why the grammar of `scope` cannot be read, if it cannot.
  std::optional<Error> error_of(std::string_view scope) const;

 private:
  struct Entry {
    std::string scope;
    std::string_view json;
    mutable std::once_flag once;
    mutable std::unique_ptr<RawGrammar> grammar;
    mutable std::optional<Error> error;
  };
  const Entry* entry(std::string_view scope) const;
  void read(const Entry& e) const;

  std::deque<Entry> entries_;
  std::unordered_map<std::string_view, const Entry*> by_scope_;
};

// One syntax's rules, compiled on first use.
class SyntaxRules {
 public:
  SyntaxRules(const GrammarLibrary& library, std::string scope)
      : library_(library), scope_(std::move(scope)) {}
  std::expected<const RuleGraph*, Error> graph() const;

 private:
  const GrammarLibrary& library_;
  std::string scope_;
  mutable std::once_flag once_;
  mutable std::unique_ptr<RuleGraph> graph_;
  mutable std::optional<Error> error_;
};

}  // namespace korvo::gui::highlight::textmate::internal
