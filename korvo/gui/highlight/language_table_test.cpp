// The language table on the compiled-in grammar set and on small sets built to show the order of
// the lookups: Markdown and MDX paths, grammars by path and by word, known text files and line
// comment prefixes.
#include "korvo/gui/highlight/language_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/highlight/textmate/syntax_set.h"

namespace korvo::gui::highlight {
namespace {

std::string name_of(const Syntax* s) { return s == nullptr ? "" : s->name(); }

TEST(LanguageTable, PathsOnTheCompiledInSet) {
  const struct {
    const char* path;
    bool markdown, mdx;
    const char* syntax;  // the grammar's name, "" for none
    bool known_text;
  } kCases[] = {
      {"notes/README.MD", true, false, "Markdown", true},
      {"a/b.markdown", true, false, "Markdown", true},
      {"docs/.md", false, false, "", false},  // a hidden file named ".md"
      {"docs/", false, false, "", false},
      {"x.md.bak", false, false, "", false},
      {"page.MDX", true, true, "Markdown", true},
      {"page.md", true, false, "Markdown", true},
      {"notes.mkd", true, false, "Markdown", true},  // whatever the Markdown grammar claims
      {"a.MDOWN", true, false, "Markdown", true},
      {"src/app.TSX", false, false, "JavaScript", true},  // filed under "js"
      {"lib/index.mjs", false, false, "JavaScript", true},
      {"types.d.ts", false, false, "JavaScript", true},
      {"tsconfig.jsonc", false, false, "JSON", true},
      {"data.json5", false, false, "JSON", true},
      {"archive.tar.gz", false, false, "", false},
      {"Makefile", false, false, "Makefile", true},  // by its whole name
      {"file.", false, false, "", false},
      {".env", false, false, "dotEnv", true},  // no extension: the whole name is the key
      {".env.local", false, false, "", false},
      {".gitignore", false, false, "", true},
      {".editorconfig", false, false, "", true},
      {"Cargo.lock", false, false, "", true},
      {"setup.cfg", false, false, "INI", true},
      {"nginx.conf", false, false, "", true},
      {"Main.kt", false, false, "Kotlin", true},
      {"App.swift", false, false, "Swift", true},
      {"Comp.vue", false, false, "", true},
      {"x.svelte", false, false, "", true},
      {"page.astro", false, false, "", true},
      {"build.zig", false, false, "Zig", true},
      {"Dockerfile", false, false, "Dockerfile", true},
      {"license", false, false, "", true},
      {"notes.txt", false, false, "", false},
      {"/", false, false, "", false},
      {"a/..", false, false, "", false},
      {"src/./main.rs/.", false, false, "Rust", true},
      // Names that are not UTF-8: only a valid extension finds a grammar.
      {"bad\xff", false, false, "", false},
      {"x.r\xff", false, false, "", false},
      {"\xff.rs", false, false, "Rust", true},
      {"\xff.md", true, false, "Markdown", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(is_markdown_path(c.path), c.markdown);
    EXPECT_EQ(is_mdx_path(c.path), c.mdx);
    EXPECT_EQ(name_of(syntax_for_path(c.path)), c.syntax);
    EXPECT_EQ(is_known_text_path(c.path), c.known_text);
  }
}

TEST(LanguageTable, LookupsWalkTheSetFromItsLastSyntax) {
  const auto set_of = [](std::vector<std::pair<std::string, std::vector<std::string>>> syntaxes) {
    std::vector<textmate::SyntaxSource> sources;
    for (auto& [name, extensions] : syntaxes) {
      sources.push_back({name, "source.t", std::move(extensions), R"({"patterns": []})"});
    }
    return textmate::SyntaxSet::build(std::move(sources));
  };
  const auto whole_name = set_of({{"Whole", {"archive.tar.gz"}}});
  const auto both = set_of({{"Whole", {"archive.tar.gz"}}, {"Gz", {"GZ"}}});
  const auto twice = set_of({{"First", {"x", "md"}}, {"Second", {"X"}}});
  const auto empty_key = set_of({{"Empty", {""}}, {"Named", {"n"}}});

  // The extension first, then the whole file name.
  EXPECT_EQ(name_of(syntax_for_path(*whole_name, "archive.tar.gz")), "Whole");
  EXPECT_EQ(name_of(syntax_for_path(*both, "dir/archive.tar.gz")), "Gz");
  // A later syntax wins over an earlier one claiming the same word.
  EXPECT_EQ(name_of(syntax_for_path(*twice, "a.x")), "Second");
  // A Markdown path takes the grammar filed under "md", whatever its own extension.
  EXPECT_EQ(name_of(syntax_for_path(*twice, "a.mdown")), "First");
  // "file." has an empty extension: the empty key is looked up.
  EXPECT_EQ(name_of(syntax_for_path(*empty_key, "file.")), "Empty");
  // A word is looked up among the extensions, then among the names.
  EXPECT_EQ(name_of(syntax_for_token(*empty_key, "named")), "Named");
  EXPECT_EQ(name_of(syntax_for_token(*empty_key, "N")), "Named");
  EXPECT_EQ(name_of(syntax_for_token(*empty_key, "")), "Empty");
  EXPECT_EQ(syntax_for_token(*whole_name, "gz"), nullptr);
}

TEST(LanguageTable, LanguageWordsOnTheCompiledInSet) {
  const struct {
    const char* word;
    const char* syntax;
  } kCases[] = {
      {"TypeScript", "JavaScript"},
      {"tsx", "JavaScript"},
      {"Markdown", "Markdown"},
      {"md", "Markdown"},
      {"rust", "Rust"},
      {"C++", "C++"},
      {"jsonc", "JSON"},
      {"yaml", "YAML"},
      {"Objective-C", "Objective-C"},
      {"", ""},
      {"nolanguage", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(name_of(syntax_for_token(c.word)), c.syntax);
  }
  EXPECT_EQ(canonical_extension("CTS"), "js");
  EXPECT_EQ(canonical_extension("JSON5"), "json");
  EXPECT_EQ(canonical_extension("Rust"), "Rust");
}

TEST(LanguageTable, LineCommentPrefixes) {
  const struct {
    const char* path;
    std::optional<std::string> prefix;
  } kPaths[] = {
      {"src/main.RS", "//"},  {".bashrc", std::nullopt}, {".gitignore", "#"},
      {"build.gradle", "//"}, {"db/schema.sql", "--"},   {"Makefile", "#"},
      {"init.el", ";"},       {"paper.tex", "%"},        {"notes.md", std::nullopt},
      {"", std::nullopt},     {"dir/", std::nullopt},
  };
  for (const auto& c : kPaths) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(text_input::comment_prefix(c.path), c.prefix);
  }
  const struct {
    const char* word;
    std::optional<std::string> prefix;
  } kWords[] = {
      {"rs", "//"},       {"..RS", "//"},        {"dockerfile", "#"},
      {"", std::nullopt}, {"...", std::nullopt}, {"r\xff", std::nullopt},
  };
  for (const auto& c : kWords) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(line_comment_prefix(c.word), c.prefix);
  }
}

}  // namespace
}  // namespace korvo::gui::highlight
