// korvo/gui/highlight/language_words.h — what a file's name or a language word says about its
// text before any grammar is asked: whether a path is a Markdown or an MDX document, and the key
// under which a language word's grammar is filed. Plain functions without the grammar set, so the
// text core's tools and the text field agree with the highlighter on what Markdown is.
//   is_markdown_path("notes/README.MD")    // true; "docs/.md" is a hidden file, not Markdown
//   canonical_extension("TSX")             // "js"
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace korvo::gui::highlight {

inline constexpr std::array<std::string_view, 5> kMarkdownExtensions = {"md", "mkd", "mdx", "mdown",
                                                                        "markdown"};

// The key a language word is looked up under: the TypeScript and module words share the
// JavaScript grammar ("ts", "tsx", "jsx", "mjs", "cjs", "mts", "cts", "typescript" give "js"),
// "jsonc" and "json5" give "json", ASCII case ignored; any other word is returned as it is.
std::string canonical_extension(std::string_view word);

// Whether the extension of the path's last component is a Markdown one, ASCII case ignored. A
// name without a dot, one whose only dot is its first character (".md") and one ending in "/"
// are not Markdown.
bool is_markdown_path(std::string_view path);

// Markdown with JavaScript module lines: a Markdown path that ends in ".mdx".
bool is_mdx_path(std::string_view path);

// ASCII letters compared without case; other bytes compared as they are.
bool equals_ascii_case(std::string_view a, std::string_view b);

}  // namespace korvo::gui::highlight
