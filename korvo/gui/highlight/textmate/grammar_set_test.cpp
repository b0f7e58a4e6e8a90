// The grammar set compiled into the program: every pattern compiles with the Oniguruma it is
// built with, every syntax parses, and the syntaxes the highlighter asks for are found.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "korvo/gui/highlight/textmate/internal/grammar_texts.h"
#include "korvo/gui/highlight/textmate/internal/raw_grammar.h"
#include "korvo/gui/highlight/textmate/internal/regex.h"
#include "korvo/gui/highlight/textmate/parse_state.h"
#include "korvo/gui/highlight/textmate/syntax_set.h"

namespace {

using namespace korvo::gui::highlight::textmate;

// Compiles `source` in every anchor variant a search can ask for; failures go to `failures`.
void compile_all_variants(const std::string& where, const internal::Pattern& pattern,
                          std::vector<std::string>& failures) {
  // Without an anchor one variant, number 0, serves every search; with one, variants 0 to 3 are
  // each compiled.
  const int variants = pattern.has_anchor() ? 4 : 1;
  for (int v = 0; v < variants; ++v) {
    if (auto regex = pattern.regex(v); !regex) {
      failures.push_back(where + " (variant " + std::to_string(v) +
                         "): " + regex.error().message());
    }
  }
}

// Goes from each grammar text to its rules and from each rule to its patterns. Failures are
// collected and compared with an empty list at the end, so one run names every broken pattern
// instead of stopping at the first.
TEST(GrammarSet, EveryPatternOfEveryGrammarCompiles) {
  std::vector<std::string> failures;
  std::size_t grammars = 0, patterns = 0;
  for (std::size_t i = 0; i < internal::kGrammarTextCount; ++i) {
    const auto& file = internal::kGrammarTexts[i];
    // The manifest sits in the same table but is no grammar.
    if (file.file == "manifest.json") continue;
    auto raw = internal::parse_raw_grammar(file.text);
    if (!raw) {
      failures.push_back(std::string(file.file) + ": " + raw.error().message());
      continue;
    }
    ++grammars;
    for (const internal::RawRule& rule : (*raw)->rules) {
      // The list holds the addresses of the rule's fields, not their values, so that the code
      // below can tell which field it is compiling.
      for (const auto* source : {&rule.match, &rule.begin, &rule.end, &rule.while_}) {
        // The fields are optional; a rule need not have all four.
        if (!*source) continue;
        ++patterns;
        const std::string where = std::string(file.file) + ": " + **source;
        internal::Pattern pattern(**source, 0);
        // In end and while a back reference such as \1 means a group of the begin match, so the
        // text is not complete until begin has matched. In match and begin it means the pattern's
        // own group and compiles as it stands.
        const bool refers_to_begin = source == &rule.end || source == &rule.while_;
        if (refers_to_begin && pattern.has_back_references()) {
          // Searched with the begin match's groups filled in; here as when they are all empty.
          internal::Pattern resolved(pattern.resolve_back_references("", {}), 0);
          compile_all_variants(where + " (groups of the begin match empty)", resolved, failures);
        } else {
          compile_all_variants(where, pattern, failures);
        }
      }
    }
  }
  std::cout << grammars << " grammars, " << patterns << " patterns\n";
  // Guards against an empty table, which would leave no failures either.
  EXPECT_GE(grammars, 4u);
  EXPECT_EQ(failures, std::vector<std::string>{});
}

TEST(GrammarSet, EverySyntaxParsesAndIncludesOutsideTheSetAreListed) {
  const SyntaxSet& set = default_syntax_set();
  ASSERT_FALSE(set.syntaxes().empty());
  for (const Syntax& syntax : set.syntaxes()) {
    SCOPED_TRACE(syntax.name());
    ParseState state(syntax);
    // The line break is required: parse_line reports NoLineBreak without it. The same line goes to
    // every syntax, whatever its language, because only the opening operation is compared.
    auto ops = state.parse_line("x = \"y\" // z\n");
    ASSERT_TRUE(ops) << ops.error().message();
    ASSERT_FALSE(ops->empty());
    // A fresh state starts by pushing the syntax's own scope, ahead of any token's.
    EXPECT_EQ(ops->front().second.scope().name(), syntax.scope());
  }
  // Unresolved includes are printed, not asserted, so a grammar may refer to one outside the set
  // without failing here.
  const auto missing = set.missing_includes();
  std::cout << "includes that name nothing in the set (" << missing.size() << "):\n";
  for (const auto& m : missing) std::cout << "  " << m << '\n';
}

TEST(GrammarSet, TheHighlightersSyntaxesAreFoundByExtension) {
  const SyntaxSet& set = default_syntax_set();
  // Besides plain extensions the table tries an upper-case key, two keys for one syntax, and whole
  // file names such as Makefile.
  const struct {
    std::string_view key, name;
  } kFound[] = {
      {"md", "Markdown"},
      {"MD", "Markdown"},
      {"js", "JavaScript"},
      {"json", "JSON"},
      {"yaml", "YAML"},
      {"yml", "YAML"},
      {"rs", "Rust"},
      {"h", "C++"},
      {"py", "Python"},
      {"sh", "Shell"},
      {"go", "Go"},
      {"diff", "Diff"},
      {"Makefile", "Makefile"},
      {"dockerfile", "Dockerfile"},
  };
  for (const auto& f : kFound) {
    SCOPED_TRACE(f.key);
    const Syntax* syntax = set.find_by_extension(f.key);
    ASSERT_NE(syntax, nullptr);
    EXPECT_EQ(syntax->name(), f.name);
  }
  EXPECT_EQ(set.find_by_extension("no-such-extension"), nullptr);
  EXPECT_EQ(set.find_by_extension(""), nullptr);
  // Names are matched without regard to case too: the table above knows this syntax as "Markdown".
  ASSERT_NE(set.find_by_name("markdown"), nullptr);
  EXPECT_EQ(set.find_by_name("markdown")->extensions().back(), "md");
}

TEST(GrammarSet, TheLastSyntaxWithAnExtensionWins) {
  // Both syntaxes share scope and grammar, so only their extension lists can decide a lookup. "X"
  // equals "x" when case is ignored and is listed later, so Second takes it; "y" stays with First.
  const std::string grammar = R"({"scopeName": "source.t", "patterns": []})";
  auto set = SyntaxSet::build(
      {{"First", "source.t", {"x", "y"}, grammar}, {"Second", "source.t", {"X"}, grammar}});
  ASSERT_NE(set->find_by_extension("x"), nullptr);
  EXPECT_EQ(set->find_by_extension("x")->name(), "Second");
  EXPECT_EQ(set->find_by_extension("Y")->name(), "First");
}

}  // namespace
