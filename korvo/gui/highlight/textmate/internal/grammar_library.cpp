// korvo/gui/highlight/textmate/internal/grammar_library.cpp — grammars read and rules compiled
// on first use.
#include "korvo/gui/highlight/textmate/internal/grammar_library.h"

namespace korvo::gui::highlight::textmate::internal {

// Stores grammar texts by scope and parses each when it is first asked for; a syntax's rule graph
// is built the same way, fetching other grammars through lookup. Both steps run under
// std::call_once, so threads racing for a first use wait for one result, and a failure is kept and
// returned again, not retried. Adding takes no lock and must be finished before other threads look
// anything up.
void GrammarLibrary::add(std::string scope, std::string_view json) {
  Entry& e = entries_.emplace_back();
  e.scope = std::move(scope);
  e.json = json;
  // The map points at the entry, so entries_ must keep its elements in place as it grows.
  by_scope_.emplace(e.scope, &e);
}

const GrammarLibrary::Entry* GrammarLibrary::entry(std::string_view scope) const {
  auto it = by_scope_.find(scope);
  return it == by_scope_.end() ? nullptr : it->second;
}

void GrammarLibrary::read(const Entry& e) const {
  std::call_once(e.once, [&] {
    auto grammar = parse_raw_grammar(e.json);
    if (!grammar) {
      // Takes detail, not message(), which would put the kind's wording in twice.
      e.error = Error{ErrorKind::BadGrammar, e.scope + ": " + grammar.error().detail};
    } else if ((*grammar)->scope_name != e.scope) {
      e.error =
          Error{ErrorKind::BadGrammar, e.scope + ": its file names " + (*grammar)->scope_name};
    } else {
      e.grammar = std::move(*grammar);
    }
  });
}

const RawGrammar* GrammarLibrary::lookup(std::string_view scope) const {
  const Entry* e = entry(scope);
  if (e == nullptr) return nullptr;
  read(*e);
  return e->grammar.get();
}

std::optional<Error> GrammarLibrary::error_of(std::string_view scope) const {
  const Entry* e = entry(scope);
  if (e == nullptr) return Error{ErrorKind::BadGrammar, std::string(scope) + ": not in the set"};
  read(*e);
  return e->error;
}

std::expected<const RuleGraph*, Error> SyntaxRules::graph() const {
  std::call_once(once_, [&] {
    const RawGrammar* root = library_.lookup(scope_);
    if (root == nullptr) {
      error_ = library_.error_of(scope_);
      return;
    }
    auto graph =
        RuleGraph::build(*root, [this](std::string_view scope) { return library_.lookup(scope); });
    if (graph) {
      graph_ = std::move(*graph);
    } else {
      error_ = graph.error();
    }
  });
  if (error_) return std::unexpected(*error_);
  return graph_.get();
}

}  // namespace korvo::gui::highlight::textmate::internal
