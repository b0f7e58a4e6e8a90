// korvo/gui/highlight/textmate/syntax_set.h — the syntaxes the highlighter knows: each a name, an
// ordered list of file extensions (which may also be whole file names) and a TextMate grammar.
// The default set is the grammar set compiled into the program (korvo/assets/grammars/, from the
// npm package tm-grammars): built once, on first use, under a once-guard (a second thread waits
// for the first), and read-only for the life of the process. A syntax's rules are compiled on the
// first parse with it, and its patterns on their first search; any thread may call.
//   const auto* md = default_syntax_set().find_by_extension("md");
//   ParseState state(*md);
#pragma once

#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/highlight/textmate/error.h"

namespace korvo::gui::highlight::textmate {

namespace internal {
class GrammarLibrary;
class SyntaxRules;
}  // namespace internal

class Syntax {
 public:
  const std::string& name() const { return name_; }  // "Markdown"
  const std::vector<std::string>& extensions() const { return extensions_; }
  const std::string& scope() const { return scope_; }  // "text.html.markdown"

 private:
  friend class SyntaxSet;
  friend class ParseState;
  std::string name_, scope_;
  std::vector<std::string> extensions_;
  internal::SyntaxRules* rules_ = nullptr;  // owned by the set
};

// A syntax to build a set of: its grammar's JSON text and the grammar's scope name.
struct SyntaxSource {
  std::string name;
  std::string scope;
  std::vector<std::string> extensions;
  std::string grammar_json;
};

class SyntaxSet {
 public:
  // A set of its own from the compiled-in grammars (default_syntax_set() is one kept for the
  // process; tests build more to watch a first use).
  static std::expected<std::unique_ptr<SyntaxSet>, Error> build_default();
  // A set of `sources`, in order; their grammars are read on first use. Small sets of grammars
  // written for a test are built this way.
  static std::unique_ptr<SyntaxSet> build(std::vector<SyntaxSource> sources);
  ~SyntaxSet();
  SyntaxSet(const SyntaxSet&) = delete;
  SyntaxSet& operator=(const SyntaxSet&) = delete;

  std::span<const Syntax> syntaxes() const { return syntaxes_; }
  // The last syntax whose extensions hold `key`, ASCII case ignored; null when none does.
  const Syntax* find_by_extension(std::string_view key) const;
  // The last syntax named `name`, ASCII case ignored; null when none is.
  const Syntax* find_by_name(std::string_view name) const;
  // The includes of the syntaxes' rules that name nothing in the set, as "<grammar scope>:
  // <include>", sorted; compiles every syntax's rules.
  std::vector<std::string> missing_includes() const;

 private:
  SyntaxSet();
  void add(std::string name, std::string scope, std::vector<std::string> extensions,
           std::string_view grammar_json);
  void finish();

  std::vector<Syntax> syntaxes_;
  std::vector<std::unique_ptr<std::string>> owned_texts_;
  std::unique_ptr<internal::GrammarLibrary> library_;
  std::vector<std::unique_ptr<internal::SyntaxRules>> rules_;
};

// The compiled-in set. Should it not be readable (a broken build), it is empty and every text
// stays plain.
const SyntaxSet& default_syntax_set();

}  // namespace korvo::gui::highlight::textmate
