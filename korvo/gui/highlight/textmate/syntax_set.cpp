// korvo/gui/highlight/textmate/syntax_set.cpp — the syntax set from the compiled-in manifest.
#include "korvo/gui/highlight/textmate/syntax_set.h"

#include <set>

#include "korvo/gui/highlight/textmate/internal/grammar_json.h"
#include "korvo/gui/highlight/textmate/internal/grammar_library.h"
#include "korvo/gui/highlight/textmate/internal/grammar_texts.h"

namespace korvo::gui::highlight::textmate {

namespace {

// Builds a set of syntaxes either from the embedded manifest or from sources the caller hands
// over, and looks syntaxes up in it. Both builders add every syntax first, which registers its
// grammar text with the shared library, and then call finish once to create the rules and link
// each syntax to its own. Lookups compare names and extensions with ASCII case folded. The library
// is given views of the grammar texts, so those texts must live as long as the set.
bool equal_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded, whatever the locale; bytes of multi-byte UTF-8 characters must match
    // exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A linear search by exact file name; an unknown name gives an empty view, which callers treat as
// missing.
std::string_view embedded(std::string_view file) {
  for (std::size_t i = 0; i < internal::kGrammarTextCount; ++i) {
    if (internal::kGrammarTexts[i].file == file) return internal::kGrammarTexts[i].text;
  }
  return {};
}

Error manifest_error(std::string what) {
  return Error{ErrorKind::BadGrammar, "manifest.json: " + what};
}

}  // namespace

SyntaxSet::SyntaxSet() : library_(std::make_unique<internal::GrammarLibrary>()) {}
// Defined here because the header only forward-declares the types its unique_ptrs delete. Members
// are destroyed in reverse order of declaration: the rules, then the library they were built on,
// then the owned texts.
SyntaxSet::~SyntaxSet() = default;

std::expected<std::unique_ptr<SyntaxSet>, Error> SyntaxSet::build_default() {
  using Json = internal::GrammarJson;
  const Json manifest = internal::parse_grammar_json(embedded("manifest.json"));
  if (manifest.is_discarded() || !manifest.is_object())
    return std::unexpected(manifest_error("not JSON"));
  auto list = manifest.find("syntaxes");
  if (list == manifest.end() || !list->is_array())
    return std::unexpected(manifest_error("no syntaxes"));

  // Plain new, as make_unique cannot reach the private constructor.
  std::unique_ptr<SyntaxSet> set(new SyntaxSet());
  for (const Json& item : *list) {
    if (!item.is_object()) return std::unexpected(manifest_error("a syntax is not an object"));
    auto name = item.value("name", std::string());
    auto scope = item.value("scope", std::string());
    const std::string_view json = embedded(item.value("file", std::string()));
    // An absent key reads as an empty string and an unknown file as empty text, so this one test
    // covers both. One bad entry fails the whole set.
    if (name.empty() || scope.empty() || json.empty()) {
      return std::unexpected(manifest_error("a syntax without name, scope or grammar: " + name));
    }
    std::vector<std::string> extensions;
    if (auto ext = item.find("extensions"); ext != item.end() && ext->is_array()) {
      for (const Json& e : *ext) {
        // Entries that are not strings are skipped without an error.
        if (e.is_string()) extensions.push_back(e.get<std::string>());
      }
    }
    set->add(std::move(name), std::move(scope), std::move(extensions), json);
  }
  set->finish();
  return set;
}

std::unique_ptr<SyntaxSet> SyntaxSet::build(std::vector<SyntaxSource> sources) {
  std::unique_ptr<SyntaxSet> set(new SyntaxSet());
  for (SyntaxSource& source : sources) {
    // Each text sits in its own heap string, so its address holds when owned_texts_ grows. Moving
    // a short std::string would move its characters too and leave the library's view dangling.
    set->owned_texts_.push_back(std::make_unique<std::string>(std::move(source.grammar_json)));
    set->add(std::move(source.name), std::move(source.scope), std::move(source.extensions),
             *set->owned_texts_.back());
  }
  set->finish();
  return set;
}

void SyntaxSet::add(std::string name, std::string scope, std::vector<std::string> extensions,
                    std::string_view grammar_json) {
  // Must come before scope is moved into the syntax below.
  library_->add(scope, grammar_json);
  Syntax& syntax = syntaxes_.emplace_back();
  syntax.name_ = std::move(name);
  syntax.scope_ = std::move(scope);
  syntax.extensions_ = std::move(extensions);
}

// The rules after all syntaxes are in, so that each syntax's pointer stays put.
void SyntaxSet::finish() {
  for (Syntax& syntax : syntaxes_) {
    rules_.push_back(std::make_unique<internal::SyntaxRules>(*library_, syntax.scope_));
    // The raw pointer stays valid while rules_ grows, since only the unique_ptrs move and not the
    // rules they own.
    syntax.rules_ = rules_.back().get();
  }
}

const Syntax* SyntaxSet::find_by_extension(std::string_view key) const {
  // Searched backwards so that a later syntax wins: if two list "h", the one added last is
  // returned. The pointer goes into syntaxes_, so it is valid only while the set lives.
  for (auto it = syntaxes_.rbegin(); it != syntaxes_.rend(); ++it) {
    for (const std::string& e : it->extensions_) {
      if (equal_ascii_case(e, key)) return &*it;
    }
  }
  return nullptr;
}

const Syntax* SyntaxSet::find_by_name(std::string_view name) const {
  for (auto it = syntaxes_.rbegin(); it != syntaxes_.rend(); ++it) {
    if (equal_ascii_case(it->name_, name)) return &*it;
  }
  return nullptr;
}

std::vector<std::string> SyntaxSet::missing_includes() const {
  std::set<std::string> all;
  for (const Syntax& syntax : syntaxes_) {
    auto graph = syntax.rules_->graph();
    // A syntax whose graph cannot be had adds nothing to the result, and the others are still
    // collected.
    if (!graph) continue;
    all.insert((*graph)->missing_includes().begin(), (*graph)->missing_includes().end());
  }
  // The std::set has already sorted the includes and merged those that several syntaxes share.
  return {all.begin(), all.end()};
}

const SyntaxSet& default_syntax_set() {
  // A function-local static: built by the first caller while any other waits; never freed, so
  // that syntax references stay valid to the end of the process.
  static const SyntaxSet* const set = [] {
    auto built = SyntaxSet::build_default();
    // On failure an empty set takes its place, so the reference returned is always valid but every
    // lookup in it gives null.
    return built ? built->release() : SyntaxSet::build({}).release();
  }();
  return *set;
}

}  // namespace korvo::gui::highlight::textmate
