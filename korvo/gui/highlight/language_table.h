// korvo/gui/highlight/language_table.h — which grammar highlights a file or the language word of
// a fenced block, which files count as text, and which line comment a file kind uses. Grammars
// come from the grammar engine's compiled-in set; this table only chooses among them, by the
// extension lists they claim, walking the set from its last syntax back so that a later grammar
// wins over an earlier one claiming the same word. Every lookup is ASCII case-insensitive.
//   if (const Syntax* s = syntax_for_path("src/app.TSX")) ...   // the grammar filed under "js"
// Pure functions of their arguments and the read-only set; any thread may call them. The
// overloads taking a set are for sets built by tests.
#pragma once

#include <filesystem>
#include <string_view>

#include "korvo/gui/highlight/language_words.h"
#include "korvo/gui/text_input/editor_ops.h"

namespace korvo::gui::highlight {

namespace textmate {
class Syntax;
class SyntaxSet;
}  // namespace textmate

using textmate::Syntax;

// The name the Markdown grammar carries; a syntax of that name is highlighted in Markdown mode.
inline constexpr std::string_view kMarkdownSyntaxName = "Markdown";

// The grammar for the file at `path`, or null. A Markdown path takes the grammar filed under
// "md"; otherwise the extension of the file name (after its last dot, unless the dot starts the
// name; possibly empty) is looked up by its canonical key, then the whole file name, so names
// such as Makefile find the grammar that lists them. A path without a file name ("/", "a/..")
// and names that are not UTF-8 have none.
const Syntax* syntax_for_path(const std::filesystem::path& path);
const Syntax* syntax_for_path(const textmate::SyntaxSet& set, const std::filesystem::path& path);

// The grammar for a language word such as a fence's info word: by its canonical key among the
// extensions, else by a syntax's name equal to that key; null when neither finds one.
const Syntax* syntax_for_token(std::string_view word);
const Syntax* syntax_for_token(const textmate::SyntaxSet& set, std::string_view word);

// Whether the file at `path` is one the editor opens as text: Markdown, a file with a grammar,
// or one named by a known text word ("toml", "lock", "env", ..., "Dockerfile", "LICENSE") as its
// extension or as its whole name without leading dots.
bool is_known_text_path(const std::filesystem::path& path);
bool is_known_text_path(const textmate::SyntaxSet& set, const std::filesystem::path& path);

// The line comment prefix of an extension or a file name; the text core's table.
using text_input::line_comment_prefix;

}  // namespace korvo::gui::highlight
